#include "platform/ui/WorldFollower.h"

#include "platform/core/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectLayout.h"

namespace ds {
namespace ui {
namespace {
// Installed by the renderer once per process; a platform service, not game state.
WorldToScreenFn& Installed() {
  static WorldToScreenFn fn;
  return fn;
}
}  // namespace
void SetWorldToScreen(WorldToScreenFn fn) { Installed() = std::move(fn); }
const WorldToScreenFn& WorldToScreen() { return Installed(); }
}  // namespace ui

bool WorldFollower::Follow() {
  visible_ = false;
  Node* t = target.Get();
  const WorldToScreenFn& project = projection ? projection : ui::WorldToScreen();
  Canvas* canvas = node().GetInParent<Canvas>();
  auto* rt = node().Get<RectLayout>();
  Node* parent = node().Parent();
  if (!t || !project || !canvas || !rt || !parent) return false;
  const std::optional<Vec2> px = project(t->Position() + worldOffset);
  if (!px) {
    if (hideWhenBehind) rt->alpha = 0;
    return false;
  }
  if (hideWhenBehind) rt->alpha = 1;
  // Into the parent's layout space, anchored at the parent's bottom-left corner.
  const Vec2 units = canvas->ScreenToCanvas(*px) + screenOffset;
  Vec2 local = units;
  UiRect parentRect{Vec2(0), canvas->canvasSize()};
  if (auto* prt = parent->Get<RectLayout>(); prt && prt->laidOut && parent != &canvas->node()) {
    local = prt->toCanvas.Inverse(units);
    parentRect = prt->localRect;
  }
  rt->anchorMin = rt->anchorMax = Vec2(0);
  rt->SetAnchoredPosition(local - parentRect.min);
  visible_ = true;
  return true;
}

}  // namespace ds
