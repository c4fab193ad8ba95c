/*
 * Collects reset callbacks in a function-local list, so statics in other files can register during
 * start-up, and runs them in registration order.
 */
#include "platform/core/ProcessState.h"

#include <vector>

namespace ds {
namespace {
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}
}  // namespace

bool ProcessState::Register(std::function<void()> reset) {
  Resets().push_back(std::move(reset));
  return true;
}

void ResetProcessState() {
  for (auto& r : Resets()) r();
}

}  // namespace ds
