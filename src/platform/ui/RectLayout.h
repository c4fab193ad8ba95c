#pragma once
// Layout data of a UI element. Positions are canvas units of the 1280×720 reference, y up, origin
// at the bottom-left, like touch positions. The anchored position and the scale live in the node's
// local position (x, y) and local scale (x, y), so code that moves or scales a UI node through the
// node's transform moves the element.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace ds {

struct UiRect {
  Vec2 min{0};
  Vec2 max{0};
  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Maps an element's own (unscaled) layout space to canvas units: canvas = offset + scale × local.
struct UiTransform {
  Vec2 offset{0};
  Vec2 scale{1};
  Vec2 Apply(Vec2 p) const { return offset + scale * p; }
  Vec2 Inverse(Vec2 p) const {
    return {scale.x != 0 ? (p.x - offset.x) / scale.x : 0.f, scale.y != 0 ? (p.y - offset.y) / scale.y : 0.f};
  }
};

class RectLayout final : public Component {
 public:
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 sizeDelta{100, 100};  // added to the anchors' span (the size when both anchors meet)
  float alpha = 1;           // multiplies down the hierarchy: panel fades
  // On: the layout passes over this element's hidden children and what is below them, and lays
  // each out as it is shown. For a holder of hundreds of mostly hidden elements (the zombies'
  // bars), whose rects are stale while hidden.
  bool hiddenChildrenWait = false;

  Vec2 anchoredPosition() const { return {node().localPosition.x, node().localPosition.y}; }
  void SetAnchoredPosition(Vec2 p) {
    node().localPosition.x = p.x;
    node().localPosition.y = p.y;
  }
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Fills the parent: anchors at the corners, no size change.
  void Stretch() {
    anchorMin = Vec2(0);
    anchorMax = Vec2(1);
    sizeDelta = Vec2(0);
    pivot = Vec2(0.5f);
    SetAnchoredPosition(Vec2(0));
  }

  void OnShow() override;
  void OnHide() override;
  void OnRemove() override;

  // For a holder whose hidden children wait: its shown children, kept from one layout to the
  // next, so that the hidden hundreds are not read each frame. Looked over again when a child's
  // layout is shown, hidden or removed, or a child comes or goes. Null while a child has no
  // layout of its own (nothing tells when such a child is shown): then every child is looked at.
  const std::vector<Node*>* ShownChildren();

  // ---- results of the last layout ----
  UiRect localRect;      // in the parent's layout space, before this element's own scale
  UiRect canvasRect;     // on the canvas, after every scale up the hierarchy
  UiTransform toCanvas;  // this element's layout space (children's parent space) to canvas units
  float canvasAlpha = 1;
  bool laidOut = false;

 private:
  // The parent's layout when it is a holder whose hidden children wait (told when this element
  // is shown, hidden or removed), else null.
  RectLayout* Holder() const;
  std::vector<Node*> shownChildren_;
  size_t childrenSeen_ = 0;
  bool shownStale_ = true;
  bool untracked_ = false;
};

}  // namespace ds
