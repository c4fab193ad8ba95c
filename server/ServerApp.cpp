#include "ServerApp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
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

// Appends whole lines and makes each one durable before the answer goes out. A line that cannot
// be written whole (a full disk) is cut off again, so the file keeps only whole lines and the
// next line starts on a line of its own.
class LineLog {
 public:
  enum class Result { Written, AlreadyThere, Failed };

  bool Open(const std::string& path, std::string& error) {
    // A line the log already holds is not written again: a sender that never saw the answer to
    // its post (a lost connection, a deadline) sends the same line again, and a purchase must
    // stay one line.
    {
      std::ifstream in(path, std::ios::binary);
      for (std::string line; std::getline(in, line);) seen_.insert(line);
    }
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      error = "cannot open the log file " + path + ": " + std::strerror(errno);
      return false;
    }
    // An earlier run cut off inside a line (power loss, a full disk it could not undo): close that
    // line, so the next one is not glued to it. (A device or a pipe as the log has no end to check.)
    struct stat st {};
    char last = '\n';
    regular_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    if (regular_ && st.st_size > 0 &&
        ::pread(fd_, &last, 1, st.st_size - 1) == 1 && last != '\n') {
      std::cerr << "deadstock-server: the log file " << path << " ended inside a line; that line is closed and kept\n";
      if (::write(fd_, "\n", 1) != 1 || ::fsync(fd_) != 0) {
        error = "cannot write the log file " + path + ": " + std::strerror(errno);
        return false;
      }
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
  // Failed (errno set) when the line is not in the file; the file is then as it was before.
  Result Append(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (seen_.count(line)) return Result::AlreadyThere;
    const std::string data = line + "\n";
    const off_t before = ::lseek(fd_, 0, SEEK_END);  // -1 for a pipe or a device: nothing to cut back
    size_t done = 0;
    bool ok = true;
    while (done < data.size()) {
      ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = false;
        break;
      }
      done += static_cast<size_t>(n);
    }
    if (ok && (!regular_ || ::fsync(fd_) == 0)) {
      seen_.insert(line);
      return Result::Written;
    }
    const int err = errno;
    if (regular_ && before >= 0 && ::ftruncate(fd_, before) == 0) ::fsync(fd_);
    errno = err;
    return Result::Failed;
  }

 private:
  int fd_ = -1;
  bool regular_ = false;  // a device or a pipe is written, never synced or cut back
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
         "  --public          allow a --bind address that other machines can reach\n"
         "  --log-file PATH   where purchase log lines are appended (default purchase-log.txt)\n"
         "  --timeout S       seconds a request may take to arrive, and an idle connection may stay\n"
         "                    open (default 5, 1 to 300)\n"
         "  --help            this text\n"
         "A client address may hold 8 connections at once, all clients 512; request bodies may be\n"
         "8 KiB. On start it prints 'listening on http://ADDRESS:PORT' to stdout.\n";
}

