#pragma once
// The desktop devices (keyboard, mouse, gamepad sticks, touch screen fingers) as plain state, and
// the per-frame sampling that turns them into the touches and the back key of Input.h.
//
// The desktop mapping: while the pads are on screen (Input::SetPads), the movement keys and the
// gamepad's left stick hold a virtual touch on the move pad, and the mouse (left button down,
// pressed away from the pads and the interface) or the right stick past the dead zone hold a
// virtual touch on the aim pad, placed along the aiming direction. The pad logic then runs as for
// fingers. A virtual touch reports Moved on every frame it is held (it is dragged continuously),
// Ended on the frame it is let go. The mouse is touch 0 everywhere else.
#include <cstdint>

#include "platform/core/Math.h"

namespace ds::DesktopInput {

enum class Key { Up, Down, Left, Right, Back };
enum class Stick { Left, Right };

inline constexpr float kStickDeadZone = 0.3f;  // of full deflection; below it a stick is at rest
inline constexpr int kMouseFinger = 0;
inline constexpr int kVirtualMoveFinger = 100;
inline constexpr int kVirtualAimFinger = 101;

void SetKey(Key key, bool down);
void SetMouse(Vec2 pixel);  // origin bottom-left
void SetMouseButton(bool down);
void SetStick(Stick stick, Vec2 value);  // each axis in [-1, 1], +y up
void SetGamepadBack(bool down);
void FingerDown(std::int64_t id, Vec2 pixel);
void FingerMove(std::int64_t id, Vec2 pixel);
void FingerUp(std::int64_t id);
// All devices let go (the window lost focus, a gamepad went away).
void ReleaseAll();

// Builds this frame's touches and back key from the devices and hands them to Input.
void Sample();

}  // namespace ds::DesktopInput
