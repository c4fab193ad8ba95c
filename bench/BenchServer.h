#pragma once
// The companion server's binary (beside the benchmark's own) on a free loopback port: started
// with --port 0, its port read from its first line, stopped when the object goes.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct Server {
  pid_t pid = -1;
  int port = 0;
  explicit Server(std::vector<std::string> extra = {}) {
    const auto self = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    std::vector<std::string> args = {(self / "deadstock-server").string(), "--port", "0", "--log-file", "/dev/null"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      std::freopen("/dev/null", "w", stderr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    char line[128] = {};
    const ssize_t n = ::read(out[0], line, sizeof line - 1);
    ::close(out[0]);
    if (n > 0) {
      const std::string s(line, static_cast<size_t>(n));
      port = std::atoi(s.c_str() + s.rfind(':') + 1);
    }
  }
  ~Server() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;
};

}  // namespace bench
