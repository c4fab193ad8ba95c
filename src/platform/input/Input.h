#pragma once
// Touches and the back key, sampled once per frame. Pixel positions, origin bottom-left.
// Backends (SDL fingers, the mouse as touch 0, the desktop pad mapping, tests) feed the state;
// the game reads it.
#include <vector>

#include "platform/core/Math.h"

namespace ds {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0};
  Vec2 deltaPosition{0};
  TouchPhase phase = TouchPhase::Began;
};

namespace Input {

int TouchCount();
const Touch& GetTouch(int index);
const std::vector<Touch>& Touches();
bool BackPressed();          // the back key went down this frame
bool BackHeld();
Vec2 ScreenSize();           // pixels

// ---- backends ----
void SetTouches(std::vector<Touch> touches);
void SetBack(bool pressedThisFrame, bool held);
void SetScreenSize(Vec2 pixels);
void Clear();

}  // namespace Input
}  // namespace ds
