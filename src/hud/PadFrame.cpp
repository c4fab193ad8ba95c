/*
 * Both components turn the screen-pixel squares from PadSquare into canvas units by dividing by
 * the canvas scale, then write the result to their RectLayout. Place runs again every frame, so a
 * resized window is followed without any event.
 */
#include "hud/PadFrame.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "player/Controls.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectLayout.h"

namespace ds {

void PadFrame::Place() {
  auto* rt = node().Get<RectLayout>();
  Canvas* canvas = node().GetInParent<Canvas>();
  if (!rt || !canvas) return;
  const Vec2 screen = Input::ScreenSize();
  const Input::PadRect square = PadSquare(screen, rightSide ? 1 : 0);
  // A scale of zero or less is replaced by 1 to keep the divisions below finite.
  const float s = canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.f;
  // Anchored at the bottom-left corner, in canvas units.
  rt->anchorMin = rt->anchorMax = Vec2(0.f, 0.f);
  rt->pivot = Vec2(0.f, 0.f);
  rt->sizeDelta = (square.max - square.min) / s;
  rt->SetAnchoredPosition(square.min / s);
}

void PadSideButton::Place() {
  auto* rt = node().Get<RectLayout>();
  Canvas* canvas = node().GetInParent<Canvas>();
  if (!rt || !canvas) return;
  const Vec2 screen = Input::ScreenSize();
  // The canvas's own rule, not its last layout: a hidden button is placed for the screen it will
  // be shown on.
  const Vec2 ref = canvas->referenceSize;
  // The smaller ratio makes the whole reference area fit: 1000 by 500 on a 2000 by 750 screen
  // gives 1.5. The 1e-3 floor avoids dividing by zero on an empty screen.
  const float s = ref.x > 0 && ref.y > 0 ? std::max(1e-3f, std::min(screen.x / ref.x, screen.y / ref.y)) : 1.f;
  const Input::PadRect move = PadSquare(screen, 0), aim = PadSquare(screen, 1);
  const Vec2 moveMax = move.max / s, aimMin = aim.min / s, aimMax = aim.max / s;
  const float step = size + spacing;
  Vec2 centre;
  // With the default sizes the space between the pads must be at least 136 units: the 104 button
  // and a gap of 16 on each side. Slot 0 is then centred 72 above the aim square's bottom edge and
  // slot 1 at 212.
  if (aimMin.x - gap - size >= moveMax.x + gap) {
    centre = {aimMin.x - gap - size * 0.5f, aimMin.y + size * 0.5f + 20 + slot * step};
  } else {
    // Above the pad, slot 0 lines up with the square's right edge and slot 1 sits one step further
    // left.
    centre = {aimMax.x - size * 0.5f - slot * step, aimMax.y + gap + size * 0.5f};
  }
  rt->anchorMin = rt->anchorMax = Vec2(0.f, 0.f);
  rt->pivot = Vec2(0.5f, 0.5f);
  rt->sizeDelta = Vec2(size);
  rt->SetAnchoredPosition(centre);
}

}  // namespace ds
