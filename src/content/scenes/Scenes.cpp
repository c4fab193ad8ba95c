/*
 * Hands the engine the zombie, player and effect templates, then ties each scene's name and index
 * to the function or ordered list of steps that builds it.
 */
#include "content/scenes/Scenes.h"

#include "content/menu/progression/ProgressionPanels.h"
#include "content/ui/ServiceControls.h"
#include "content/ui/ServiceOverlayContent.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace ds {

void RegisterScenes(Engine& engine) {
  RegisterZombieTemplates(engine);
  RegisterPlayerTemplates(engine);
  RegisterEffectTemplates(engine);
  engine.RegisterScene(kIntroScene, kIntroIndex, BuildIntroScene);
  // BuildMenuScene must stay first: the progression step fills panels it creates, such as
  // Canvas/5_Shop, and skips a part whose node is missing.
  engine.RegisterScene(kMenuScene, kMenuIndex,
                       std::vector<SceneStep>{BuildMenuScene, progression::FillProgressionPanels,
                                              content::AddMenuServices, content::AddServiceOverlays});
  // As in the Menu, the service overlays come last, after the scene's own content.
  engine.RegisterScene(kGameScene, kGameIndex,
                       std::vector<SceneStep>{BuildGameLook, BuildGameHud, BuildGameWorld, BuildGamePlayer,
                                              content::AddGameServices, content::AddServiceOverlays});
}

}  // namespace ds
