#include "content/scenes/Scenes.h"
#include "platform/core/Scene.h"

namespace ds {

void BuildMenuScene(Scene& scene) {
  scene.CreateNode("Main Camera");
  scene.CreateNode("Canvas");
}

}  // namespace ds
