#include "app/Setup.h"
#include "content/scenes/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"

namespace ds {

bool SetupGame(AppContext& ctx) {
  Engine& engine = *ctx.engine;
  InstallPhysics(engine);
  InstallNavigation(engine);
  RegisterScenes(engine);
  return true;
}

}  // namespace ds
