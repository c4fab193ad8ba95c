// The Menu scene's start (build, wake, profile load, the pocket load) and one wallet change,
// on an in-memory profile: what a return from a level costs before the first menu frame.
#include <benchmark/benchmark.h>

#include "content/scenes/Scenes.h"
#include "menu/MenuManager.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/store/PrefStore.h"

namespace {

struct MenuRun {
  ds::MemoryPrefStore store;
  std::unique_ptr<ds::Engine> engine;
  MenuRun() {
    ds::ResetProcessState();
    ds::Services::Set<ds::PrefStore>(&store);
    ds::Input::SetScreenSize({1280, 720});
    engine = std::make_unique<ds::Engine>();
    engine->RegisterScene("Menu", 1, ds::BuildMenuScene);
  }
  ~MenuRun() {
    engine.reset();
    ds::Services::Set<ds::PrefStore>(nullptr);
  }
};

void BM_MenuSceneStart(benchmark::State& state) {
  ds::Log::SetLevel(ds::Log::Level::Warn);
  for (auto _ : state) {
    MenuRun run;
    run.engine->StartScene("Menu");
    run.engine->RunFrames(8, 1.f / 60.f);  // past the pocket load at 0.1 s
    benchmark::DoNotOptimize(run.engine->ActiveScene());
  }
}
BENCHMARK(BM_MenuSceneStart)->Unit(benchmark::kMillisecond);

void BM_WalletChange(benchmark::State& state) {
  ds::Log::SetLevel(ds::Log::Level::Warn);
  MenuRun run;
  run.engine->StartScene("Menu");
  run.engine->RunFrames(8, 1.f / 60.f);
  ds::MenuManager& m = *run.engine->ActiveScene()->Find<ds::MenuManager>();
  int sign = 1;
  for (auto _ : state) {
    m.MyBox(m.ehs[0], sign * 1000);
    sign = -sign;
  }
}
BENCHMARK(BM_WalletChange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
