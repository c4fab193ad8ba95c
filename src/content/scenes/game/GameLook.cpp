#include "content/scenes/Scenes.h"
#include "platform/core/Scene.h"

namespace ds {

void BuildGameLook(Scene& /*scene*/) {}

}  // namespace ds
