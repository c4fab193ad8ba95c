#include "app/Setup.h"
#include "app/setup/Wiring.h"
#include "content/scenes/Scenes.h"
#include "level/DirectPlay.h"
#include "menu/DailyReward.h"
#include "player/Autopilot.h"
#include "state/MenuState.h"
#include "platform/core/Log.h"
#include "platform/core/Engine.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"

namespace ds {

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
  }
  return true;
}

}  // namespace ds
