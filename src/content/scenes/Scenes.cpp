#include "content/scenes/Scenes.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace ds {

void RegisterScenes(Engine& engine) {
  RegisterZombieTemplates(engine);
  RegisterPlayerTemplates(engine);
  RegisterEffectTemplates(engine);
  engine.RegisterScene(kIntroScene, kIntroIndex, BuildIntroScene);
  engine.RegisterScene(kMenuScene, kMenuIndex, BuildMenuScene);
  engine.RegisterScene(kGameScene, kGameIndex,
                       std::vector<SceneStep>{BuildGameLook, BuildGameHud, BuildGameWorld, BuildGamePlayer});
}

}  // namespace ds
