#pragma once
// Process-wide player values that cross scenes (set in the menu, read in a level).
namespace ds {

struct PlayerState {
  static int playerLvStatic;
};

}  // namespace ds
