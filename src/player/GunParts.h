#pragma once
// The small visual parts of a gun template: the muzzle flash, the ejected shell, the laser
// sight's beam and short sprite sequences.
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace ds {

class MeshRenderer;

class MuzzleFlash : public Component {
 public:
  Weak<Node> flashHolder;
  std::vector<std::string> flashSprites;  // texture names
  std::vector<Weak<MeshRenderer>> spriteRenderers;
  float flashTime = 0.05f;

  void OnCreate() override;
  void OnStart() override;
  void Activate();
  void DeActivate();
};

class BulletSprite : public Component {
 public:
  std::vector<Weak<Node>> trailSprites;  // shown one after another
  float speed = 0.03f;                    // seconds per image

  void OnStart() override;

 private:
  Routine Disapeer();
};

}  // namespace ds
