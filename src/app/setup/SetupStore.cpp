#include "app/Setup.h"

namespace ds {

bool SetupStore(AppContext& /*ctx*/) { return true; }

}  // namespace ds
