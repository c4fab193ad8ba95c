/*
 * Health is filled at start-up, and both kinds of damage end in TakeDamage, which calls the
 * virtual Die once. The node outlives its death by kRemoveDelay, 3 seconds, with its collider off.
 */
#include "level/LivingEntity.h"

#include "persistence/StoredKeys.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/store/PrefStore.h"
#include "state/PlayerState.h"

namespace ds {

void LivingEntity::StartUp() { health = FullHealth(); }

float LivingEntity::FullHealth() {
  if (node().tag != "Player") return startingHealth;
  const std::string& key = healthBonusKey.empty() ? std::string(keys::kHealthBonusPoints) : healthBonusKey;
  // A starting health of 10 at level 5 with 40 bonus points gives 10 + 5 + 2 = 17.
  return (startingHealth + static_cast<float>(PlayerState::playerLvStatic)) +
         static_cast<float>(Prefs().GetInt(key, 0)) * 0.05f;
}

void LivingEntity::TakeHit(float damage, Vec3 /*hitPoint*/, Vec3 /*hitDirection*/) { TakeDamage(damage); }

void LivingEntity::TakeDamage(float damage) {
  health -= damage;
  // Hits after death still lower health, but the dead flag keeps Die from running twice.
  if (health <= 0 && !dead) Die();
}

void LivingEntity::Die() {
  // Set before the event is raised, so a subscriber that deals damage cannot enter Die again.
  dead = true;
  OnDeath.Raise();
  if (auto* collider = node().Get<Collider>()) collider->SetEnabled(false);
  scene().Remove(&node(), kRemoveDelay);
}

}  // namespace ds
