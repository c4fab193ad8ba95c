#pragma once
// Touches and the back key, sampled once per frame. Pixel positions, origin bottom-left.
// Backends (SDL fingers, the mouse as touch 0, the desktop pad mapping, tests) feed the state;
// the game reads it.
#include <functional>
#include <vector>

#include "platform/core/Math.h"

namespace ds {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0};
  Vec2 deltaPosition{0};
  TouchPhase phase = TouchPhase::Began;
  // The pad a desktop device's virtual touch drives (0 move, 1 aim); -1 for a real touch, which
  // drives the pad it went down on.
  int pad = -1;
  // On the mouse's virtual aim touch: the pointer's offset from the aim origin (pixels), which the
  // behind view aims by; zero on every other touch.
  Vec2 pointerAim{0};
};

namespace Input {

int TouchCount();
const Touch& GetTouch(int index);
const std::vector<Touch>& Touches();
bool BackPressed();          // the back key went down this frame
bool BackHeld();
// The interface keys of this frame: Submit (Enter, the gamepad's A) went down, and the direction
// keys that went down (arrows, WASD, the d-pad; zero when none), which move the focus.
bool SubmitPressed();
Vec2 NavPressed();
Vec2 ScreenSize();           // pixels

// ---- backends ----
void SetTouches(std::vector<Touch> touches);
void SetBack(bool pressedThisFrame, bool held);
void SetInterfaceKeys(bool submitPressed, Vec2 navPressed);
void SetScreenSize(Vec2 pixels);
void Clear();

// ---- where the on-screen pads are, for the desktop mapping ----
// The pads' owner publishes their centres and knob radii (pixels, origin bottom-left) while they
// exist; the desktop mapping then places its virtual touches on them.
struct PadRect {
  Vec2 min{0};
  Vec2 max{0};
  Vec2 Center() const { return (min + max) * 0.5f; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};
struct PadLayout {
  PadRect move;
  PadRect aim;
};
void SetPads(const PadLayout& pads);
void ClearPads();
const PadLayout* Pads();  // null while no pads are on screen

// Where the soldier is on screen (the mouse aims along the direction from it). Unset, the
// screen's centre is used.
void SetAimOrigin(std::function<Vec2()> origin);
Vec2 AimOrigin();

// Whether a pointer at this pixel lies on an interface control (a button); a mouse press there
// stays a plain touch instead of becoming the aim pad's trigger. Unset: never.
void SetUiHitTest(std::function<bool(Vec2)> hit);
bool PointerOverUi(Vec2 pixel);

}  // namespace Input
}  // namespace ds
