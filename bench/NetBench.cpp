// The web client's cost on the frame: an idle poll, form encoding, and a whole form post to the
// companion server on loopback (the server binary sits beside this one).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/net/Http.h"

namespace {

struct Server {
  pid_t pid = -1;
  int port = 0;
  Server() {
    const auto self = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string bin = (self / "deadstock-server").string();
    int out[2];
    if (::pipe(out) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      std::freopen("/dev/null", "w", stderr);
      ::execl(bin.c_str(), bin.c_str(), "--port", "0", "--log-file", "/dev/null", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    char line[128] = {};
    ssize_t n = ::read(out[0], line, sizeof line - 1);
    ::close(out[0]);
    if (n > 0) {
      std::string s(line, static_cast<size_t>(n));
      port = std::atoi(s.c_str() + s.rfind(':') + 1);
    }
  }
  ~Server() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

void BM_PollIdle(benchmark::State& state) {
  for (auto _ : state) ds::net::Poll();
}
BENCHMARK(BM_PollIdle);

void BM_EncodeForm(benchmark::State& state) {
  const ds::net::Form form = {{"dataWrite", "2026.03.07.02.15.00 [Default]\nProcessPurchase: PASS. Product: 'gold_100'\n"}};
  for (auto _ : state) benchmark::DoNotOptimize(ds::net::EncodeForm(form));
}
BENCHMARK(BM_EncodeForm);

// One post from start to answer, polling as a frame would (without the frame's sleep).
void BM_LoopbackPost(benchmark::State& state) {
  static Server server;
  if (server.port <= 0) {
    state.SkipWithError("deadstock-server did not start");
    return;
  }
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port) + "/date";
  for (auto _ : state) {
    auto req = ds::net::PostForm(url, {{"test", "test"}});
    while (!req->done) ds::net::Poll();
    if (!req->ok) {
      state.SkipWithError(req->error.c_str());
      return;
    }
  }
}
BENCHMARK(BM_LoopbackPost)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
