// One fixed step of the real Game scene in survival with N live zombies (the real template,
// animated) chasing the soldier, moved round a small ellipse (BM_SimStep/N), beside DetourCrowd's
// update alone for the same agents on the same mesh, each sent where its zombie would send it
// (BM_RawCrowd/N).
// With DS_BENCH_INSTRUCTIONS set, each runs kCountedSteps steps under callgrind's instrumentation
// and exits (bench/sim_instructions.sh).
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else  // counting instructions needs valgrind's header; timing does not
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include "app/setup/Wiring.h"
#include "content/scenes/Scenes.h"
#include "enemies/Enemy.h"
#include "level/LivingEntity.h"
#include "level/Spawner.h"
#include "map/MapGenerator.h"
#include "state/MenuState.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Core.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/store/PrefStore.h"

namespace ds {
namespace {

constexpr int kCountedSteps = 50;  // two rounds of every zombie's path requests
// Steps before the count. Right after set-up many zombies are striking, out of the crowd (about
// 455 of 500 walk in the first 50 steps); by now the horde walks as it does through a timed run
// (about 490).
constexpr int kSettleSteps = 450;

// With DS_BENCH_INSTRUCTIONS set: kCountedSteps steps under callgrind's instrumentation, then out.
// Instructions are the same from run to run, which no timing on a shared machine is.
void CountStepsAndExit(const std::function<void()>& step) {
  if (!std::getenv("DS_BENCH_INSTRUCTIONS")) return;
  for (int i = 0; i < kSettleSteps; ++i) step();
  CALLGRIND_START_INSTRUMENTATION;
  for (int i = 0; i < kCountedSteps; ++i) step();
  CALLGRIND_STOP_INSTRUMENTATION;
  std::_Exit(0);
}

// Where the soldier stands after `t` seconds: always moving, so the chase never settles.
Vec3 PlayerAt(float t) { return {2.5f * std::sin(t * 0.5f), 0, 1.5f * std::cos(t * 0.5f)}; }

struct Survival {
  MemoryPrefStore store;
  Engine engine;
  Node* player = nullptr;
  explicit Survival(int zombies) {
    ResetProcessState();
    ConnectGameParts(Options{});  // the seams as the program has them: sounds, health bars, the level
    Services::Set<PrefStore>(&store);
    Log::SetLevel(Log::Level::Error);
    Random::Seed(1);
    MenuState::surivalMode = true;
    InstallPhysics(engine);
    InstallNavigation(engine);
    InstallAnimation(engine);
    InstallParticles(engine);
    RegisterScenes(engine);
    engine.StartScene(kGameScene);
    engine.Frame(1.f / 60);
    Scene& s = *engine.ActiveScene();
    player = s.FindTagged("Player");
    player->Get<LivingEntity>()->health = 1e9f;
    s.Find<Spawner>()->isDisabled = true;  // a fixed population
    MapGenerator* map = s.Find<MapGenerator>();
    const Template zombie = engine.templates().Get("Zombie");
    for (int i = 0; i < zombies; ++i) {
      Node* tile = map->GetRandomOpenTile();
      const Vec3 jitter(Random::Range(-0.3f, 0.3f), 0, Random::Range(-0.3f, 0.3f));
      s.Spawn(zombie, tile->Position() + jitter + Vec3(0, 1, 0), Quat(1, 0, 0, 0));
    }
    player->SetPosition(PlayerAt(0));
    for (int i = 0; i < 200; ++i) engine.Frame(0.02f);  // everyone risen and walking (2.5 s)
  }
  ~Survival() { Services::Set<PrefStore>(nullptr); }
};

void BM_SimStep(benchmark::State& state) {
  Survival sim(static_cast<int>(state.range(0)));
  NavWorld& nav = sim.engine.ActiveScene()->Ext<NavWorld>();
  float t = 0;
  auto step = [&] {
    t += 0.02f;
    sim.player->SetPosition(PlayerAt(t));
    sim.engine.Frame(0.02f);  // one fixed step and the frame around it
  };
  CountStepsAndExit(step);
  for (auto _ : state) step();
  // Counted after the loop, as the raw crowd's are: the count reads every slot of the crowd.
  state.counters["agents"] = nav.ActiveAgentCount();
  state.counters["errors"] = static_cast<double>(sim.engine.ErrorCount());
}
BENCHMARK(BM_SimStep)->Arg(50)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

// The crowd alone. Each zombie's path routine asks for a path every half second, all of them on
// the same step (they rose together), to a point short of the soldier on the line from the zombie
// (Enemy::ChaseDestination): the same requests, on the same steps, from the same agents.
void BM_RawCrowd(benchmark::State& state) {
  Survival sim(static_cast<int>(state.range(0)));
  Scene& scene = *sim.engine.ActiveScene();
  NavWorld& nav = scene.Ext<NavWorld>();
  dtCrowd* crowd = nav.crowd();
  dtNavMeshQuery* query = nav.query();
  std::vector<Enemy*> zombies = scene.FindAll<Enemy>();
  // Zombies striking when set-up ended left the crowd, and no strike ends here to bring them
  // back; in the game they rejoin within a second, and the step keeps all but a few walking.
  for (Enemy* z : zombies)
    if (NavAgent* a = z->pathfinder.Get(); a && !a->enabled()) a->SetEnabled(true);
  const float ext[3] = {2, 4, 2};
  float t = 0;
  int step = 0;
  auto update = [&] {
    t += 0.02f;
    const Vec3 there = PlayerAt(t);
    if (step++ % 25 == 0)
      for (Enemy* z : zombies) {
        const NavAgent* a = z->pathfinder.Get();
        if (!a || a->crowdIndex() < 0) continue;
        const dtCrowdAgent* ag = crowd->getAgent(a->crowdIndex());
        const Vec3 dest = z->ChaseDestination(Vec3(ag->npos[0], ag->npos[1], ag->npos[2]), there);
        const float at[3] = {dest.x, dest.y, dest.z};
        dtPolyRef ref = 0;
        float nearest[3];
        if (dtStatusSucceed(query->findNearestPoly(at, ext, crowd->getFilter(0), &ref, nearest)) && ref)
          crowd->requestMoveTarget(a->crowdIndex(), ref, nearest);
      }
    crowd->update(0.02f, nullptr);
  };
  CountStepsAndExit(update);
  for (auto _ : state) update();
  state.counters["agents"] = nav.ActiveAgentCount();
}
BENCHMARK(BM_RawCrowd)->Arg(50)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ds

BENCHMARK_MAIN();
