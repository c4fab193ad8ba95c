#include "services/ServiceHooks.h"

#include "platform/core/ProcessState.h"

namespace ds {
namespace {
ServiceHooks g_hooks;
const bool g_registered = ProcessState::Register([] { g_hooks = ServiceHooks{}; });
}  // namespace

ServiceHooks& Hooks() {
  (void)g_registered;
  return g_hooks;
}

std::tm ServiceHooks::LocalTime() const {
  if (localTime) return localTime();
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm;
}

}  // namespace ds
