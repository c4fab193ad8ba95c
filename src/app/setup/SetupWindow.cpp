#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "app/Setup.h"
#include "app/setup/Background.h"
#include "content/art/WarehouseArt.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "persistence/StoredKeys.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Renderer.h"
#include "platform/store/PrefStore.h"
#include "platform/device/Vibration.h"
#include "platform/input/GamepadFlag.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Window.h"
#include "platform/sdk/Share.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/KeyNavigation.h"
#include "platform/ui/Fonts.h"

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
  // The picture's quality: the profile's choice, or the command line's for this run.
  SetRenderQuality(QualityFromIndex(Prefs().GetInt(keys::kGraphicsQuality, 1)));
  if (auto q = ParseQuality(o.quality)) SetRenderQuality(*q);
  if (o.headless) return true;

  // SDL's offscreen driver renders through EGL with no display server; the window asks for it by
  // name, which it takes as the player's choice rather than a fallback.
  if (o.offscreen) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);

  // Behind the window: the sounds and music, the art and the fonts on worker threads while the
  // window opens and the renderer compiles its shaders; the sound device once there is a window.
  StartSoundSynthesis();
  auto art = std::async(std::launch::async, RegisterWarehouseArt);
  auto fonts = std::async(std::launch::async, [] { ui::FontLibrary::Get().Init(); });  // fontconfig's scan
  WindowOptions wo;
  wo.width = o.windowWidth;
  wo.height = o.windowHeight;
  wo.fullscreen = o.fullscreen;
  std::string error;
  std::shared_ptr<Window> window = Window::Open(wo, &error);
  if (!window) {
    art.get();
    fonts.get();
    AwaitSoundSynthesis();  // nothing may still write into the sound tables while the program ends
    std::cerr << "deadstock: " << error << " (run with --headless or --offscreen)\n";
    ctx.exitCode = 2;
    return false;
  }
  if (AudioWanted(o)) StartAudioOpen();
  auto renderer = std::make_shared<Renderer>();
  art.get();
  fonts.get();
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
  // Sharing reads the frame the renderer has just drawn (the share waits for the frame's end).
  sdk::SetScreenGrabber([r = renderer.get()](sdk::RgbImage& out) {
    RgbImage frame = r->Capture();
    if (frame.width < 1 || frame.height < 1) return false;
    out.width = frame.width;
    out.height = frame.height;
    out.pixels = std::move(frame.rgb);
    return true;
  });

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
  // Each frame's own time, from the end of the last one's wait to its swap (the run report's
  // "frame_ms": median and 99th percentile).
  struct FrameTimes {
    Clock::time_point start;
    bool started = false;
    std::vector<float> ms;
  };
  auto times = std::make_shared<FrameTimes>();
  ctx.present = [window, slot, times] {
    window->Swap();
    if (times->started) times->ms.push_back(std::chrono::duration<float, std::milli>(Clock::now() - times->start).count());
    const auto budget = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameCap));
    *slot += budget;
    const auto now = Clock::now();
    if (now < *slot)
      std::this_thread::sleep_until(*slot);
    else if (now > *slot + budget)
      *slot = now;
    times->start = Clock::now();
    times->started = true;
  };
  ctx.Report("frame_ms", [times] {
    std::vector<float> v = times->ms;
    if (v.empty()) return std::string("null");
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))]; };
    char buf[96];
    std::snprintf(buf, sizeof buf, "{\"median\":%.2f,\"p99\":%.2f,\"count\":%zu}", at(0.5), at(0.99), v.size());
    return std::string(buf);
  });
  ctx.AtExit([&ctx, &engine, window, renderer, shots, inputListener]() mutable {
    shots->Finish(engine.ActiveScene());
    sdk::SetScreenGrabber({});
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
