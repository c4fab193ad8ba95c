#include "content/scenes/Scenes.h"
#include "platform/core/Engine.h"

namespace ds {

void RegisterEffectTemplates(Engine& /*engine*/) {}

}  // namespace ds
