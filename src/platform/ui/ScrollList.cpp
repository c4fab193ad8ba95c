/*
 * Scrolls a list by moving its content node up; dragging, code and a new content height all end in
 * ScrollTo, which clamps the offset and writes it to the node.
 */
#include "platform/ui/ScrollList.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/ui/RectLayout.h"

namespace ds {

float ScrollList::ViewHeight() const {
  const RectLayout* r = node().Get<RectLayout>();
  if (!r) return 0;
  return r->laidOut ? r->localRect.Size().y : r->sizeDelta.y;
}

float ScrollList::MaxOffset() const { return std::max(0.f, height_ - ViewHeight()); }

void ScrollList::SetContentHeight(float height) {
  height_ = std::max(0.f, height);
  // Clamped again: at offset 300, a maximum that falls to 120 moves the rows to 120.
  ScrollTo(offset_);
}

void ScrollList::ScrollTo(float offset) {
  offset_ = std::clamp(offset, 0.f, MaxOffset());
  if (Node* c = content.Get()) c->localPosition.y = offset_;
}

void ScrollList::OnPointerDrag(const PointerEvent& e) {
  // Dragging up brings the lower rows into view.
  ScrollBy(e.canvasPosition.y - lastY_);
  lastY_ = e.canvasPosition.y;
}

}  // namespace ds
