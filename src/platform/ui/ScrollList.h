#pragma once
// A vertical list clipped to its own rect: the node carries the RectMask and a raycast graphic,
// its child `content` holds the rows from its top down. A finger dragging on the list moves the
// rows; Scroll/ScrollTo move them from code (the up and down buttons).
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Controls.h"

namespace ds {

class ScrollList : public Component, public PointerHandler {
 public:
  Weak<Node> content;  // anchored at the top of the list; its y is the scroll offset

  // How far the rows reach below the list's top (canvas units).
  void SetContentHeight(float height);
  float contentHeight() const { return height_; }
  float ViewHeight() const;
  float MaxOffset() const;
  float offset() const { return offset_; }
  // 0 shows the first row at the top; clamped to [0, MaxOffset].
  void ScrollTo(float offset);
  void ScrollBy(float units) { ScrollTo(offset_ + units); }

  void OnPointerDown(const PointerEvent& e) override { lastY_ = e.canvasPosition.y; }
  void OnPointerDrag(const PointerEvent& e) override;

 private:
  float height_ = 0;
  float offset_ = 0;
  float lastY_ = 0;
};

}  // namespace ds
