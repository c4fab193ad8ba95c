#pragma once
// Whether the player is using a gamepad right now: the HUD hides the on-screen pads meanwhile.
// The input backend sets it (a stick or button moved: true; a touch or the mouse: false).
namespace ds::Input {

bool GamepadActive();
void SetGamepadActive(bool active);

}  // namespace ds::Input
