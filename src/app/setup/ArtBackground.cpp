// What only a level shows or plays waits for the first frame: the warehouse's textures are then
// painted on worker threads, registered on the main thread when done, and waited for only when
// a scene that shows them starts before they are (a direct start into a level); the level
// themes start rendering then too (the level's sound set-up waits for them).
#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include "app/AppContext.h"
#include "app/setup/Background.h"
#include "app/setup/StartupTrace.h"
#include "content/art/WarehouseArt.h"
#include "content/scenes/Scenes.h"
#include "content/sound/SoundContent.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace ds {
namespace {

struct ArtJob {
  std::atomic<bool> stop{false};
  std::future<PaintedArt> painting;
  bool registered = false;
};
ArtJob g_art;

void Register() {
  PaintedArt art = g_art.painting.get();
  if (!art.complete) return;
  RegisterPaintedArt(std::move(art));
  g_art.registered = true;
  StartupMark("warehouse art registered");
}

// Starts the painting and the level themes after the first shown frame, takes the painting in
// when done, waits for it before a level's scene wakes.
class ArtHandover : public EngineSystem {
 public:
  void FrameStart(Scene&, Time& time) override {
    if (time.frameCount >= 2) {
      StartArtPainting();
      sound::StartLevelThemes();
    }
    if (g_art.painting.valid() && g_art.painting.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
      Register();
  }
  void OnSceneActivating(Scene& scene) override {
    if (scene.name() != kIntroScene && scene.name() != kMenuScene) AwaitArt();
  }
};

}  // namespace

void StartArtPainting() {
  if (g_art.registered || g_art.painting.valid()) return;
  g_art.stop = false;
  g_art.painting = std::async(std::launch::async, [] {
    PaintedArt art = PaintWarehouseArt(&g_art.stop);
    StartupMark("warehouse art painted");
    return art;
  });
}

void AwaitArt() {
  if (g_art.registered) return;
  StartArtPainting();
  Register();
}

void StopArtPainting() {
  g_art.stop = true;
  if (g_art.painting.valid()) g_art.painting.get();
}

void InstallArtHandover(Engine& engine, AppContext& ctx) {
  auto handover = std::make_shared<ArtHandover>();
  engine.AddSystem(handover.get());
  ctx.AtExit([&engine, handover] { engine.RemoveSystem(handover.get()); });
}

}  // namespace ds
