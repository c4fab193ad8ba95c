#pragma once
// Controls a pointer can work: buttons, sliders, switches, and plain pointer targets (the
// on-screen pads). A canvas routes each finger's down, drag and up to the topmost element under it
// that has a raycast graphic, then to the nearest control on that node or above it.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace ds {

class Node;

struct PointerEvent {
  int fingerId = 0;
  Vec2 screenPosition{0};  // pixels, origin bottom-left
  Vec2 canvasPosition{0};  // canvas units
  Vec2 delta{0};           // pixels moved since the last event
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual bool AcceptsPointer() const { return true; }
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerDrag(const PointerEvent&) {}
  // `over`: the finger came up over the element it went down on.
  virtual void OnPointerUp(const PointerEvent&, bool /*over*/) {}
};

// An operation on another node, by name: the scene's way of wiring a control to its handler.
struct OpBinding {
  Weak<Node> target;
  std::string op;
  explicit operator bool() const { return static_cast<bool>(target) && !op.empty(); }
  void Call(const Arg& arg) const;
};

// A click calls the bound operation with `mode` (0 open, 1 confirm, 2 cancel and the like).
class Button : public Component, public PointerHandler {
 public:
  int mode = 0;
  bool interactable = true;
  OpBinding binding;
  std::function<void(int mode)> onClick;
  float pressedShade = 0.8f;  // the graphic darkens while held

  void Bind(Node* target, std::string op, int buttonMode) {
    binding = {target, std::move(op)};
    mode = buttonMode;
  }
  void Click();  // as a finger lifted over it would
  bool pressed() const { return pressed_; }

  bool AcceptsPointer() const override { return interactable && enabled(); }
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&, bool over) override;
  void OnHide() override;

 private:
  void SetShade(bool down);
  bool pressed_ = false;
  Vec4 restColor_{1};
};

// A horizontal slider; children "Fill" (its right anchor follows the value) and "Handle".
class Slider : public Component, public PointerHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  OpBinding binding;  // called with the new value (float)
  std::function<void(float)> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v, bool notify = true);
  float normalizedValue() const;

  bool AcceptsPointer() const override { return interactable && enabled(); }
  void OnPointerDown(const PointerEvent& e) override { DragTo(e); }
  void OnPointerDrag(const PointerEvent& e) override { DragTo(e); }
  void OnStart() override { UpdateVisuals(); }

 private:
  void DragTo(const PointerEvent& e);
  void UpdateVisuals();
  float value_ = 0;
};

// An on/off switch; a click flips it. Child "Checkmark" is shown while on, and a child "Knob"
// slides to the right end.
class Switch : public Component, public PointerHandler {
 public:
  bool interactable = true;
  OpBinding binding;  // called with 1 (on) or 0 (off)
  std::function<void(bool)> onValueChanged;

  bool isOn() const { return on_; }
  void SetIsOn(bool on, bool notify = true);
  void Toggle() { SetIsOn(!on_); }

  bool AcceptsPointer() const override { return interactable && enabled(); }
  void OnPointerUp(const PointerEvent&, bool over) override {
    if (over) Toggle();
  }
  void OnStart() override { UpdateVisuals(); }

 private:
  void UpdateVisuals();
  bool on_ = false;
};

// Raw down, drag and up of the finger that pressed it: the pads' hook.
class PointerTarget : public Component, public PointerHandler {
 public:
  std::function<void(const PointerEvent&)> onDown, onDrag, onUp;
  OpBinding down, drag, up;  // operations by name, called with no argument

  bool held() const { return held_; }
  bool AcceptsPointer() const override { return enabled(); }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e, bool over) override;

 private:
  bool held_ = false;
};

}  // namespace ds