bool IsLoopback(const std::string& address) {
  if (address == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, address.c_str(), &v6) != 1) return false;
  if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
  return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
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
    if (a == "--public") {
      o.publicBind = true;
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
  // The purchase log takes what anyone posts: other machines are let in only when asked plainly.
  if (!IsLoopback(o.bind)) {
    if (!o.publicBind) {
      out.error = "--bind " + o.bind + " lets other machines reach the server; add --public if that is meant";
      return out;
    }
    out.warning = "warning: listening on " + o.bind +
                  ", which other machines can reach: anyone who can connect can write to the purchase log";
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

namespace {

using Clock = std::chrono::steady_clock;

// One client connection. The event loop owns it while it waits for a whole request; a worker
// owns it while the request is answered.
struct Connection {
  int fd = -1;
  std::string peer;
  int peerPort = 0;
  std::string in;          // received bytes not answered yet
  Clock::time_point deadline;
  int served = 0;
  bool continueSent = false;
  bool eof = false;        // the client has finished sending (a half close): answer what came, then close
  bool close = false;      // set by the worker: close instead of waiting for the next request
};

// What the HTTP library reads a request from and writes its answer to: the bytes the loop
// gathered, and a buffer sent in one piece afterwards (headers and body in one segment).
class BufferStream : public httplib::Stream {
 public:
  BufferStream(Connection& c, size_t requestBytes) : c_(c), end_(requestBytes) {}
  bool is_readable() const override { return pos_ < end_; }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    const size_t n = std::min(size, end_ - pos_);
    std::memcpy(ptr, c_.in.data() + pos_, n);
    pos_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    out.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = c_.peer;
    port = c_.peerPort;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    char host[INET6_ADDRSTRLEN] = "";
    port = 0;
    if (::getsockname(c_.fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
      if (a.ss_family == AF_INET) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&a);
        inet_ntop(AF_INET, &v4->sin_addr, host, sizeof host);
        port = ntohs(v4->sin_port);
      } else if (a.ss_family == AF_INET6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&a);
        inet_ntop(AF_INET6, &v6->sin6_addr, host, sizeof host);
        port = ntohs(v6->sin6_port);
      }
    }
    ip = host;
  }
  socket_t socket() const override { return c_.fd; }

  std::string out;

 private:
  Connection& c_;
  size_t end_;
  size_t pos_ = 0;
};

// The library's request handling, fed by the loop instead of its own per-connection threads.
class Handler : public httplib::Server {
 public:
  bool Answer(httplib::Stream& stream, bool closeAfter, bool& clientClosed) {
    return process_request(stream, closeAfter, clientClosed, nullptr);
  }
};

bool SendAll(int fd, const std::string& data, Clock::time_point deadline) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
      continue;
    }
    return false;
  }
  return true;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Where the request in `in` stands.
struct Framing {
  enum Kind { Incomplete, Complete, Refuse } kind = Incomplete;
  size_t bytes = 0;            // Complete: the request's length in `in`
  int status = 0;              // Refuse: the status to answer with before closing
  bool wantsContinue = false;  // Incomplete: the client waits for "100 Continue" before its body
  size_t expectAt = 0, expectLen = 0;  // where the Expect header line is, to take it out
};

Framing Frame(const std::string& in) {
  Framing f;
  const size_t end = in.find("\r\n\r\n");
  if (end == std::string::npos) {
    if (in.size() > kMaxHeaderBytes) f.kind = Framing::Refuse, f.status = 431;
    return f;
  }
  if (end + 4 > kMaxHeaderBytes) {
    f.kind = Framing::Refuse, f.status = 431;
    return f;
  }
  long long length = 0;
  bool haveLength = false;
  for (size_t line = in.find("\r\n") + 2; line < end + 2;) {
    const size_t next = in.find("\r\n", line);
    const std::string header = in.substr(line, next - line);
    const size_t colon = header.find(':');
    if (colon != std::string::npos) {
      const std::string name = Lower(header.substr(0, colon));
      std::string value = header.substr(colon + 1);
      value.erase(0, value.find_first_not_of(" \t"));
      value.erase(value.find_last_not_of(" \t") + 1);
      if (name == "transfer-encoding") {
        f.kind = Framing::Refuse, f.status = 411;  // bodies come with a length, as the game sends them
        return f;
      }
      if (name == "content-length") {
        long long v = 0;
        if (value.empty() || value.size() > 12 || value.find_first_not_of("0123456789") != std::string::npos ||
            (haveLength && std::stoll(value) != length)) {
          f.kind = Framing::Refuse, f.status = 400;
          return f;
        }
        v = std::stoll(value);
        length = v;
        haveLength = true;
      }
      if (name == "expect" && Lower(value) == "100-continue") {
        f.wantsContinue = true;
        f.expectAt = line;
        f.expectLen = next + 2 - line;
      }
    }
    line = next + 2;
  }
  if (static_cast<unsigned long long>(length) > kMaxBodyBytes) {
    f.kind = Framing::Refuse, f.status = 413;
    return f;
  }
  const size_t total = end + 4 + static_cast<size_t>(length);
  if (in.size() < total) return f;
  f.kind = Framing::Complete;
  f.bytes = total;
  return f;
}

