#pragma once
// A stand-in zombie until the real one lands: a living entity on a capsule that walks to the
// player on the nav mesh and bites when close. Also the stand-in boss (flagged), which reports
// its own death to the spawner.
#include "level/LivingEntity.h"
#include "level/Spawnable.h"
#include "platform/core/Object.h"

namespace ds {

class Engine;
class NavAgent;
class Spawner;

class PlaceholderZombie : public LivingEntity, public Spawnable {
 public:
  float damage = 1;
  float moveSpeed = 1.2f;
  bool isBoss = false;
  float biteRange = 1.1f;
  float biteInterval = 1;
  float retargetInterval = 0.5f;  // re-planning every step costs three times as much

  void SetCharacteristics(float speed, int hitsToKillPlayer, float health, Vec4 skinColor) override;
  float GetDamage() const override { return damage; }
  void SetDamage(float d) override { damage = d; }

  void StartUp() override;
  void TakeHit(float damage, Vec3 hitPoint, Vec3 hitDirection) override;
  void Die() override;
  void OnFixedStep() override;

 private:
  Weak<Node> target_;
  Weak<LivingEntity> targetEntity_;
  double nextRetarget_ = 0;
  double nextBite_ = 0;
};

// Registers "Zombie" and the four stand-in bosses "Boss1".."Boss4".
void RegisterPlaceholderZombies(Engine& engine);

}  // namespace ds
