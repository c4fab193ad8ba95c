#include "hud/PadFrame.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectLayout.h"

namespace ds {

void PadFrame::Place() {
  auto* rt = node().Get<RectLayout>();
  Canvas* canvas = node().GetInParent<Canvas>();
  if (!rt || !canvas) return;
  const Vec2 screen = Input::ScreenSize();
  const float side = std::max(minSidePx, screen.y * sideOfHeight);
  const float margin = screen.y * marginOfHeight;
  const float s = canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.f;
  rt->anchorMin = rt->anchorMax = Vec2(rightSide ? 1.f : 0.f, 0.f);
  rt->pivot = Vec2(rightSide ? 1.f : 0.f, 0.f);
  rt->sizeDelta = Vec2(side / s);
  rt->SetAnchoredPosition({(rightSide ? -margin : margin) / s, margin / s});
}

}  // namespace ds
