#pragma once
// One bullet or rocket: flies straight, finds hits by a ray over each physics step, damages what
// it hits and leaves a spark; with the rocket launcher in use every hit explodes.
#include "platform/core/Component.h"

namespace ds {

class Projectile : public Component {
 public:
  float speed = 10;
  float damage = 1;
  float skinWidth = 0.1f;
  float pointRate = 0;

  void OnCreate() override;
  void SetSpeed(float newSpeed);
};

}  // namespace ds
