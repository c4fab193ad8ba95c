#include "content/scenes/Scenes.h"
#include "platform/core/Scene.h"

namespace ds {

void BuildGamePlayer(Scene& /*scene*/) {}

}  // namespace ds
