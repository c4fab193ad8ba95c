// One fixed step of the real Game scene in survival with N live zombies (the real template,
// animated) chasing the soldier, moved round a small ellipse (BM_SimStep/N), beside DetourCrowd's
// update alone for the same agents on the same mesh, each sent where its zombie would send it
// (BM_RawCrowd/N). The game's step runs its crowd update on the crowd's worker, beside the rest
// of its frame, as the program does; the raw twin runs it on the timed thread.
// With DS_BENCH_INSTRUCTIONS set, each runs kCountedSteps steps under callgrind's instrumentation
// and exits (bench/sim_instructions.sh).
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <vector>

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

// The work a twin's last step left running beside it, waited for (the game's crowd update).
template <class Twin>
void Finish(Twin& twin) {
  if constexpr (requires { twin.Finish(); }) twin.Finish();
}

// With DS_BENCH_INSTRUCTIONS set: kCountedSteps steps under callgrind's instrumentation, then out;
// each update the counted steps start is counted, and only those.
template <class Twin>
void CountStepsAndExit(Twin& step) {
  if (!std::getenv("DS_BENCH_INSTRUCTIONS")) return;
  for (int i = 0; i < kSettleSteps; ++i) step();
  Finish(step);
  CALLGRIND_START_INSTRUMENTATION;
  for (int i = 0; i < kCountedSteps; ++i) step();
  Finish(step);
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
  // The crowd's active agents; reads every slot of the crowd.
  int Agents() { return engine.ActiveScene()->Ext<NavWorld>().ActiveAgentCount(); }
};

// The game's step: the soldier moved round his ellipse, then one engine frame.
struct GameStep {
  Survival sim;
  float t = 0;
  explicit GameStep(int zombies) : sim(zombies) {}
  void operator()() {
    t += 0.02f;
    sim.engine.MakeCurrent();  // a twin in the same process may have run last
    sim.player->SetPosition(PlayerAt(t));
    sim.engine.Frame(0.02f);  // one fixed step and the frame around it
  }
  // The crowd update the last step started, waited for: a block of steps timed in turns counts
  // every update it started.
  void Finish() { sim.engine.ActiveScene()->Ext<NavWorld>().Settle(); }
};

// The crowd alone. Each zombie's path routine asks for a path every half second, all of them on
// the same step (they rose together), to a point short of the soldier on the line from the zombie
// (Enemy::ChaseDestination): the same requests, on the same steps, from the same agents.
struct RawCrowd {
  Survival sim;
  dtCrowd* crowd;
  dtNavMeshQuery* query;
  std::vector<Enemy*> zombies;
  float t = 0;
  int step = 0;
  explicit RawCrowd(int n) : sim(n) {
    Scene& scene = *sim.engine.ActiveScene();
    NavWorld& nav = scene.Ext<NavWorld>();
    crowd = nav.crowd();
    query = nav.query();
    zombies = scene.FindAll<Enemy>();
    // Zombies striking when set-up ended left the crowd, and no strike ends here to bring them
    // back; in the game they rejoin within a second, and the step keeps all but a few walking.
    for (Enemy* z : zombies)
      if (NavAgent* a = z->pathfinder.Get(); a && !a->enabled()) a->SetEnabled(true);
  }
  void operator()() {
    static constexpr float ext[3] = {2, 4, 2};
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
  }
};

void BM_SimStep(benchmark::State& state) {
  GameStep step(static_cast<int>(state.range(0)));
  CountStepsAndExit(step);
  for (auto _ : state) step();
  // Counted after the loop, as the raw crowd's are: the count reads every slot of the crowd.
  state.counters["agents"] = step.sim.Agents();
  state.counters["errors"] = static_cast<double>(step.sim.engine.ErrorCount());
}
BENCHMARK(BM_SimStep)->Arg(50)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RawCrowd(benchmark::State& state) {
  RawCrowd update(static_cast<int>(state.range(0)));
  CountStepsAndExit(update);
  for (auto _ : state) update();
  state.counters["agents"] = update.sim.Agents();
}
BENCHMARK(BM_RawCrowd)->Arg(50)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

// Two of the above in one process, timed in turns: a block of steps of one, then a block of the
// other, many times over. On a shared machine whose speed swings by half from minute to minute,
// two benchmarks run seconds apart can be a third apart for nothing; blocks a few tens of
// milliseconds apart see the same machine. Every other pair runs the second first: the block
// that runs first reads a percent or two slower. The counters are the median, lower and upper
// quartile of the pairs' ratios (first over second); the time is of the whole loop.
template <class First, class Second>
void TimeInTurns(benchmark::State& state, First& first, Second& second) {
  constexpr int kBlock = 25, kPairs = 120;
  for (int i = 0; i < kSettleSteps; ++i) {
    first();
    second();
  }
  std::vector<double> ratios;
  for (auto _ : state) {
    for (int pair = 0; pair < kPairs; ++pair) {
      double ms[2];
      for (int turn = 0; turn < 2; ++turn) {
        const int which = turn ^ (pair & 1);
        const auto begin = std::chrono::steady_clock::now();
        if (which == 0) {
          for (int i = 0; i < kBlock; ++i) first();
          Finish(first);
        } else {
          for (int i = 0; i < kBlock; ++i) second();
          Finish(second);
        }
        ms[which] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
      }
      ratios.push_back(ms[0] / ms[1]);
    }
  }
  std::sort(ratios.begin(), ratios.end());
  const auto at = [&](size_t q) { return ratios[(ratios.size() - 1) * q / 4]; };
  state.counters["ratio"] = at(2);
  state.counters["q1"] = at(1);
  state.counters["q3"] = at(3);
}

// BM_SimStep/N over BM_RawCrowd/N.
void BM_StepOverCrowd(benchmark::State& state) {
  // The raw twin first: it runs no frames, and the game's set-up is the process's last.
  RawCrowd raw(static_cast<int>(state.range(0)));
  GameStep step(static_cast<int>(state.range(0)));
  TimeInTurns(state, step, raw);
  state.counters["errors"] = static_cast<double>(step.sim.engine.ErrorCount());
}
BENCHMARK(BM_StepOverCrowd)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

// BM_SimStep/N over BM_SimStep/(N/2).
void BM_StepOverHalf(benchmark::State& state) {
  GameStep step(static_cast<int>(state.range(0)));
  GameStep half(static_cast<int>(state.range(0)) / 2);
  TimeInTurns(state, step, half);
  state.counters["errors"] = static_cast<double>(step.sim.engine.ErrorCount() + half.sim.engine.ErrorCount());
}
BENCHMARK(BM_StepOverHalf)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ds

BENCHMARK_MAIN();
