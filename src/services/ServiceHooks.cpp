#include "services/ServiceHooks.h"

#include "platform/core/ProcessState.h"
#include "platform/device/Clock.h"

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
  return DeviceClock::NowTm();  // the system's local time unless --clock set it
}

}  // namespace ds
