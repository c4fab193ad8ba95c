#include "app/Setup.h"
#include "content/scenes/Scenes.h"
#include "level/LevelFiles.h"
#include "menu/MenuState.h"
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
  RegisterScenes(engine);
  // Straight into a level without the menu: play stage 1, level 1.
  if (ctx.options.scene == "Game" && MenuState::stageData.empty() && !MenuState::surivalMode) {
    std::string error;
    if (!SelectStageLevel(1, 1, &error)) Log::Warn("no level to play: ", error);
  }
  return true;
}

}  // namespace ds
