#pragma once
// Which device the player is using right now. The input backend sets it (a finger: touch; a key,
// the mouse: mouse and keyboard; a stick past the dead zone or a pad button: gamepad). The HUD
// draws the on-screen pads only while touch is in use.
namespace ds::Input {

enum class Device { Touch, MouseKeyboard, Gamepad };

Device ActiveDevice();  // Touch until a backend says otherwise
void SetActiveDevice(Device device);
inline bool GamepadActive() { return ActiveDevice() == Device::Gamepad; }
inline bool TouchActive() { return ActiveDevice() == Device::Touch; }

}  // namespace ds::Input
