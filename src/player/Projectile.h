#pragma once
// One bullet or rocket: flies straight, finds hits by a ray over each physics step, damages what
// it hits and leaves a spark; with the rocket launcher in use every hit explodes. `Grenade` is the
// thrown hand grenade; `Effects` a small timed effect (the zombie freeze's).
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Template.h"

namespace ds {

class Collider;
class Light;
class Player;

class Projectile : public Component {
 public:
  std::uint32_t collisioMask = 0xffffffffu;
  float speed = 10;
  float damage = 1;
  float skinWidth = 0.1f;
  Template bulletTrail;  // the hit spark; its first child carries the tinted sprite
  float pointRate = 0;
  Weak<Player> player;
  Weak<Light> light;
  Template explosionEffect;
  Vec3 cameraPos{0};

  static constexpr float kExplosionRadius = 5;

  void OnStart() override;
  void OnFixedStep() override;
  void SetSpeed(float newSpeed);
  bool HasHit() const { return hit_; }

 private:
  void CheckCollisions(float moveDistance);
  void OnHitObject(Collider& c, Vec3 hitPoint);
  void Explosion();
  bool hit_ = false;
};

class Grenade : public Component {
 public:
  Template explosionEffect;
  Weak<Light> light;
  Weak<Player> player;

  static constexpr float kRadius = 4;
  static constexpr float kFuse = 3;

  void OnCreate() override;
  void OnStart() override;
  void ThrowGrenade();

 private:
  Routine Explosion();
};

class Effects : public Component {
 public:
  void Delay(int t);
  void StartDis(float t) { StartRoutine(Dis(t)); }

 private:
  Routine Dis(float t);
};

}  // namespace ds
