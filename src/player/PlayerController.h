#pragma once
// Moves the soldier's body, turns it in the third-person view, plays the walk or idle clip and
// lets the top-down camera drift with the movement.
#include <string>

#include "platform/core/Component.h"

namespace ds {

class PlayerController : public Component {
 public:
  Vec3 velocity{0};
  float velocityRotX = 0;  // third-person yaw in degrees, accumulated
  Weak<Node> character;    // the model with the clips "idle" and "walkAttack"
  Weak<Node> mainCamera;   // the top-down camera's node

  // What the model plays now (the clip player is told the same).
  std::string clip;
  float walkAttackSpeed = 1;

  void OnStart() override;
  void OnFixedStep() override;
  void Move(Vec3 v);
  void Rot(float velocityX, bool moveState);
  void LookAt(Vec3 lookPoint);

 private:
  void Play(const std::string& name);
  void MoveBody(Vec3 to);

 public:
  // Whether the soldier's body at `at` (its feet) would overlap the static world.
  bool Blocked(Vec3 at) const;

 private:
  static constexpr float kBodyHeight = 1.0f;  // the probe's centre above the feet
  static constexpr float kBodyRadius = 0.4f;
  static constexpr float kFallSpeed = 8.f;
  void SettleOnGround(float dt);
};

}  // namespace ds
