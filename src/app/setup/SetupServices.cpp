#include "app/Setup.h"

namespace ds {

bool SetupServices(AppContext& /*ctx*/) { return true; }

}  // namespace ds
