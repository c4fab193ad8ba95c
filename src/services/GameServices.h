#pragma once
// Connects the game to the online game services: signs the player in when created, opens the
// achievement and leaderboard views on request, and reports scores, times and achievements.
// The reports are process-wide calls, so the level end and the menu can make them without a
// reference. A report the services have not taken (no sign-in yet, a failed one, a refused
// report) is kept in the profile and sent once a sign-in succeeds.
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace ds {

class GameServices : public Component {
 public:
  // A sign-in was started in this process (not whether it succeeded). Never cleared.
  static bool loginCheck;
  // Reports kept for later, in the profile: the best value per leaderboard, and the ids of
  // achievements to unlock (comma-separated).
  static constexpr const char* kPendingScorePrefix = "services.pending.board.";
  static constexpr const char* kPendingAchievementsKey = "services.pending.achievements";

  Weak<Node> notice;  // the scene's notice banner: sign-in trouble is shown there

  void OnCreate() override;
  void OnRemove() override;

  static void LogIn();
  static void LogOut();
  // No sign-in yet: start one and show nothing. Signed in: 1 opens achievements, 0 leaderboards.
  // A sign-in that failed is tried again, and the view opens once it succeeds.
  static void LogInCheck(int type);

  static void AddScore(int score);
  static void AddSurvivalTime(int time);
  static void AddBestTime(int time);
  static void AddAchivement(int mode, const std::string& id, const std::string& data);

  // Unlock every kill, score or prestige achievement whose threshold `value` has reached.
  static void CheckKillAchievements(long long killTotal);
  static void CheckScoreAchievements(long long scoreTotal);
  static void CheckPrestigeAchievements(int prestigeLevel);  // levels completed so far

  // Reports waiting for the services (leaderboards with a kept value + achievements).
  static int PendingReports();

  // What the two views list, from what the services keep (the UI draws these as panels).
  struct ViewRow {
    std::string id;
    std::string title;  // in the language of korState
    bool reached = false;  // a leaderboard with a value, an unlocked achievement
    long long value = 0;   // the leaderboard's best
    std::string shown;     // the value as the view shows it ("-" without one; times as h:mm:ss)
  };
  static std::vector<ViewRow> LeaderboardRows();
  static std::vector<ViewRow> AchievementRows();

 private:
  static void SignIn(int viewAfter);
  static void OnSignedIn(bool ok, int viewAfter);
  static void OpenView(int type);
  static void Notify(const char* en, const char* ko);
};

// The menu control that asks for one of the two views.
class ServicesMenu : public Component {
 public:
  void OnCreate() override;
  void menu(int type);
};

}  // namespace ds
