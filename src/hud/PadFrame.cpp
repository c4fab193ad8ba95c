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
  const float s = canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.f;
  // Anchored at the bottom-left corner, in canvas units.
  rt->anchorMin = rt->anchorMax = Vec2(0.f, 0.f);
  rt->pivot = Vec2(0.f, 0.f);
  rt->sizeDelta = (square.max - square.min) / s;
  rt->SetAnchoredPosition(square.min / s);
}

}  // namespace ds
