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

class Shell : public Component {
 public:
  float forceMin = 40;
  float forceMax = 70;
  float lifeTime = 2;
  float fadeTime = 2;

  void OnStart() override;

 private:
  Routine Fade();
};

// Stretches the laser sight's beam to the first zombie or obstacle ahead.
class LaserDot : public Component {
 public:
  Vec3 defScale{1};
  static constexpr float kReach = 1000;  // "no limit" for a warehouse

  void OnStart() override;
  void OnFixedStep() override;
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
