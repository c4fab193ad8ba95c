#pragma once
// The SDL backend of input: the window's events feed the desktop devices (DesktopInput.h), and
// SampleInput() turns them into this frame's touches once per frame. The window's owner passes
// every SDL event it pumps to HandleSdlEvent (as `const void*`, an SDL_Event underneath).
#include <functional>

#include "platform/input/GamepadFlag.h"

union SDL_Event;

namespace ds {

class Engine;

// Opens the gamepad subsystem and every gamepad already plugged in; later ones are opened as
// they arrive. False when SDL cannot give gamepads (keyboard, mouse and touch still work).
bool InitSdlInput();
void ShutdownSdlInput();

void HandleSdlEvent(const SDL_Event& event);
void HandleSdlEvent(const void* sdlEvent);

// Once per frame, before the game reads input.
void SampleInput();
// Samples at the start of every frame of `engine` (an engine system of the input phase).
void InstallInput(Engine& engine);

// Rumbles the gamepads at `strength` (0 to 1) for `ms` milliseconds; false when none can.
bool Rumble(float strength, int ms);

bool GamepadConnected();

// Told which device the player is on: the gamepad when a stick moves past the dead zone or a pad
// button goes down, mouse and keyboard on a key, a mouse press or move, touch on a finger (the
// HUD draws the on-screen pads only for touch). Called only when the answer changes.
void SetDeviceUseListener(std::function<void(Input::Device)> listener);

}  // namespace ds
