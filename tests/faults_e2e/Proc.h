#pragma once
// Running the real programs from a test: a shell line with its output, or a child we can kill.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace ds::test {

struct ProcResult {
  int code = -1;
  std::string out;
};

// Runs a shell command line; stdout (and whatever the line redirects to it) is captured.
inline ProcResult Shell(const std::string& cmd) {
  ProcResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Starts a program with its output thrown away; returns its pid.
inline pid_t Spawn(const std::vector<std::string>& argv) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execv(args[0], args.data());
    _exit(127);
  }
  return pid;
}

inline const std::string& GameBinary() {
  static const std::string path = std::string(DS_BIN_DIR) + "/deadstock";
  return path;
}

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

}  // namespace ds::test
