#include "platform/input/GamepadFlag.h"

#include "platform/core/ProcessState.h"

namespace ds::Input {
namespace {
bool g_active = false;
const bool g_registered = ProcessState::Register([] { g_active = false; });
}  // namespace

bool GamepadActive() { return g_active; }
void SetGamepadActive(bool active) { g_active = active; }

}  // namespace ds::Input
