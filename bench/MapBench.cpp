// The warehouse build of a 14 × 11 request map: layout, tiles, obstacles with colliders, walls,
// slabs and the nav mesh (BM_MapBuild), beside its seeded layout alone (BM_MapLayout).
#include <benchmark/benchmark.h>

#include "content/scenes/game/GameWorld.h"
#include "state/LevelHooks.h"
#include "map/MapGenerator.h"
#include "map/MapLayout.h"
#include "state/MenuState.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"
#include "platform/store/PrefStore.h"

namespace ds {
namespace {

void BM_MapBuild(benchmark::State& state) {
  ResetProcessState();
  MemoryPrefStore store;
  Services::Set<PrefStore>(&store);
  Log::SetLevel(Log::Level::Error);
  MenuState::requestMode = true;
  LevelHooks::writeRequestRecord(0, "0:0:Co:Job:Normal-2:14x11:20:500");
  Engine engine;
  InstallPhysics(engine);
  MapGenerator* gen = nullptr;
  engine.RegisterScene("Bench", 0, [&](Scene& s) { gen = &BuildWorldMap(s); });
  engine.StartScene("Bench");
  engine.Frame(1.f / 60);
  for (auto _ : state) {
    gen->GenerateMap();
    state.PauseTiming();
    engine.Frame(0.02f);  // the old map goes at the end of the frame
    state.ResumeTiming();
  }
  Services::Set<PrefStore>(nullptr);
}
BENCHMARK(BM_MapBuild)->Unit(benchmark::kMillisecond);

void BM_MapLayout(benchmark::State& state) {
  Map m;
  m.mapSize = {14, 11};
  for (auto _ : state) benchmark::DoNotOptimize(BuildLayout(m, 7, 7));
}
BENCHMARK(BM_MapLayout)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ds

BENCHMARK_MAIN();
