#pragma once
// Starting the Game scene straight from the command line: the process-wide choice set as the
// menu would set it, and the level's state for the run report.
#include <string>

namespace ds {

class Engine;

// "stage:S:L", "request:N" (card 0 to 3) or "survival"; the player's level comes from the profile.
// False with a message for anything else
// or for a missing or broken level file. A request with no stored record gets a stand-in one.
bool PrepareDirectPlay(const std::string& choice, int viewMode, std::string* error);

struct LevelReport {
  std::string mode;    // "stage", "request" or "survival"
  std::string result;  // "cleared", "failed" or "running"
  int score = 0;
  int kills = 0;
  int spawned = 0;
  int alive = 0;
  float playerHealth = 0;
  float playerFullHealth = 0;
  int relocated = 0;  // stuck zombies put back near the soldier
  int coins = 0;
  double playTime = 0;
};
LevelReport CurrentLevelReport(Engine& engine);
// The report's fields as JSON members ("\"mode\":\"stage\",...") for the run's closing line.
std::string LevelReportJson(const LevelReport& r);

}  // namespace ds
