#include <memory>
#include <optional>

#include "app/Setup.h"
#include "app/setup/Wiring.h"
#include "hud/GameUI.h"
#include "content/scenes/Scenes.h"
#include "level/DirectPlay.h"
#include "menu/DailyReward.h"
#include "menu/Option.h"
#include "player/Autopilot.h"
#include "state/MenuState.h"
#include "platform/core/Log.h"
#include "platform/core/Engine.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"

namespace ds {
namespace {

// A headless direct play given no length ends with its level: once the level has ended and the
// end screen has had its few seconds (its writes are done by then), the run reports and exits.
class EndWithTheLevel : public EngineSystem {
 public:
  void FrameStart(Scene& scene, Time& time) override {
    if (scene.name() != "Game" || !GameUI::playStopState) {
      endedAt_.reset();
      return;
    }
    if (!endedAt_) endedAt_ = time.realTime;
    if (time.realTime - *endedAt_ >= kLinger) {
      if (Engine* e = Engine::Current()) e->Quit();
    }
  }

 private:
  static constexpr double kLinger = 3;
  std::optional<double> endedAt_;
};

}  // namespace

bool SetupGame(AppContext& ctx) {
  Engine& engine = *ctx.engine;
  InstallPhysics(engine);
  InstallNavigation(engine);
  InstallAnimation(engine);
  InstallParticles(engine);
  ConnectGameParts(ctx.options);
  RegisterScenes(engine);
  // One bot for the direct and the scripted play alike; outside play (the menu, the end screen)
  // it keeps its hands off, so the scripted play's presses are its own.
  if (ctx.options.autoplay) InstallAutopilot(engine);
  DailyReward::ConfigureEndpoint(ctx.options.dateEndpoint);
  MenuState::viewMode = ctx.options.view;
  // A stored "off" for vibration or shake holds from the start, not only once Options is opened.
  Option::ApplyStoredSwitches();

  // Straight into a level without the menu: the play asked for, or stage 1, level 1.
  const bool direct = !ctx.options.game.empty() || ctx.options.scene == "Game";
  if (direct) {
    std::string error;
    const std::string choice = ctx.options.game.empty() ? "stage:1:1" : ctx.options.game;
    if (!PrepareDirectPlay(choice, ctx.options.view, &error)) {
      Log::Error("cannot start ", choice, ": ", error);
      // A play asked for by name must exist; a bare --scene Game runs on with what it has.
      if (!ctx.options.game.empty()) {
        ctx.exitCode = 2;
        return false;
      }
    }
    ctx.options.scene = "Game";
    ctx.Report("", [&engine] { return LevelReportJson(CurrentLevelReport(engine)); });
    // A script says itself when the run is over.
    if (ctx.options.headless && !ctx.options.seconds && !ctx.options.frames && ctx.options.script.empty()) {
      auto ender = std::make_shared<EndWithTheLevel>();
      engine.AddSystem(ender.get());
      ctx.AtExit([&engine, ender] { engine.RemoveSystem(ender.get()); });
    }
  }
  return true;
}

}  // namespace ds
