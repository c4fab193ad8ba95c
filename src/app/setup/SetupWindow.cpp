#include "app/Setup.h"

namespace ds {

bool SetupWindow(AppContext& /*ctx*/) { return true; }

}  // namespace ds
