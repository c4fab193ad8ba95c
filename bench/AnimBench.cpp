// Cost of posing zombie figures with the clip player, next to writing the same poses by hand, and
// of simulating particles. One frame = one late-frame evaluation of every figure.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "content/art/ZombieArt.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Core.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/store/PrefStore.h"

namespace {
using namespace ds;

// Times whole engine frames over a grid of zombie figures, and separately a particle system
// stepped without a frame loop. Crowd's scene builder collects the clip players, and once the
// scene has started its constructor sets them walking. Each figure benchmark then changes only
// what it compares: a second blended clip, stopped players, or joints written directly. The
// hand-posed loop runs no engine frame, so its time belongs beside the difference between the clip
// and still runs, not beside a full frame.
struct Crowd {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  std::vector<ClipPlayer*> players;
  explicit Crowd(int n, bool crossFading) {
    InstallAnimation(*engine);
    engine->RegisterScene("Bench", 0, [&](Scene& s) {
      for (int i = 0; i < n; ++i) {
        Node& root = s.CreateNode("Zombie");
        // Rows of 30 by integer division: figure 65 stands at x = 5, z = 2.
        root.localPosition = {static_cast<float>(i % 30), 0, static_cast<float>(i / 30)};
        ZombieFigure f = BuildZombieFigure(s, root);
        players.push_back(f.figure->Get<ClipPlayer>());
      }
    });
    engine->StartScene("Bench");
    // Has to follow StartScene: the scene builder is what fills players.
    for (size_t i = 0; i < players.size(); ++i) {
      ClipPlayer* p = players[i];
      p->wrapMode = WrapMode::Loop;
      p->Play(i % 2 ? "walk_a" : "walk_b");
      // At 1/60 s a frame this fade would need about 60 million frames to finish.
      if (crossFading) p->CrossFade("run", 1e6f);  // blending two clips for good
    }
  }
};

void BM_ClipPlayerFrame(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)), false);
  for (auto _ : state) crowd.engine->Frame(1.f / 60.f);
  // Items are figures, not frames: 1,000 iterations with 200 figures count as 200,000, so the
  // rates for 50, 200 and 800 compare per figure.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ClipPlayerFrame)->Arg(50)->Arg(200)->Arg(800);

void BM_ClipPlayerFrameCrossFading(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)), true);
  for (auto _ : state) crowd.engine->Frame(1.f / 60.f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ClipPlayerFrameCrossFading)->Arg(200);

// The frame loop alone with the same figures standing still: what the clips add is the difference.
void BM_StillFrame(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)), false);
  for (auto* p : crowd.players) p->Stop();
  for (auto _ : state) crowd.engine->Frame(1.f / 60.f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StillFrame)->Arg(200);

// The floor: the same seven joints per figure set straight from two keys, no clip look-up.
void BM_HandPosedFrame(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)), false);
  std::vector<std::array<Node*, 7>> joints;
  const char* paths[7] = {"Hips", "Hips/Spine", "Hips/Spine/Head", "Hips/Spine/ArmL", "Hips/Spine/ArmR",
                          "Hips/LegL", "Hips/LegR"};
  for (auto* p : crowd.players) {
    std::array<Node*, 7> j{};
    // The path look-ups happen once, before timing. Each path must resolve in the built figure,
    // because the timed loop writes through these pointers.
    for (int k = 0; k < 7; ++k) j[static_cast<size_t>(k)] = p->node().Find(paths[k]);
    joints.push_back(j);
    p->Stop();
  }
  const Quat a = QuatFromEuler({25, 0, 0}), b = QuatFromEuler({-25, 0, 0});
  float t = 0;
  for (auto _ : state) {
    t += 1.f / 60.f;
    // Keeps the fraction of t, so 2.25 gives 0.25 and the pose jumps back to the first key every
    // second. The cast truncates, which is enough because t is never negative.
    const float u = t - static_cast<float>(static_cast<int>(t));
    for (auto& j : joints)
      for (Node* n : j) n->localRotation = glm::slerp(a, b, u);
    benchmark::DoNotOptimize(joints.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HandPosedFrame)->Arg(200);

void BM_ParticlesSimulate(benchmark::State& state) {
  Engine engine;
  ParticleSystem* sys = nullptr;
  engine.RegisterScene("Bench", 0, [&](Scene& s) {
    sys = &s.CreateNode("Fx").Add<ParticleSystem>();
    // The cap equals the burst emitted below, so it leaves room for every particle asked for.
    sys->settings.maxParticles = static_cast<int>(state.range(0));
    // Far longer than the simulated time, so particles do not expire and thin out the later
    // iterations.
    sys->settings.startLifetime = 1e6f;
    sys->settings.gravity = 1;
    sys->settings.playOnStart = false;
  });
  engine.StartScene("Bench");
  sys->Emit(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    sys->Simulate(1.f / 60.f);
    // Fetching the views is part of the measured cost.
    benchmark::DoNotOptimize(sys->Views());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParticlesSimulate)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
