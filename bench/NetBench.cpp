// The web client's cost on the frame: an idle poll, form encoding, and a whole form post to the
// companion server on loopback (the server binary sits beside this one).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/net/Http.h"

#include "BenchServer.h"

namespace {

using Server = bench::Server;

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
