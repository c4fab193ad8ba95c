/*
 * Passes vibration requests to an installed rumble function and logs those that none takes,
 * counting both kinds.
 */
#include "platform/device/Vibration.h"

#include <algorithm>
#include <climits>

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace ds {
namespace {
RumbleFunction g_rumble;
int g_count = 0;
// Only the count is reset; the installed rumble function stays.
const bool g_reset = ProcessState::Register([] { g_count = 0; });
}  // namespace

void SetRumbleFunction(RumbleFunction fn) { g_rumble = std::move(fn); }
bool HasRumbleFunction() { return static_cast<bool>(g_rumble); }

namespace Vibrator {

bool Vibrate(long ms) {
  ++g_count;
  // Clamped before narrowing to int: -5 becomes 0, and a huge long becomes INT_MAX.
  const int clamped = static_cast<int>(std::clamp<long>(ms, 0, INT_MAX));
  if (g_rumble && g_rumble(1.f, clamped)) return true;
  Log::Info("vibrate ", clamped, " ms");
  return false;
}

int Count() { return g_count; }

}  // namespace Vibrator
}  // namespace ds
