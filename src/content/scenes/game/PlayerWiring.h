#pragma once
// Connects the soldier's seams (PlayerHooks) and the device hooks to the parts that serve them:
// the audio manager and the guns' clips, the vibration and shake switches, the save-value codec,
// the interface's texts and knobs, the HUD's level state, the camera's projection, the gamepad's
// rumble and the HUD's gamepad flag; and the HUD's own hooks into the soldier (touch sampling,
// full health). Call once at start-up, after the window (if any) is open.
namespace ds {

void WirePlayerHooks();

}  // namespace ds
