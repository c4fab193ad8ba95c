#pragma once
// The companion server's real binary on a free loopback port, for tests: started with --port 0
// (the port is read from its first line), a purchase log in a folder of its own, stopped and
// cleaned up when the object goes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace ds::test {

inline const std::string kServer = std::string(DS_BIN_DIR) + "/deadstock-server";

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Waits for a child with a deadline; -1 when it did not end.
inline int WaitExit(pid_t pid, std::chrono::milliseconds cap) {
  const auto until = std::chrono::steady_clock::now() + cap;
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return -1;
}

// The real binary on a free loopback port (--port 0; the port is read from its first line).
class ServerProcess {
 public:
  // `fileSizeLimit` (bytes, 0: none) stands in for a disk that fills up: writes past it fail.
  explicit ServerProcess(std::vector<std::string> extra = {}, long fileSizeLimit = 0) {
    dir_ = std::filesystem::temp_directory_path() /
           ("ds-server-test-" + std::to_string(::getpid()) + "-" + std::to_string(++count_));
    std::filesystem::create_directories(dir_);
    logFile = dir_ / "purchases.log";
    errFile = dir_ / "stderr.txt";
    std::vector<std::string> args = {kServer, "--port", "0", "--log-file", logFile.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    int out[2];
    if (::pipe(out) != 0) return;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string err = errFile.string();
    pid_ = ::fork();
    if (pid_ == 0) {
      // The server goes with the test, even when the test dies before its clean-up.
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (fileSizeLimit > 0) {
        const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
      }
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) ::dup2(fd, 2);
      ::execv(kServer.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    // First line: "listening on http://127.0.0.1:PORT".
    std::string line;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (pid_ > 0 && line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) {
        char buf[256];
        ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, static_cast<size_t>(n));
      }
    }
    ::close(out[0]);
    auto colon = line.rfind(':');
    if (line.rfind("listening on http://127.0.0.1:", 0) == 0 && colon != std::string::npos)
      port = std::atoi(line.c_str() + colon + 1);
  }
  ~ServerProcess() {
    Stop();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  int Stop() {
    if (pid_ <= 0) return exitCode_;
    ::kill(pid_, SIGTERM);
    exitCode_ = WaitExit(pid_, std::chrono::seconds(5));
    if (exitCode_ < 0) {
      ::kill(pid_, SIGKILL);
      WaitExit(pid_, std::chrono::seconds(2));
    }
    pid_ = -1;
    return exitCode_;
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  int port = 0;
  std::filesystem::path logFile, errFile;

 private:
  static inline int count_ = 0;
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int exitCode_ = -1;
};

}  // namespace ds::test
