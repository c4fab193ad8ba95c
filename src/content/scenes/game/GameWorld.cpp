#include "content/scenes/Scenes.h"
#include "platform/core/Scene.h"

namespace ds {

void BuildGameWorld(Scene& /*scene*/) {}

}  // namespace ds
