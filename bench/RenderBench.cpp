// Frame cost of the renderer, offscreen (SDL's offscreen driver over EGL, Mesa llvmpipe):
//   BM_EmptyFrame      clear and swap only
//   BM_Cubes/N         N cubes of one mesh and texture (one instanced draw) under the sun's shadows
//   BM_Frame/N/dark:D/quality:Q  the Game scene in survival with N zombies, lit or dark, at a quality
//   BM_FrameNoWorld/quality:Q    the same scene, lit, with every mesh renderer switched off: what
//                                the quality's passes and the HUD cost before any of the world
//   BM_HordeFrame/N/worker:W     the same scene, lit, at medium, its N zombies chasing the soldier:
//                                a whole frame, the step and the drawing, with the crowd's update
//                                on its worker beside the drawing (W 1) or in the step (W 0)
// Each reports the draw calls of the frame as a counter. Times include waiting for the GPU.
// With DS_BENCH_INSTRUCTIONS set, a benchmark draws two frames under callgrind's instrumentation
// and exits (bench/frame_instructions.sh).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else  // counting instructions needs valgrind's header; timing does not
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include "app/setup/Wiring.h"
#include "content/art/WarehouseArt.h"
#include "content/scenes/Scenes.h"
#include "content/scenes/game/GameLook.h"
#include "level/LivingEntity.h"
#include "level/Spawner.h"
#include "map/MapGenerator.h"
#include "state/MenuState.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Core.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/input/Input.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/store/PrefStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace {

using namespace ds;

constexpr int kW = 1280, kH = 720;

struct Gpu {
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  static Gpu& Get() {
    static Gpu g = [] {
      Gpu gpu;
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
      WindowOptions o;
      o.width = kW;
      o.height = kH;
      o.hidden = true;
      o.vsync = false;
      std::string error;
      gpu.window = Window::Open(o, &error);
      if (gpu.window) {
        RegisterWarehouseArt();
        gpu.renderer = std::make_unique<Renderer>();
      }
      return gpu;
    }();
    return g;
  }
  bool ok() const { return renderer && renderer->ok(); }
};

void Camera(Scene& s, Vec3 at) {
  Node& cam = s.CreateNode("Main Camera");
  cam.localPosition = at;
  cam.LookAt({0, 0, 0});
  cam.Add<ds::Camera>().fieldOfView = 40;
}

void Sun(Scene& s) {
  Node& sun = s.CreateNode("Top Light");
  sun.SetEulerAngles({62, 140, 0});
  auto& l = sun.Add<Light>();
  l.type = Light::Type::Directional;
  l.shadows = true;
}

// Two frames under callgrind's instrumentation, then out (bench/frame_instructions.sh): the
// instructions they take are the same from run to run, which no timing here is.
[[noreturn]] void CountTwoFrames(Gpu& gpu, Scene& s) {
  CALLGRIND_START_INSTRUMENTATION;
  for (int k = 0; k < 2; ++k) {
    gpu.renderer->DrawFrame(s, kW, kH);
    gpu.window->Swap();
    glFinish();
  }
  CALLGRIND_STOP_INSTRUMENTATION;
  std::_Exit(0);
}

