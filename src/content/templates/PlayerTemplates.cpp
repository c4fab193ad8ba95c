#include "content/scenes/Scenes.h"
#include "platform/core/Engine.h"

namespace ds {

void RegisterPlayerTemplates(Engine& /*engine*/) {}

}  // namespace ds
