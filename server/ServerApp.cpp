#include "ServerApp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>
#include <chrono>
#include <thread>
#include <unordered_set>

namespace dsserver {
namespace {

bool ParseInt(const std::string& s, long lo, long hi, int& out) {
  if (s.empty() || s.size() > 9) return false;
  long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

std::string LocalStamp(const char* format) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, format, &tm);
  return buf;
}

// Appends whole lines and makes each one durable before the answer goes out. A line the log
// already holds is not written again: a sender that never saw the answer to its post (a lost
// connection, a deadline) sends the same line again, and the purchase must stay one line.
class LineLog {
 public:
  enum class Result { Written, AlreadyThere, Failed };

  bool Open(const std::string& path, std::string& error) {
    {
      std::ifstream in(path, std::ios::binary);
      for (std::string line; std::getline(in, line);) seen_.insert(line);
    }
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      error = "cannot open the log file " + path + ": " + std::strerror(errno);
      return false;
    }
    // A file that was just made must also be in its folder after a crash.
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
      ::fsync(dirFd);
      ::close(dirFd);
    }
    return true;
  }
  ~LineLog() {
    if (fd_ >= 0) ::close(fd_);
  }
  Result Append(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (seen_.count(line)) return Result::AlreadyThere;
    const std::string data = line + "\n";
    size_t done = 0;
    while (done < data.size()) {
      ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        return Result::Failed;
      }
      done += static_cast<size_t>(n);
    }
    if (::fsync(fd_) != 0) return Result::Failed;
    seen_.insert(line);
    return Result::Written;
  }

 private:
  int fd_ = -1;
  std::mutex mutex_;
  std::unordered_set<std::string> seen_;
};

bool IsForm(const httplib::Request& req) {
  const std::string type = req.get_header_value("Content-Type");
  return type.rfind("application/x-www-form-urlencoded", 0) == 0;
}

void Plain(httplib::Response& res, int status, const std::string& body) {
  res.status = status;
  res.set_content(body, "text/plain; charset=utf-8");
}

}  // namespace

std::string ServerUsage() {
  return "usage: deadstock-server [options]\n"
         "  --port N          port to listen on (default 8787; 0 picks a free one)\n"
         "  --bind ADDRESS    address to listen on (default 127.0.0.1)\n"
         "  --log-file PATH   where purchase log lines are appended, each line once\n"
         "                    (default purchase-log.txt)\n"
         "  --timeout S       seconds a stalled sender is given (default 5, 1 to 300)\n"
         "  --help            this text\n"
         "On start it prints 'listening on http://ADDRESS:PORT' to stdout.\n";
}

ParsedOptions ParseServerOptions(const std::vector<std::string>& args) {
  ParsedOptions out;
  ServerOptions& o = out.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
      continue;
    }
    if (a != "--port" && a != "--bind" && a != "--log-file" && a != "--timeout") {
      out.error = "unknown option '" + a + "'";
      return out;
    }
    if (i + 1 >= args.size()) {
      out.error = a + " needs a value";
      return out;
    }
    const std::string& v = args[++i];
    if (a == "--port") {
      if (!ParseInt(v, 0, 65535, o.port)) {
        out.error = "--port wants a number from 0 to 65535, not '" + v + "'";
        return out;
      }
    } else if (a == "--timeout") {
      if (!ParseInt(v, 1, 300, o.timeoutSeconds)) {
        out.error = "--timeout wants whole seconds from 1 to 300, not '" + v + "'";
        return out;
      }
    } else if (a == "--bind") {
      in6_addr any{};
      if (v != "localhost" && inet_pton(AF_INET, v.c_str(), &any) != 1 && inet_pton(AF_INET6, v.c_str(), &any) != 1) {
        out.error = "--bind wants an IP address such as 127.0.0.1 or ::1, not '" + v + "'";
        return out;
      }
      o.bind = v;
    } else {
      if (v.empty()) {
        out.error = "--log-file wants a path";
        return out;
      }
      o.logFile = v;
    }
  }
  return out;
}

std::string EscapeLogValue(const std::string& value) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(value.size());
  for (unsigned char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\x";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

int RunServer(const ServerOptions& options) {
  LineLog log;
  std::string error;
  if (!log.Open(options.logFile, error)) {
    std::cerr << "deadstock-server: " << error << "\n";
    return 2;
  }

  // Signals go to one waiting thread, which stops the server; the pool threads never see them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  httplib::Server server;
  server.set_payload_max_length(kMaxBodyBytes);
  server.set_read_timeout(options.timeoutSeconds, 0);
  server.set_write_timeout(options.timeoutSeconds, 0);
  server.set_keep_alive_timeout(options.timeoutSeconds);

  server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    // The purchase data itself stays out of the request log.
    std::string line = LocalStamp("%Y-%m-%dT%H:%M:%S") + " " + req.remote_addr + " " + req.method + " " +
                       req.path + " " + std::to_string(res.status) + " " + std::to_string(req.body.size()) + "B\n";
    std::cerr << line << std::flush;
  });

  server.Post("/date", [](const httplib::Request& req, httplib::Response& res) {
    if (!IsForm(req) || req.get_param_value("test") != "test") {
      Plain(res, 400, "bad request: expected the form test=test");
      return;
    }
    Plain(res, 200, LocalStamp("%m%d"));
  });

  server.Post("/App/QB/W_data.php", [&log](const httplib::Request& req, httplib::Response& res) {
    if (!IsForm(req) || !req.has_param("dataWrite")) {
      Plain(res, 400, "bad request: expected the form field dataWrite");
      return;
    }
    switch (log.Append(EscapeLogValue(req.get_param_value("dataWrite")))) {
      case LineLog::Result::Failed:
        std::cerr << "deadstock-server: writing the log file failed: " << std::strerror(errno) << "\n";
        Plain(res, 500, "ERROR");
        return;
      case LineLog::Result::AlreadyThere:
        std::cerr << "deadstock-server: a line already in the log was sent again; kept once\n";
        break;
      case LineLog::Result::Written:
        break;
    }
    Plain(res, 200, "OK");
  });

  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    switch (res.status) {
      case 400: Plain(res, 400, "bad request"); break;
      case 404: Plain(res, 404, "not found"); break;
      case 413: Plain(res, 413, "body too large"); break;
      default: Plain(res, res.status, "error"); break;
    }
  });

  int port = options.port;
  if (port == 0) {
    port = server.bind_to_any_port(options.bind);
    if (port < 0) port = 0;
  } else if (!server.bind_to_port(options.bind, port)) {
    port = 0;
  }
  if (port == 0) {
    std::cerr << "deadstock-server: cannot listen on " << options.bind << ":" << options.port << "\n";
    return 1;
  }
  const bool v6 = options.bind.find(':') != std::string::npos;
  std::cout << "listening on http://" << (v6 ? "[" : "") << options.bind << (v6 ? "]" : "") << ":" << port << std::endl;

  std::atomic<bool> signalled{false};
  std::atomic<bool> listenDone{false};
  std::thread stopper([&server, &signalled, &listenDone, stopSignals] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    signalled = true;
    // A stop that comes before the listen loop has begun is lost: repeat it until listen returns.
    while (!listenDone) {
      server.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  const bool ok = server.listen_after_bind();
  listenDone = true;
  if (!ok && !signalled) std::cerr << "deadstock-server: the server stopped with an error\n";
  // listen can also end on its own (a socket error): wake the stopper so it can be joined.
  if (!signalled) pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  std::cerr << "deadstock-server: stopped\n";
  return 0;
}

}  // namespace dsserver
