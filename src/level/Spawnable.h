#pragma once
// What the spawner sets on every zombie and boss it makes, and the process-wide kill event the
// score keeper listens to. The zombie and boss components implement Spawnable and raise
// OnDeathStatic once per lethal hit on a zombie.
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace ds {

class Spawnable {
 public:
  virtual ~Spawnable() = default;
  virtual void SetCharacteristics(float moveSpeed, int hitsToKillPlayer, float health, Vec4 skinColor) = 0;
  // The bite damage; the spawner's difficulty rules rewrite it before the zombie starts.
  virtual float GetDamage() const = 0;
  virtual void SetDamage(float damage) = 0;
};

struct EnemyEvents {
  static Event<> OnDeathStatic;  // a zombie was killed (process-wide: subscribers must own their token)
};

}  // namespace ds
