/*
 * Holds one process-wide value for the device in use, which a process-state reset puts back to
 * touch.
 */
#include "platform/input/GamepadFlag.h"

#include "platform/core/ProcessState.h"

namespace ds::Input {
namespace {
Device g_device = Device::Touch;
const bool g_registered = ProcessState::Register([] { g_device = Device::Touch; });
}  // namespace

Device ActiveDevice() { return g_device; }
void SetActiveDevice(Device device) { g_device = device; }

}  // namespace ds::Input
