#pragma once
// Process-wide choices the menu makes and the Game scene reads. They survive scene switches and
// return to their program-start values through ResetProcessState().
#include <array>
#include <string>

namespace ds {

struct MenuState {
  // The stage panel.
  static std::string stageData;  // "stage:f0:f4:count:width:depth:seed", "" when no level is picked
  static int stageSelect;        // 1 to 4; 0 before any selection
  static int selectLv;           // the chosen level minus 1, 0 to 13
  static int stageClear;         // 1 when the highest open level was cleared

  // The request board.
  static bool requestMode;
  static int requestNowNumber;                   // card 0 to 3
  static std::array<int, 4> requestClearState;   // 1 once a card's request was cleared

  // The main menu.
  static bool surivalMode;
  static int viewMode;   // 0 top-down, 1 behind the soldier
  static int nowScene;   // 1 Menu, 2 Game
  static int prestigeLv;
  static int fpqpf;      // kills since the menu last counted them
  static std::string tempCG;  // the reward code
  static int addzhdls;   // coins collected in this level
  static int addrhfem;   // gold won in this level

  // Whether the level keeps its key (true at program start).
  static bool chanceState;
};

}  // namespace ds
