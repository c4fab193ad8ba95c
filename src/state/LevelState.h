#pragma once
// Process-wide values of the level simulation that other parts read: the kills the menu turns
// into experience, and the request class the map generator draws its warehouse look from.
namespace ds {

struct LevelState {
  static int dieNum;       // zombies killed since the menu last counted them
  static int requestDiff;  // 0 easy, 1 normal, 2 hard: the request play's class
};

}  // namespace ds
