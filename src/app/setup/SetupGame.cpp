#include "app/Setup.h"
#include "content/scenes/Scenes.h"

namespace ds {

bool SetupGame(AppContext& ctx) {
  RegisterScenes(*ctx.engine);
  return true;
}

}  // namespace ds
