#include "app/Setup.h"

namespace ds {

bool SetupAudio(AppContext& /*ctx*/) { return true; }

}  // namespace ds
