#pragma once
// Everything in a level that has health and can die: the player, zombies, bosses.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace ds {

class IDamageable {
 public:
  virtual ~IDamageable() = default;
  virtual void TakeHit(float damage, Vec3 hitPoint, Vec3 hitDirection) = 0;
  virtual void TakeDamage(float damage) = 0;
};

class LivingEntity : public Component, public IDamageable {
 public:
  float startingHealth = 10;
  float health = 0;
  Event<> OnDeath;
  // Key of the stored health bonus points the player's start-up reads.
  std::string healthBonusKey;

  void OnStart() override { StartUp(); }
  virtual void StartUp();
  // The health StartUp gives: the starting health, for the player plus the level and the stored
  // bonus.
  float FullHealth();
  void TakeHit(float damage, Vec3 hitPoint, Vec3 hitDirection) override;
  void TakeDamage(float damage) override;
  virtual void Die();

  bool IsDead() const { return dead; }

  static constexpr float kRemoveDelay = 3.f;

 protected:
  bool dead = false;
};

}  // namespace ds
