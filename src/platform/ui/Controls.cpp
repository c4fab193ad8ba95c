/*
 * Turns pointer events into shading, values and calls to handlers. A button shades its graphic on
 * the press and clicks on a release over it, a slider follows the finger from the press on, and a
 * switch moves its child parts to match its state. Sliders and switches store and show a new state
 * before they notify, first through the std::function, then through the named operation, so a
 * handler reads the new state.
 */
#include "platform/ui/Controls.h"

#include <cmath>

#include "platform/core/Node.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectLayout.h"

namespace ds {

void OpBinding::Call(const Arg& arg) const {
  if (Node* n = target.Get(); n && !op.empty()) n->Send(op, arg);
}

// ---- Button ----

void Button::SetShade(bool down) {
  Graphic* g = node().Get<Graphic>();
  if (!g) return;
  // Compares with the old pressed_, so callers change that flag only afterwards; a second press in
  // a row thus cannot save the darkened colour as the rest colour.
  if (down && !pressed_) {
    restColor_ = g->color;
    g->color = Vec4(Vec3(restColor_) * pressedShade, restColor_.a);
  } else if (!down && pressed_) {
    g->color = restColor_;
  }
}

void Button::OnPointerDown(const PointerEvent&) {
  SetShade(true);
  pressed_ = true;
}

void Button::OnPointerUp(const PointerEvent&, bool over) {
  SetShade(false);
  pressed_ = false;
  if (over) Click();
}

// Ends a press without a click when the button is hidden under the finger.
void Button::OnHide() {
  SetShade(false);
  pressed_ = false;
}

void Button::Click() {
  if (!interactable || !enabled()) return;
  // Copied first, so the binding gets the same mode even if onClick changes it.
  const int m = mode;
  if (onClick) onClick(m);
  binding.Call(Arg(m));
}

// ---- Slider ----

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // Also works for a reversed range: from 10 to 0, the value 7.5 gives 0.25.
  return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetValue(float v, bool notify) {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // NaN would pass through the clamp, so it becomes the low end.
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  const bool changed = v != value_;
  value_ = v;
  UpdateVisuals();
  if (changed && notify) {
    if (onValueChanged) onValueChanged(value_);
    binding.Call(Arg(value_));
  }
}

void Slider::DragTo(const PointerEvent& e) {
  auto* rt = node().Get<RectLayout>();
  if (!rt || !rt->laidOut) return;
  const UiRect& r = rt->canvasRect;
  const float width = r.Size().x;
  if (width <= 0) return;
  // On a rect from x 100 to 300, a finger at 150 gives 0.25, which is 2.5 in a range of 0 to 10.
  const float t = Clamp01((e.canvasPosition.x - r.min.x) / width);
  SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  if (Node* fill = node().FindChild("Fill"))
    if (auto* rt = fill->Get<RectLayout>()) {
      rt->anchorMin.x = 0;
      rt->anchorMax.x = t;
    }
  if (Node* handle = node().FindChild("Handle"))
    if (auto* rt = handle->Get<RectLayout>()) rt->anchorMin.x = rt->anchorMax.x = t;
}

// ---- Switch ----

void Switch::SetIsOn(bool on, bool notify) {
  const bool changed = on != on_;
  on_ = on;
  UpdateVisuals();
  if (changed && notify) {
    if (onValueChanged) onValueChanged(on_);
    binding.Call(Arg(on_ ? 1 : 0));
  }
}

void Switch::UpdateVisuals() {
  if (Node* check = node().FindChild("Checkmark")) check->SetShown(on_);
  if (Node* knob = node().FindChild("Knob"))
    if (auto* rt = knob->Get<RectLayout>()) {
      rt->anchorMin.x = rt->anchorMax.x = on_ ? 1.f : 0.f;
      rt->pivot.x = on_ ? 1.f : 0.f;
      // The same inset from whichever end it rests at, so it stays on the track.
      const float inset = std::abs(rt->anchoredPosition().x);
      rt->SetAnchoredPosition({on_ ? -inset : inset, rt->anchoredPosition().y});
    }
}

// ---- PointerTarget ----

void PointerTarget::OnPointerDown(const PointerEvent& e) {
  held_ = true;
  if (onDown) onDown(e);
  down.Call({});
}

void PointerTarget::OnPointerDrag(const PointerEvent& e) {
  if (onDrag) onDrag(e);
  drag.Call({});
}

void PointerTarget::OnPointerUp(const PointerEvent& e, bool) {
  held_ = false;
  if (onUp) onUp(e);
  up.Call({});
}

}  // namespace ds
