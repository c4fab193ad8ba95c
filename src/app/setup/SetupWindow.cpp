#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>

#include "app/Setup.h"
#include "content/art/WarehouseArt.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"
#include "platform/device/Vibration.h"
#include "platform/input/GamepadFlag.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/KeyNavigation.h"

namespace ds {
namespace {

// Writes each `--screenshot-at` picture in the first frame whose game time has reached it,
// after the renderer has drawn that frame (a later Render-phase system).
class ScreenshotTaker : public EngineSystem {
 public:
  ScreenshotTaker(Renderer& r, std::vector<Options::Shot> shots) : renderer_(r), shots_(std::move(shots)) {
    order = 1000;
    taken_.assign(shots_.size(), false);
  }
  void Render(Scene&, Time& time) override {
    lastTime_ = time.time;
    for (size_t i = 0; i < shots_.size(); ++i)
      if (!taken_[i] && time.time + 1e-9 >= shots_[i].seconds) Take(i);
    for (const std::string& file : requested_) Write(file);
    requested_.clear();
  }
  // A picture of the next frame drawn (a script's screenshot).
  void Request(const std::string& file) { requested_.push_back(file); }
  // A run that ends before a shot's time still leaves a picture: the last frame, with a warning.
  void Finish(Scene* scene) {
    for (size_t i = 0; i < shots_.size(); ++i) {
      if (taken_[i]) continue;
      Log::Warn("screenshot ", shots_[i].file, ": the run ended at ", lastTime_, " s, before ", shots_[i].seconds,
                " s; writing the last frame");
      if (scene) {
        const Vec2 size = DrawableSize();
        renderer_.DrawFrame(*scene, static_cast<int>(size.x), static_cast<int>(size.y));
      }
      Take(i);
    }
    for (const std::string& file : requested_) Write(file);
    requested_.clear();
  }

 private:
  void Take(size_t i) {
    taken_[i] = true;
    Write(shots_[i].file);
  }
  void Write(const std::string& file) {
    if (WritePng(file, renderer_.Capture())) Log::Info("screenshot written: ", file);
    else Log::Error("screenshot: cannot write ", file);
  }
  std::vector<std::string> requested_;
  Renderer& renderer_;
  std::vector<Options::Shot> shots_;
  std::vector<bool> taken_;
  double lastTime_ = 0;
};

constexpr double kFrameCap = 1.0 / 60.0;  // with or without vsync, no faster than this

// The desktop input, with or without a window: devices in use (the HUD draws the pads only for
// touch), the hit test that keeps a click on a button from aiming, and the keys on the interface.
void SetupInput(AppContext& ctx) {
  Engine& engine = *ctx.engine;
  Input::SetActiveDevice(Input::Device::MouseKeyboard);  // a desktop starts on mouse and keyboard
  SetDeviceUseListener(Input::SetActiveDevice);
  Input::SetUiHitTest([&engine](Vec2 px) {
    Scene* scene = engine.ActiveScene();
    return scene && ui::IsOverControl(*scene, px);
  });
  ui::InstallKeyNavigation(engine);
  ctx.AtExit([] {
    SetDeviceUseListener({});
    Input::SetUiHitTest({});
  });
}

}  // namespace

bool SetupWindow(AppContext& ctx) {
  const Options& o = ctx.options;
  SetupInput(ctx);
  // Each frame starts by sampling the devices, with or without a window (a script's presses).
  InstallInput(*ctx.engine);
  if (o.headless) return true;

  // SDL's offscreen driver renders through EGL with no display server; the window asks for it by
  // name, which it takes as the player's choice rather than a fallback.
  if (o.offscreen) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  WindowOptions wo;
  wo.width = o.windowWidth;
  wo.height = o.windowHeight;
  wo.fullscreen = o.fullscreen;
  std::string error;
  std::shared_ptr<Window> window = Window::Open(wo, &error);
  if (!window) {
    std::cerr << "deadstock: " << error << " (run with --headless or --offscreen)\n";
    ctx.exitCode = 2;
    return false;
  }
  RegisterWarehouseArt();
  auto renderer = std::make_shared<Renderer>();
  if (!renderer->ok()) {
    std::cerr << "deadstock: the renderer cannot start: " << renderer->error() << "\n";
    ctx.exitCode = 1;
    return false;
  }
  renderer->order = 100;
  auto shots = std::make_shared<ScreenshotTaker>(*renderer, o.screenshots);
  Engine& engine = *ctx.engine;
  engine.AddSystem(renderer.get());
  engine.AddSystem(shots.get());

  // Touches, mouse, keyboard and gamepads arrive as SDL events; each frame's start turns them into
  // touches.
  InitSdlInput();
  SetRumbleFunction(Rumble);
  const int inputListener = AddEventListener([](const void* event) { HandleSdlEvent(event); });
  ctx.pollEvents = [window] { return window->PumpEvents(); };
  ctx.screenshot = [taker = std::weak_ptr<ScreenshotTaker>(shots)](const std::string& file) {
    auto t = taker.lock();
    if (t) t->Request(file);
    return static_cast<bool>(t);
  };
  // Frames keep to a 1/60 s grid: a frame that ends early waits for its slot, a late one starts
  // a new grid (no catching up). With vsync the swap already waits, so this rarely sleeps.
  using Clock = std::chrono::steady_clock;
  auto slot = std::make_shared<Clock::time_point>(Clock::now());
  ctx.present = [window, slot] {
    window->Swap();
    const auto budget = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameCap));
    *slot += budget;
    const auto now = Clock::now();
    if (now < *slot)
      std::this_thread::sleep_until(*slot);
    else if (now > *slot + budget)
      *slot = now;
  };
  ctx.AtExit([&ctx, &engine, window, renderer, shots, inputListener]() mutable {
    shots->Finish(engine.ActiveScene());
    RemoveEventListener(inputListener);
    SetRumbleFunction({});
    ShutdownSdlInput();
    ctx.pollEvents = nullptr;
    ctx.present = nullptr;
    ctx.screenshot = nullptr;
    engine.RemoveSystem(shots.get());
    engine.RemoveSystem(renderer.get());
    shots.reset();
    renderer.reset();  // GL objects go while the context still exists
    window.reset();
  });
  return true;
}

}  // namespace ds
