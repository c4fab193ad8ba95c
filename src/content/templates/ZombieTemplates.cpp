#include "content/scenes/Scenes.h"
#include "platform/core/Engine.h"

namespace ds {

void RegisterZombieTemplates(Engine& /*engine*/) {}

}  // namespace ds
