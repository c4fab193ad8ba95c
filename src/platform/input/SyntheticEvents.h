#pragma once
// Device events made in code and handed to the SDL backend exactly as the window hands it the
// events it pumps (HandleSdlEvent): what a scripted player or a test presses takes the program's
// own input path. Positions are pixels, origin bottom-left, converted to window points with the
// window's size equal to the screen size.
#include <cstdint>
#include <string>

#include "platform/core/Math.h"

namespace ds::SyntheticInput {

// Key names, case-insensitive: Escape, Enter, Space, Tab, Backspace, Back (the device's back key),
// F11, Up, Down, Left, Right, letters A-Z, digits 0-9; gamepad buttons PadA, PadB, PadX, PadY,
// PadBack, PadStart, PadUp, PadDown, PadLeft, PadRight.
bool IsKnownKey(const std::string& name);
// False (and nothing sent) for an unknown name.
bool Key(const std::string& name, bool down);

void MouseMove(Vec2 px);
void MouseButton(Vec2 px, bool down);  // the left button, with a move there first
void Finger(std::int64_t id, Vec2 px, int phase);  // phase: 0 down, 1 move, 2 up

}  // namespace ds::SyntheticInput