std::string Refusal(int status) {
  const char* reason = status == 400   ? "Bad Request"
                       : status == 411 ? "Length Required"
                       : status == 413 ? "Payload Too Large"
                       : status == 431 ? "Request Header Fields Too Large"
                                       : "Service Unavailable";
  const std::string body = status == 503 ? "busy" : status == 413 ? "body too large" : "bad request";
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The event loop: it accepts, enforces the caps and deadlines, gathers each request whole and
// hands it to a worker; workers hand the connection back when the answer has gone out.
class FrontEnd {
 public:
  FrontEnd(Handler& handler, const ServerOptions& options) : handler_(handler), options_(options) {}

  bool Listen(int& port, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(options_.port);
    if (getaddrinfo(options_.bind.c_str(), service.c_str(), &hints, &list) != 0 || !list) {
      error = "cannot resolve " + options_.bind;
      return false;
    }
    for (addrinfo* a = list; a && listen_ < 0; a = a->ai_next) {
      const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
      if (fd < 0) continue;
      const int one = 1;
      ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
      if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, kListenBacklog) == 0) {
        listen_ = fd;
      } else {
        error = std::strerror(errno);
        ::close(fd);
      }
    }
    freeaddrinfo(list);
    if (listen_ < 0) return false;
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&bound), &len);
    port = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                       : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
      error = std::strerror(errno);
      return false;
    }
    return true;
  }

  ~FrontEnd() {
    for (auto& c : waiting_) ::close(c->fd);
    for (int fd : {listen_, wake_[0], wake_[1]})
      if (fd >= 0) ::close(fd);
  }

  void Stop() {
    stopping_ = true;
    Wake();
  }

  void Run() {
    const unsigned workers = 4;
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < workers; ++i) pool.emplace_back([this] { Work(); });
    while (!stopping_) Turn();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    ready_.notify_all();
    for (auto& t : pool) t.join();
    for (auto& c : returned_) ::close(c->fd);
    returned_.clear();
  }

 private:
  void Wake() {
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], &b, 1);
  }

  void Turn() {
    TakeReturned();
    const auto now = Clock::now();
    // Deadlines: a request that has not arrived whole in time, an idle connection, is closed.
    for (size_t i = 0; i < waiting_.size();) {
      if (waiting_[i]->deadline <= now) {
        Drop(std::move(waiting_[i]));
        waiting_[i] = std::move(waiting_.back());
        waiting_.pop_back();
      } else {
        ++i;
      }
    }
    std::vector<pollfd> fds;
    fds.push_back({wake_[0], POLLIN, 0});
    fds.push_back({listen_, POLLIN, 0});
    auto next = now + std::chrono::seconds(1);
    for (auto& c : waiting_) {
      fds.push_back({c->fd, static_cast<short>(c->eof ? 0 : POLLIN), 0});
      next = std::min(next, c->deadline);
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1;
    if (::poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(wait, 1))) < 0) return;
    if (fds[0].revents) {
      char buf[64];
      while (::read(wake_[0], buf, sizeof buf) > 0) {
      }
    }
    // Connections first, then new ones: the indices of `waiting_` match `fds` from 2 on.
    std::vector<size_t> gone;
    for (size_t i = 2; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      Connection& c = *waiting_[i - 2];
      if (!Receive(c)) gone.push_back(i - 2);
      else if (Dispatch(waiting_[i - 2]) || c.eof) gone.push_back(i - 2);  // a request cut off by the close is dropped
    }
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
      if (waiting_[*it]) Drop(std::move(waiting_[*it]));
      waiting_[*it] = std::move(waiting_.back());
      waiting_.pop_back();
    }
    if (fds[1].revents) Accept();
  }

  // False when the connection failed; a clean close of the client's side sets `eof`.
  bool Receive(Connection& c) {
    char buf[16 * 1024];
    for (;;) {
      const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
      if (n > 0) {
        c.in.append(buf, static_cast<size_t>(n));
        if (c.in.size() > kMaxHeaderBytes + kMaxBodyBytes + sizeof buf) return true;  // Frame decides
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      if (n == 0) {
        c.eof = true;
        return true;
      }
      return false;
    }
  }

  // True when the connection left `waiting_` (to a worker, or refused: then it is null).
  bool Dispatch(std::unique_ptr<Connection>& slot) {
    Connection& c = *slot;
    if (c.in.empty()) return false;
    Framing f = Frame(c.in);
    if (f.kind == Framing::Refuse) {
      // The same request log line the handled requests get (no body: it was never read).
      const std::string requestLine = c.in.substr(0, std::min(c.in.find("\r\n"), size_t{200}));
      const size_t sp1 = requestLine.find(' '), sp2 = requestLine.find(' ', sp1 + 1);
      const std::string method = sp1 == std::string::npos ? "" : requestLine.substr(0, sp1);
      const std::string path = sp1 == std::string::npos ? "" : requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
      std::cerr << (LocalStamp("%Y-%m-%dT%H:%M:%S") + " " + c.peer + " " + EscapeLogValue(method) + " " +
                    EscapeLogValue(path) + " " + std::to_string(f.status) + " 0B\n")
                << std::flush;
      SendAll(c.fd, Refusal(f.status), Clock::now() + std::chrono::milliseconds(200));
      Drop(std::move(slot));
      return true;
    }
    if (f.kind == Framing::Incomplete) {
      if (f.wantsContinue && !c.continueSent) {
        // Answer the interim reply here and take the header out, so the library does not send it again.
        c.continueSent = true;
        c.in.erase(f.expectAt, f.expectLen);
        SendAll(c.fd, "HTTP/1.1 100 Continue\r\n\r\n", Clock::now() + std::chrono::milliseconds(200));
      }
      return false;
    }
    if (f.wantsContinue) c.in.erase(f.expectAt, f.expectLen), f.bytes -= f.expectLen;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back({std::move(slot), f.bytes});
    }
    ready_.notify_one();
    return true;
  }

  void Accept() {
    for (;;) {
      sockaddr_storage a{};
      socklen_t len = sizeof a;
      const int fd = ::accept4(listen_, reinterpret_cast<sockaddr*>(&a), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;  // EAGAIN, or out of descriptors: try again on the next turn
      }
      auto c = std::make_unique<Connection>();
      c->fd = fd;
      char host[INET6_ADDRSTRLEN] = "";
      if (a.ss_family == AF_INET6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&a);
        inet_ntop(AF_INET6, &v6->sin6_addr, host, sizeof host);
        c->peerPort = ntohs(v6->sin6_port);
      } else {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&a);
        inet_ntop(AF_INET, &v4->sin_addr, host, sizeof host);
        c->peerPort = ntohs(v4->sin_port);
      }
      c->peer = host;
      if (open_ >= options_.maxConnections || perAddress_[c->peer] >= options_.maxPerAddress) {
        Refused(c->peer);
        SendAll(fd, Refusal(503), Clock::now() + std::chrono::milliseconds(50));
        ::close(fd);
        if (perAddress_[c->peer] == 0) perAddress_.erase(c->peer);
        continue;
      }
      // Answers are small and go out at once: no waiting for the client's acknowledgement.
      const int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      ++open_;
      ++perAddress_[c->peer];
      c->deadline = Clock::now() + std::chrono::seconds(options_.timeoutSeconds);
      waiting_.push_back(std::move(c));
    }
  }

  void Refused(const std::string& peer) {
    ++refused_;
    const auto now = Clock::now();
    if (now - lastRefusalNote_ < std::chrono::seconds(5)) return;
    lastRefusalNote_ = now;
    std::cerr << "deadstock-server: refused " << refused_ << " connection" << (refused_ == 1 ? "" : "s")
              << " over the caps (latest from " << peer << ")\n";
    refused_ = 0;
  }

  void Drop(std::unique_ptr<Connection> c) {
    if (!c) return;
    ::close(c->fd);
    --open_;
    if (--perAddress_[c->peer] <= 0) perAddress_.erase(c->peer);
  }

  void TakeReturned() {
    std::vector<std::unique_ptr<Connection>> back;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      back.swap(returned_);
    }
    for (auto& c : back) {
      if (c->close) {
        Drop(std::move(c));
        continue;
      }
      c->deadline = Clock::now() + std::chrono::seconds(options_.timeoutSeconds);
      c->continueSent = false;
      const bool eof = c->eof;
      waiting_.push_back(std::move(c));
      // A second request may already be here (pipelined).
      if (Dispatch(waiting_.back()) || eof) {
        if (waiting_.back()) Drop(std::move(waiting_.back()));
        waiting_.pop_back();
      }
    }
  }

  void Work() {
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return done_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      Connection& c = *job.connection;
      const bool last = c.served + 1 >= kKeepAliveRequests;
      BufferStream stream(c, job.bytes);
      bool clientClosed = false;
      const bool ok = handler_.Answer(stream, last, clientClosed);
      const bool sent = SendAll(c.fd, stream.out, Clock::now() + std::chrono::seconds(options_.timeoutSeconds));
      c.in.erase(0, job.bytes);
      ++c.served;
      c.close = !ok || !sent || clientClosed || last || (c.eof && c.in.empty());
      {
        std::lock_guard<std::mutex> lock(mutex_);
        returned_.push_back(std::move(job.connection));
      }
      Wake();
    }
  }

  struct Job {
    std::unique_ptr<Connection> connection;
    size_t bytes = 0;
  };
  static constexpr int kKeepAliveRequests = 100;

  Handler& handler_;
  const ServerOptions& options_;
  int listen_ = -1;
  int wake_[2] = {-1, -1};
  std::atomic<bool> stopping_{false};
  // The loop's own.
  std::vector<std::unique_ptr<Connection>> waiting_;
  std::map<std::string, int> perAddress_;
  int open_ = 0;
  int refused_ = 0;
  Clock::time_point lastRefusalNote_{};
  // Shared with the workers.
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> jobs_;
  std::vector<std::unique_ptr<Connection>> returned_;
  bool done_ = false;
};

}  // namespace

