#pragma once
// Process-wide player values that cross scenes: the menu sets them from the profile, the mounted
// items adjust them at level start, and health, damage, the spawner and the difficulty read them.
namespace ds {

struct PlayerState {
  static int playerLvStatic;           // the player level
  static float attackValueStatic;      // flat bonus on every bullet's damage
  static float defenseValueStatic;     // the menu's defence figure
  static float addDefenseValueStatic;  // the head accessory's factor
  static int getDoubleBag;             // 2 with the bag accessory: grenades, kits, magazines
};

}  // namespace ds
