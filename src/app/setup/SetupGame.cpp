#include "app/Setup.h"
#include "content/scenes/Scenes.h"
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
  return true;
}

}  // namespace ds
