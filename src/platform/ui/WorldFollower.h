#pragma once
// Keeps a UI element over a point of the 3D world (a zombie's health bar). The camera math is the
// renderer's: it installs the projection; a follower may carry its own (tests).
#include <functional>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace ds {

class Node;

// World point → screen pixels (origin bottom-left); empty when the point is behind the camera.
using WorldToScreenFn = std::function<std::optional<Vec2>(const Vec3& world)>;

namespace ui {
void SetWorldToScreen(WorldToScreenFn fn);
const WorldToScreenFn& WorldToScreen();
}  // namespace ui

class WorldFollower : public Component {
 public:
  Weak<Node> target;
  Vec3 worldOffset{0, 2, 0};
  Vec2 screenOffset{0};      // canvas units
  WorldToScreenFn projection;  // empty: the installed one
  bool hideWhenBehind = true;

  void OnFrame() override { Follow(); }
  // Places the element now; false when there is no target, projection or canvas, or the point is behind.
  bool Follow();
  bool visibleOnScreen() const { return visible_; }

 private:
  bool visible_ = false;
};

}  // namespace ds
