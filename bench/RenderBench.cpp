// Frame cost of the renderer, offscreen (SDL's offscreen driver over EGL, Mesa llvmpipe):
//   BM_EmptyFrame      clear and swap only
//   BM_Cubes/N         N cubes of one mesh and texture (one instanced draw) under the sun's shadows
//   BM_Frame/N         a lit warehouse (13 × 10 tiles, boxes, walls) with N figures of seven parts
// Each reports the draw calls of the frame as a counter. Times include waiting for the GPU.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "content/art/WarehouseArt.h"
#include "content/scenes/Scenes.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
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

void Part(Scene& s, Node* parent, const char* mesh, Vec3 at, Vec3 scale, Vec4 colour) {
  Node& n = s.CreateNode(mesh, parent);
  n.localPosition = at;
  n.localScale = scale;
  auto& mr = n.Add<MeshRenderer>();
  mr.mesh = mesh;
  mr.color = colour;
}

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

void Warehouse(Scene& s, int figures) {
  BuildGameLook(s);
  Node& map = s.CreateNode("Generated Map");
  const int w = 13, d = 10;
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < d; ++y) {
      const Vec3 p((-w * 0.5f + 0.5f + x) * 1.5f, 0, (-d * 0.5f + 0.5f + y) * 1.5f);
      Node& t = s.CreateNode("tile", &map);
      t.localPosition = p;
      t.localScale = Vec3(1.5f);
      auto& mr = t.Add<MeshRenderer>();
      mr.mesh = "plane";
      mr.texture = FloorTileTexture((x + y) % 3);
      if ((x * 31 + y * 17) % 7 == 0) {
        Node& b = s.CreateNode("box", &map);
        b.localPosition = p + Vec3(0, 1, 0);
        b.localScale = Vec3(1.35f, 2, 1.35f);
        auto& bm = b.Add<MeshRenderer>();
        bm.mesh = "cube";
        bm.texture = BoxTexture((x + y) % 2);
      }
    }
  for (int i = 0; i < 4; ++i) {
    Node& wall = s.CreateNode("wall", &map);
    wall.localPosition = i < 2 ? Vec3(i ? 9.75f : -9.75f, 3.75f, 0) : Vec3(0, 3.75f, i == 2 ? 7.5f : -7.5f);
    wall.localScale = i < 2 ? Vec3(0.3f, 7.5f, 15) : Vec3(19.5f, 7.5f, 0.3f);
    auto& wm = wall.Add<MeshRenderer>();
    wm.mesh = "cube";
    wm.texture = WallTexture(1);
  }
  for (int i = 0; i < figures; ++i) {
    Node& f = s.CreateNode("figure");
    f.localPosition = {static_cast<float>(i % 12) * 1.4f - 8, 0, static_cast<float>(i / 12 % 10) * 1.4f - 6.5f};
    const Vec4 skin{0.45f, 0.6f, 0.4f, 1}, cloth{0.35f, 0.3f, 0.4f, 1};
    Part(s, &f, "capsule", {0, 1.1f, 0}, {0.45f, 0.35f, 0.3f}, cloth);
    Part(s, &f, "sphere", {0, 1.7f, 0}, Vec3(0.35f), skin);
    Part(s, &f, "cube", {-0.3f, 1.2f, 0.2f}, {0.12f, 0.12f, 0.55f}, skin);
    Part(s, &f, "cube", {0.3f, 1.2f, 0.2f}, {0.12f, 0.12f, 0.55f}, skin);
    Part(s, &f, "cube", {-0.12f, 0.4f, 0}, {0.15f, 0.8f, 0.15f}, cloth);
    Part(s, &f, "cube", {0.12f, 0.4f, 0}, {0.15f, 0.8f, 0.15f}, cloth);
    Part(s, &f, "cylinder", {0, 0.02f, 0}, {0.6f, 0.01f, 0.6f}, {0.1f, 0.1f, 0.1f, 0.5f});
  }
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

void BM_Frame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RunFrames(state, [n](Scene& s) { Warehouse(s, n); });
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
