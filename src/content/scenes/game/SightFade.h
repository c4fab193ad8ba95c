#pragma once
// Keeps the soldier in sight of the behind camera: zombies whose bodies stand between the camera
// and the soldier fade to glass, and come back once they are out of the way. Fading rather than
// pulling the camera in keeps the view steady while zombies crowd round the soldier's back. A
// blocker is a node with the blocker tag, found by its collider near the lines of sight.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace ds {

class MeshRenderer;
class Node;

class SightFade : public Component {
 public:
  std::string targetTag = "Player";
  std::string blockerTag = "enemy";
  // Heights on the soldier the camera must see (feet, chest, head).
  std::vector<float> sightHeights{0.3f, 1.0f, 1.6f};
  float fadedAlpha = 0.25f;
  float enterMargin = 0.1f;  // added to a body's radius to start fading it
  float leaveMargin = 0.35f; // ... and to keep it faded: the gap stops flicker at the edge
  float fadeRate = 10;       // per second, both ways

  void OnFrame() override;
  void OnHide() override { RestoreAll(); }
  void OnRemove() override { RestoreAll(); }

  // Whether a zombie is faded (or still fading back); for tests.
  bool IsFaded(const Node& blocker) const;
  // How close a blocker's body comes to the lines of sight, less its radius (< 0: it is in them).
  float SightGap(const Node& blocker, const Vec3& eye, const Vec3& target) const;

 private:
  struct Part {
    Weak<MeshRenderer> renderer;
    bool transparent = false;
    float alpha = 1;
  };
  struct Faded {
    Weak<Node> node;
    float alpha = 1;
    std::vector<Part> parts;      // every part seen while faded, to be put back
    std::vector<size_t> current;  // those below the zombie now, found when its tree changed
    uint32_t losses = ~0u, gains = ~0u;
  };
  std::vector<Node*> NearTheSight(const Vec3& eye, const Vec3& target) const;
  void Apply(Faded& f);
  void Restore(Faded& f);
  void RestoreAll();
  std::vector<Faded> faded_;
  Weak<Node> target_;
};

}  // namespace ds
