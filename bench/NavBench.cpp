// One fixed step of a survival level with N live zombies (the real template, animated) chasing
// the player (BM_SimStep/N)
// beside DetourCrowd's update alone for the same agents on the same mesh (BM_RawCrowd/N).
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <cmath>

#include "content/scenes/Scenes.h"
#include "level/LivingEntity.h"
#include "level/PlaceholderZombie.h"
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

struct Survival {
  MemoryPrefStore store;
  Engine engine;
  Node* player = nullptr;
  explicit Survival(int zombies) {
    ResetProcessState();
    Services::Set<PrefStore>(&store);
    Log::SetLevel(Log::Level::Error);
    Random::Seed(1);
    MenuState::surivalMode = true;
    InstallPhysics(engine);
    InstallNavigation(engine);
    InstallAnimation(engine);
    InstallParticles(engine);
    RegisterScenes(engine);  // the real zombie template
    engine.RegisterScene("Bench", 7, [&](Scene& s) {
      player = &s.CreateNode("Player");
      player->tag = "Player";
      player->Add<LivingEntity>().startingHealth = 1e9f;
      BuildGameWorld(s);
    });
    engine.StartScene("Bench");
    engine.Frame(1.f / 60);
    Scene& s = *engine.ActiveScene();
    Spawner* sp = s.Find<Spawner>();
    sp->isDisabled = true;  // a fixed population
    MapGenerator* map = s.Find<MapGenerator>();
    const Template zombie = engine.templates().Get("Zombie");
    for (int i = 0; i < zombies; ++i) {
      Node* tile = map->GetRandomOpenTile();
      const Vec3 jitter(Random::Range(-0.3f, 0.3f), 0, Random::Range(-0.3f, 0.3f));
      s.Spawn(zombie, tile->Position() + jitter + Vec3(0, 1, 0), Quat(1, 0, 0, 0));
    }
    player->SetPosition({0, 0, 0});
    for (int i = 0; i < 200; ++i) engine.Frame(0.02f);  // everyone risen and walking (2.5 s)
  }
  ~Survival() { Services::Set<PrefStore>(nullptr); }
};

void BM_SimStep(benchmark::State& state) {
  Survival sim(static_cast<int>(state.range(0)));
  NavWorld& nav = sim.engine.ActiveScene()->Ext<NavWorld>();
  state.counters["agents"] = nav.ActiveAgentCount();
  float t = 0;
  for (auto _ : state) {
    // The player keeps moving, so the chase never settles.
    t += 0.02f;
    sim.player->SetPosition({2.5f * std::sin(t * 0.5f), 0, 1.5f * std::cos(t * 0.5f)});
    sim.engine.Frame(0.02f);  // one fixed step and the frame around it
  }
}
BENCHMARK(BM_SimStep)->Arg(50)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RawCrowd(benchmark::State& state) {
  Survival sim(static_cast<int>(state.range(0)));
  NavWorld& nav = sim.engine.ActiveScene()->Ext<NavWorld>();
  dtCrowd* crowd = nav.crowd();
  state.counters["agents"] = nav.ActiveAgentCount();
  dtNavMeshQuery* query = nav.query();
  const float ext[3] = {2, 4, 2};
  float t = 0;
  int step = 0;
  for (auto _ : state) {
    // The target moves as the player does in BM_SimStep, and every agent asks for a new path to
    // it twice a second, spread over the steps as the zombies' own path routines are.
    t += 0.02f;
    const Vec3 target(2.5f * std::sin(t * 0.5f), 0, 1.5f * std::cos(t * 0.5f));
    const float at[3] = {target.x, target.y, target.z};
    for (int i = (25 - step % 25) % 25; i < crowd->getAgentCount(); i += 25) {
      if (!crowd->getAgent(i)->active) continue;
      dtPolyRef ref = 0;
      float nearest[3];
      if (dtStatusSucceed(query->findNearestPoly(at, ext, crowd->getFilter(0), &ref, nearest)) && ref)
        crowd->requestMoveTarget(i, ref, nearest);
    }
    ++step;
    crowd->update(0.02f, nullptr);
  }
}
BENCHMARK(BM_RawCrowd)->Arg(50)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ds

BENCHMARK_MAIN();
