#pragma once
// The desktop devices (keyboard, mouse, gamepad, touch screen fingers) and the per-frame sampling
// that turns them into the touches, the back key and the interface keys of Input.h.
//
// Device changes are queued as they arrive and taken in order at the frame's sampling, at most one
// press or release per key, button or finger a frame: a click or a tap shorter than a frame shows
// as a press in one frame and its release in the next, and two quick taps of a key both count.
// Stick positions are levels and hold at once.
//
// The desktop mapping: while the pads are on screen (Input::SetPads), the movement keys and the
// gamepad's left stick hold a virtual touch on the move pad, and the mouse (left button down
// anywhere but on an interface control) or the right stick past the dead zone hold a virtual
// touch on the aim pad, placed along the aiming direction. The pad logic then runs as for
// fingers. A virtual touch reports Moved on every frame it is held (it is dragged continuously),
// Ended on the frame it is let go. The mouse is touch 0 everywhere else. The mouse's virtual
// touch also carries its direction from the soldier on screen (`Touch::pointerAim`).
#include <cstdint>

#include "platform/core/Math.h"

namespace ds::DesktopInput {

// Up, Down, Left and Right walk (on the move pad) and move the interface's focus; Submit presses
// the focused control; Back is the device's back key.
enum class Key { Up, Down, Left, Right, Back, Submit };
enum class Stick { Left, Right };

inline constexpr float kStickDeadZone = 0.3f;  // of full deflection; below it a stick is at rest
inline constexpr int kMouseFinger = 0;
inline constexpr int kVirtualMoveFinger = 100;
inline constexpr int kVirtualAimFinger = 101;

// Two sources may hold a key at once (the keyboard's W and the d-pad's up): the key is down while
// either holds it.
enum class Source { Keyboard, Gamepad };
void SetKey(Key key, bool down, Source source = Source::Keyboard);
void SetMouse(Vec2 pixel);  // origin bottom-left
void SetMouseButton(bool down);
void SetStick(Stick stick, Vec2 value);  // each axis in [-1, 1], +y up
void SetGamepadBack(bool down);
void FingerDown(std::int64_t id, Vec2 pixel);
void FingerMove(std::int64_t id, Vec2 pixel);
void FingerUp(std::int64_t id);
// All devices let go (the window lost focus, a gamepad went away); queued changes are dropped.
void ReleaseAll();
// Device changes not yet taken by a frame's sampling.
int Pending();

// Once per frame, before the game reads input: takes the queued changes and hands this frame's
// touches, back key and interface keys to Input.
void Sample();
// Rebuilds this frame's touches from the devices as they are now (a bot that has just moved the
// sticks), without starting a new frame: phases and key presses stay those of this frame.
void Refresh();

}  // namespace ds::DesktopInput
