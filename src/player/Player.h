#pragma once
// The soldier: a living entity on the node tagged "Player".
#include "level/LivingEntity.h"
#include "player/PlayerState.h"

namespace ds {

class Player : public LivingEntity {
 public:
  // Process-wide values other folders read.
  static int& playerLvStatic;          // the player level (kept in PlayerState for LivingEntity)
  static float attackValueStatic;      // flat bonus on every bullet's damage
  static float defenseValueStatic;     // the menu's defence figure
  static float addDefenseValueStatic;  // the head accessory's factor
  static int getDoubleBag;             // 2 with the bag accessory: grenades, kits, magazines

  float moveSpeed = 5;
};

}  // namespace ds