int RunServer(const ServerOptions& options) {
  LineLog log;
  std::string error;
  // A file size limit makes writes fail (EFBIG) instead of ending the server.
  signal(SIGXFSZ, SIG_IGN);
  if (!log.Open(options.logFile, error)) {
    std::cerr << "deadstock-server: " << error << "\n";
    return 2;
  }

  // Signals go to one waiting thread, which stops the server; the other threads never see them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  Handler server;
  server.set_payload_max_length(kMaxBodyBytes);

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
        std::cerr << "deadstock-server: writing the log file failed (" << std::strerror(errno)
                  << "); the line was taken out again\n";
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

  FrontEnd front(server, options);
  int port = 0;
  if (!front.Listen(port, error)) {
    std::cerr << "deadstock-server: cannot listen on " << options.bind << ":" << options.port
              << (error.empty() ? "" : ": " + error) << "\n";
    return 1;
  }
  const bool v6 = options.bind.find(':') != std::string::npos;
  std::cout << "listening on http://" << (v6 ? "[" : "") << options.bind << (v6 ? "]" : "") << ":" << port << std::endl;

  std::thread stopper([&front, stopSignals] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    front.Stop();
  });
  front.Run();
  // The loop can only end through the stopper, which has then done its part.
  stopper.join();
  std::cerr << "deadstock-server: stopped\n";
  return 0;
}

}  // namespace dsserver
