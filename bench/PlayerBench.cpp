// The soldier's per-frame costs: shots in flight (one ray per physics step each) among zombies,
// beside the bare ray they are made of; the desktop devices' sampling; a Game-scene frame with
// the bot playing.
#include <benchmark/benchmark.h>

#include "content/scenes/Scenes.h"
#include "persistence/LevelFiles.h"
#include "level/LivingEntity.h"
#include "platform/core/Core.h"
#include "platform/input/DesktopInput.h"
#include "platform/input/Input.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/store/PrefStore.h"
#include "player/Autopilot.h"
#include "player/Layers.h"
#include "player/Projectile.h"

namespace ds {
namespace {

// Zombie-sized capsules on a grid, far enough off that shots fly their whole life.
void Crowd(Scene& s, int zombies) {
  for (int i = 0; i < zombies; ++i) {
    Node& z = s.CreateNode("Zombie");
    z.tag = "enemy";
    z.localPosition = {static_cast<float>(i % 20) * 2.f - 20.f, 0, 30.f + static_cast<float>(i / 20) * 2.f};
    auto& c = z.Add<CapsuleCollider>();
    c.radius = 0.3f;
    c.center = {0, 0.9f, 0};
    z.Add<LivingEntity>();
  }
}

void BM_ShotsInFlight(benchmark::State& state) {
  ResetProcessState();
  MemoryPrefStore store;
  Services::Set<PrefStore>(&store);
  Engine engine;
  InstallPhysics(engine);
  layers::ConfigurePlayerLayers();
  engine.RegisterScene("Bench", 0, [](Scene& s) { Crowd(s, 100); });
  engine.StartScene("Bench");
  Scene& scene = *engine.ActiveScene();
  const int shots = static_cast<int>(state.range(0));
  std::vector<Projectile*> live;
  for (int i = 0; i < shots; ++i) {
    Node& n = scene.CreateNode("Shot");
    n.layer = layers::kProjectile;
    n.localPosition = {static_cast<float>(i % 40) - 20.f, 1.2f, 0};
    auto& p = n.Add<Projectile>();
    p.collisioMask = layers::kShotMask;
    p.speed = 0.001f;  // they stay put: every step is one ray
    live.push_back(&p);
  }
  engine.Frame(1.f / 50);
  for (auto _ : state) {
    engine.time().inFixedStep = true;
    for (Projectile* p : live) p->OnFixedStep();
    engine.time().inFixedStep = false;
  }
  state.SetItemsProcessed(state.iterations() * shots);
  Services::Set<PrefStore>(nullptr);
}
BENCHMARK(BM_ShotsInFlight)->Arg(50)->Arg(200);

void BM_BareRay(benchmark::State& state) {
  ResetProcessState();
  Engine engine;
  InstallPhysics(engine);
  engine.RegisterScene("Bench", 0, [](Scene& s) { Crowd(s, 100); });
  engine.StartScene("Bench");
  Scene& scene = *engine.ActiveScene();
  engine.Frame(1.f / 50);
  for (auto _ : state)
    benchmark::DoNotOptimize(Physics::Raycast(scene, {0, 1.2f, 0}, kForward, 0.8f, layers::kShotMask, true));
}
BENCHMARK(BM_BareRay);

void BM_SampleDesktopDevices(benchmark::State& state) {
  ResetProcessState();
  Input::SetPads({{{40, 40}, {340, 340}}, {{940, 40}, {1240, 340}}});
  DesktopInput::SetKey(DesktopInput::Key::Up, true);
  DesktopInput::SetStick(DesktopInput::Stick::Right, {0.7f, 0.7f});
  for (auto _ : state) DesktopInput::Sample();
}
BENCHMARK(BM_SampleDesktopDevices);

// One whole Game-scene frame of stage 1, level 8 with the bot playing (zombies, physics, crowd).
void BM_GameFrameWithBot(benchmark::State& state) {
  ResetProcessState();
  MemoryPrefStore store;
  Services::Set<PrefStore>(&store);
  Log::SetLevel(Log::Level::Error);
  Engine engine;
  InstallPhysics(engine);
  InstallNavigation(engine);
  RegisterScenes(engine);
  InstallAutopilot(engine);
  SelectStageLevel(1, 8);
  engine.StartScene(kGameScene);
  engine.RunSeconds(8);  // zombies on the floor
  for (auto _ : state) engine.Frame(1.f / 60);
  Services::Set<PrefStore>(nullptr);
}
BENCHMARK(BM_GameFrameWithBot)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
}  // namespace ds

BENCHMARK_MAIN();
