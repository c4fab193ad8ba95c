/*
 * Looks up a control by shown text or by path, makes sure a pointer at its centre would reach it,
 * and only then sends device events to that pixel. Both lookups end in a Target that holds either
 * a pressable control or the reason against it, and the press methods pass that reason on. A true
 * result means the events were sent, not that the control has already reacted, since a later frame
 * takes them. The raw mouse, finger and key methods skip the check.
 */
#include "app/InputDriver.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/DesktopInput.h"
#include "platform/input/SyntheticEvents.h"
#include "platform/core/Strings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"

namespace ds {
namespace {

// The button, switch or slider on this node or the nearest one above it (the pads' raw pointer
// targets are not controls to press).
PointerHandler* ControlOf(Node& n) {
  // On a node with several of these, a button goes before a switch and a switch before a slider.
  if (auto* b = n.Get<Button>()) return b;
  if (auto* s = n.Get<Switch>()) return s;
  if (auto* s = n.Get<Slider>()) return s;
  return nullptr;
}
// A caption often sits on a child of its button, so the climb starts at the node itself and ends
// at the nearest control, or null past the root.
Node* ControlAround(Node* n) {
  for (; n; n = n->Parent())
    if (ControlOf(*n)) return n;
  return nullptr;
}

}  // namespace

// The tests form a chain in which the first failure gives the reason, and each later one relies on
// those before it: the canvas is known to exist before its rectangle is asked for. A null control
// is allowed and gets a reason without a path.
InputDriver::Target InputDriver::Check(Node* control) const {
  Target t;
  t.control = control;
  if (!control) {
    t.problem = "is not a button, switch or slider";
    return t;
  }
  const std::string path = ui::PathOf(*control);
  // Not null here: both lookups pass nodes from ControlAround, which returns a node only if
  // ControlOf finds something on it.
  PointerHandler* handler = ControlOf(*control);
  Canvas* canvas = control->GetInParent<Canvas>();
  if (!control->IsShown()) {
    t.problem = path + " is hidden";
  } else if (!handler->AcceptsPointer()) {
    t.problem = path + " does not take presses now";
  } else if (!canvas) {
    t.problem = path + " is not on a canvas";
  } else {
    const UiRect r = canvas->ScreenRect(*control);
    t.center = r.Center();
    if (r.Size().x <= 0 || r.Size().y <= 0) {
      t.problem = path + " has no size on screen";
    } else if (canvas->HandlerAt(t.center) != handler) {
      // The node on top is looked up just to name it; if nothing is hit there, the message ends at
      // "is covered".
      Node* over = canvas->HitTest(t.center);
      t.problem = path + " is covered" + (over ? " by " + ui::PathOf(*over) : std::string());
    } else {
      // The control is reachable within its own canvas, so now the others are tried: an
      // interactive canvas with a higher sort order that is hit at the same point blocks the
      // press. An equal order does not count as above, and of several blockers the last one listed
      // is named.
      for (Canvas* other : control->scene().FindAllListed<Canvas>())
        if (other != canvas && other->interactive && other->sortOrder > canvas->sortOrder && other->HitTest(t.center))
          t.problem = path + " is covered by the canvas " + ui::PathOf(other->node());
    }
  }
  return t;
}

// With two shown "OK" captions, one covered and one free, the free one is returned wherever it
// stands in the tree. The covered one's reason comes back only when no match can be pressed.
// Letter case and inner spaces must match exactly.
InputDriver::Target InputDriver::FindByText(const std::string& wanted) const {
  Scene* scene = engine_.ActiveScene();
  const std::string text = Trim(wanted);
  Target pressable, problem;
  bool anyPressable = false, anyShown = false;
  // Later in the tree draws on top: the last pressable match wins; else the last one says why.
  if (scene && !text.empty())
    for (auto& root : scene->Roots())
      root->ForEachDescendant([&](Node& n) {
        if (!n.IsShown()) return;
        for (Text* t : n.GetAll<Text>()) {
          if (!t->enabled() || Trim(t->text) != text) continue;
          Node* control = ControlAround(&n);
          Target found = control ? Check(control) : Target{};
          // Check has no text to quote when there is no control, so the reason is written here
          // with the caption and its node.
          if (!control) found.problem = "'" + text + "' is on " + ui::PathOf(n) + ", which is not a button, switch or slider";
          if (found.ok()) {
            pressable = found;
            anyPressable = true;
          } else {
            problem = found;  // the topmost one's, as the player sees it
          }
          anyShown = true;
        }
      });
  if (anyPressable) return pressable;
  // A blank text or a missing scene also ends here, because the walk over the tree is then
  // skipped.
  if (!anyShown) problem.problem = "nothing on screen shows '" + text + "'";
  return problem;
}

InputDriver::Target InputDriver::FindByPath(const std::string& path) const {
  Scene* scene = engine_.ActiveScene();
  Node* n = scene ? scene->FindByPath(path) : nullptr;
  if (!n) {
    Target t;
    t.problem = "no node at " + path;
    return t;
  }
  // The path may lead to a caption inside a button: the target is then the button, and the press
  // goes to the button's centre, not the caption's.
  return Check(ControlAround(n));
}

bool InputDriver::Press(const std::string& text, std::string* why) {
  const Target t = FindByText(text);
  if (!t.ok()) {
    if (why) *why = t.problem;
    return false;
  }
  Click(t.center);
  return true;
}

bool InputDriver::PressPath(const std::string& path, std::string* why) {
  const Target t = FindByPath(path);
  if (!t.ok()) {
    if (why) *why = t.problem;
    return false;
  }
  Click(t.center);
  return true;
}

bool InputDriver::TapText(const std::string& text, std::string* why) {
  const Target t = FindByText(text);
  if (!t.ok()) {
    if (why) *why = t.problem;
    return false;
  }
  Tap(t.center);
  return true;
}

void InputDriver::Click(Vec2 px) {
  SyntheticInput::MouseButton(px, true);
  SyntheticInput::MouseButton(px, false);
}

void InputDriver::Tap(Vec2 px) {
  FingerDown(px);
  FingerUp(px);
}

void InputDriver::MouseMove(Vec2 px) { SyntheticInput::MouseMove(px); }
void InputDriver::MouseDown(Vec2 px) { SyntheticInput::MouseButton(px, true); }
void InputDriver::MouseUp(Vec2 px) { SyntheticInput::MouseButton(px, false); }

// Every touch gets a new id, 901 for the first, and the moves and the release reuse the latest
// one, so the driver follows one finger at a time. The last argument is the phase: 0 down, 1 move,
// 2 up.
void InputDriver::FingerDown(Vec2 px) { SyntheticInput::Finger(++finger_, px, 0); }
void InputDriver::FingerMove(Vec2 px) { SyntheticInput::Finger(finger_, px, 1); }
void InputDriver::FingerUp(Vec2 px) { SyntheticInput::Finger(finger_, px, 2); }

// If the name is refused on the way down, no release is sent.
bool InputDriver::Key(const std::string& name) { return KeyDown(name) && KeyUp(name); }
bool InputDriver::KeyDown(const std::string& name) { return SyntheticInput::Key(name, true); }
bool InputDriver::KeyUp(const std::string& name) { return SyntheticInput::Key(name, false); }
bool InputDriver::IsKey(const std::string& name) { return SyntheticInput::IsKnownKey(name); }

bool InputDriver::Busy() const { return DesktopInput::Pending() > 0; }

}  // namespace ds