void RunFrames(benchmark::State& state, const std::function<void(Scene&)>& build) {
  Gpu& gpu = Gpu::Get();
  if (!gpu.ok()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  Engine engine;
  engine.RegisterScene("Bench", 0, build);
  engine.StartScene("Bench");
  engine.RunFrames(2);
  // One untimed frame first: shaders are compiled and meshes and textures uploaded at first use.
  gpu.renderer->DrawFrame(*engine.ActiveScene(), kW, kH);
  gpu.window->Swap();
  glFinish();
  if (std::getenv("DS_BENCH_INSTRUCTIONS")) CountTwoFrames(gpu, *engine.ActiveScene());
  for (auto _ : state) {
    gpu.renderer->DrawFrame(*engine.ActiveScene(), kW, kH);
    gpu.window->Swap();
    glFinish();  // the software rasteriser queues work: time it to the end
  }
  state.counters["draw_calls"] = gpu.renderer->stats().drawCalls;
  state.counters["instances"] = gpu.renderer->stats().instances;
}

void BM_EmptyFrame(benchmark::State& state) {
  RunFrames(state, [](Scene& s) { Camera(s, {0, 20, -10}); });
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_Cubes(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RunFrames(state, [n](Scene& s) {
    Camera(s, {0, 40, -30});
    Sun(s);
    for (int i = 0; i < n; ++i) {
      Node& c = s.CreateNode("cube");
      c.localPosition = {static_cast<float>(i % 50) - 25, 0.5f, static_cast<float>(i / 50) - 20};
      c.localScale = Vec3(0.7f);
      auto& mr = c.Add<MeshRenderer>();
      mr.texture = "box_0";
    }
  });
}
BENCHMARK(BM_Cubes)->Arg(2000)->Unit(benchmark::kMillisecond);

// The real Game scene in survival (map, HUD, soldier, health bars) with N zombies of the real
// template standing risen on the floor; lit (the overhead light and two lamps) or dark (the
// soldier's spot only, as the hard levels have it). Only the drawing is timed. Without `world`,
// every mesh renderer is switched off once the scene stands: the frame keeps its passes (at low
// the world's smaller target, cleared and stretched) and the HUD.
// With `step` set each timed frame also runs the engine's frame (one fixed step) before drawing,
// the crowd's update on its worker or not as `crowdOnWorker` says.
void GameFrames(benchmark::State& state, int zombies, bool dark, RenderQuality quality, bool world,
                bool step = false, bool crowdOnWorker = true) {
  Gpu& gpu = Gpu::Get();
  if (!gpu.ok()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  ResetProcessState();
  ConnectGameParts(Options{});  // the HUD's health bars and the cameras, as the program has them
  SetRenderQuality(quality);  // after the reset, which puts it back to medium
  MemoryPrefStore store;
  Services::Set<PrefStore>(&store);
  Log::SetLevel(Log::Level::Error);
  Random::Seed(3);
  Input::SetScreenSize(Vec2(kW, kH));
  MenuState::surivalMode = true;
  Engine engine;
  InstallPhysics(engine);
  InstallNavigation(engine);
  InstallAnimation(engine);
  InstallParticles(engine);
  RegisterScenes(engine);
  engine.StartScene(kGameScene);
  engine.ActiveScene()->Ext<NavWorld>().updateOnWorker = crowdOnWorker;
  engine.Frame(1.f / 60);
  Scene& s = *engine.ActiveScene();
  if (Node* p = s.FindTagged("Player"))
    if (auto* life = p->Get<LivingEntity>()) life->health = 1e9f;
  if (Spawner* sp = s.Find<Spawner>()) sp->isDisabled = true;
  if (MapGenerator* map = s.Find<MapGenerator>()) {
    const Template zombie = engine.templates().Get("Zombie");
    for (int i = 0; i < zombies; ++i) {
      Node* tile = map->GetRandomOpenTile();
      if (tile) s.Spawn(zombie, tile->Position() + Vec3(0, 1, 0), Quat(1, 0, 0, 0));
    }
  }
  for (int i = 0; i < 150; ++i) engine.Frame(0.02f);  // risen and walking, the map framed
  GameLights lights = FindGameLights(s);
  for (Light* l : lights.lamps) l->node().Hide();
  if (dark) {
    if (lights.topLight) lights.topLight->node().Hide();
    if (lights.playerSpot) lights.playerSpot->node().Show();
    SetDarkLighting(s, 0.2f, 0.2f);
  } else {
    for (size_t i = 0; i < lights.lamps.size() && i < 2; ++i) lights.lamps[i]->node().Show();
  }
  engine.Frame(0.02f);
  if (!world)
    for (MeshRenderer* r : s.FindAll<MeshRenderer>()) r->SetEnabled(false);
  // One untimed frame first: meshes and textures are uploaded at first use, and the software
  // rasteriser compiles each shader's machine code at its first draw (first_frame_ms).
  const auto first = std::chrono::steady_clock::now();
  gpu.renderer->DrawFrame(s, kW, kH);
  glFinish();
  const double firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();
  gpu.renderer->WarmAll();  // what start-up leaves to the first frames, off the timed ones
  if (const char* dir = std::getenv("DS_BENCH_SHOTS"))
    WritePng(std::string(dir) + "/frame_" + (world ? std::to_string(zombies) : "noworld") + (dark ? "_dark_" : "_lit_") +
                 QualityName(quality) + ".png",
             gpu.renderer->Capture());
  gpu.window->Swap();
  glFinish();
  if (std::getenv("DS_BENCH_INSTRUCTIONS")) CountTwoFrames(gpu, s);
  for (auto _ : state) {
    if (step) engine.Frame(0.02f);
    gpu.renderer->DrawFrame(s, kW, kH);
    gpu.window->Swap();
    glFinish();
  }
  state.counters["draw_calls"] = gpu.renderer->stats().drawCalls;
  state.counters["instances"] = gpu.renderer->stats().instances;
  state.counters["triangles"] = gpu.renderer->stats().triangles;
  state.counters["errors"] = static_cast<double>(engine.ErrorCount());
  state.counters["first_frame_ms"] = firstMs;
  Services::Set<PrefStore>(nullptr);
  SetRenderQuality(RenderQuality::Medium);
}
void BM_Frame(benchmark::State& state) {
  GameFrames(state, static_cast<int>(state.range(0)), state.range(1) != 0,
             QualityFromIndex(static_cast<int>(state.range(2))), true);
}
// quality: 0 low, 1 medium, 2 high
BENCHMARK(BM_Frame)->ArgsProduct({{0, 200}, {0, 1}, {0, 1, 2}})->ArgNames({"", "dark", "quality"})->Unit(benchmark::kMillisecond);

void BM_FrameNoWorld(benchmark::State& state) {
  GameFrames(state, 0, false, QualityFromIndex(static_cast<int>(state.range(0))), false);
}
BENCHMARK(BM_FrameNoWorld)->DenseRange(0, 2)->ArgName("quality")->Unit(benchmark::kMillisecond);

void BM_HordeFrame(benchmark::State& state) {
  GameFrames(state, static_cast<int>(state.range(0)), false, RenderQuality::Medium, true, true, state.range(1) != 0);
}
BENCHMARK(BM_HordeFrame)->ArgsProduct({{200, 500}, {0, 1}})->ArgNames({"", "worker"})->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
