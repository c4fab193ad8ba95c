#include "content/scenes/Scenes.h"
#include "platform/core/Scene.h"

namespace ds {

void BuildGameHud(Scene& /*scene*/) {}

}  // namespace ds
