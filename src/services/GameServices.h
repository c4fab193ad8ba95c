#pragma once
// Connects the game to the online game services: signs the player in when created, opens the
// achievement and leaderboard views on request, and reports scores, times and achievements.
// The reports are process-wide calls, so the level end and the menu can make them without a
// reference; they are dropped until a sign-in was started.
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace ds {

class GameServices : public Component {
 public:
  // A sign-in was started in this process (not whether it succeeded). Never cleared.
  static bool loginCheck;

  void OnCreate() override;

  static void LogIn();
  static void LogOut();
  // No sign-in yet: start one and show nothing. Otherwise 1 opens achievements, 0 leaderboards.
  static void LogInCheck(int type);

  static void AddScore(int score);
  static void AddSurvivalTime(int time);
  static void AddBestTime(int time);
  static void AddAchivement(int mode, const std::string& id, const std::string& data);

  // Unlock every kill, score or prestige achievement whose threshold `value` has reached.
  static void CheckKillAchievements(long long killTotal);
  static void CheckScoreAchievements(long long scoreTotal);
  static void CheckPrestigeAchievements(int prestigeLevel);  // levels completed so far

  // What the two views list, from what the services keep (the UI draws these as panels).
  struct ViewRow {
    std::string id;
    std::string title;  // in the language of korState
    bool reached = false;  // a leaderboard with a value, an unlocked achievement
    long long value = 0;   // the leaderboard's best
  };
  static std::vector<ViewRow> LeaderboardRows();
  static std::vector<ViewRow> AchievementRows();
};

// The menu control that asks for one of the two views.
class ServicesMenu : public Component {
 public:
  void menu(int type);
};

}  // namespace ds
