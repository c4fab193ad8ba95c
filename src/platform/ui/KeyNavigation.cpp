#include "platform/ui/KeyNavigation.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"

namespace ds::ui {

bool InterfaceHasTheKeys(Scene& scene) {
  const Input::PadLayout* pads = Input::Pads();
  if (!pads) return true;
  // A panel over the move pad (the pause window, the end screen's dimming) takes the keys.
  const Vec2 p = pads->move.Center();
  for (Canvas* c : CanvasesByOrder(scene, true)) {
    if (!c->interactive || !c->HitTest(p)) continue;
    return !dynamic_cast<PointerTarget*>(c->HandlerAt(p));
  }
  return false;
}

void ApplyInterfaceKeys(Scene& scene) {
  const bool submit = Input::SubmitPressed();
  const Vec2 nav = Input::NavPressed();
  if ((!submit && nav == Vec2(0)) || !InterfaceHasTheKeys(scene)) return;
  if (nav != Vec2(0)) MoveFocus(scene, nav);
  if (submit && !SubmitFocus(scene) && MoveFocus(scene, Vec2(0))) SubmitFocus(scene);
}

namespace {
class KeyNavigation : public EngineSystem {
 public:
  KeyNavigation() { order = -50; }  // after the input's sampling (-100), before the game reads it
  void FrameStart(Scene& scene, Time&) override { ApplyInterfaceKeys(scene); }
};
}  // namespace

void InstallKeyNavigation(Engine& engine) {
  static KeyNavigation system;  // stateless: one serves every engine
  engine.RemoveSystem(&system);
  engine.AddSystem(&system);
}

}  // namespace ds::ui
