#pragma once
// The online game services stand-in: a local sign-in, leaderboards (best value per board) and
// achievements (progress per achievement) kept in the profile store, and the two views, which
// this layer only announces (ServicesViewOpened) for the UI to draw as panels.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace ds::sdk {

struct ServicesConfig {
  bool savedGames = false;
};
ServicesConfig DefaultServicesConfig();

struct ServicesSwitches {
  bool failSignIn = false;  // sign-in reports failure
  bool failReports = false; // score and progress reports report failure and keep nothing
};
ServicesSwitches& ServicesSettings();

void InitializeServices(const ServicesConfig& config);
void SetServicesDebugLog(bool on);
void ActivateServices();  // becomes the game's social platform
bool ServicesActive();

using Done = std::function<void(bool success)>;
void Authenticate(Done done);  // answers on the next update
bool Authenticated();
void SignOut();

// Reports answer on the next update; without a signed-in player they fail and keep nothing.
void ReportScore(long long value, const std::string& leaderboardId, Done done);
void ReportProgress(const std::string& achievementId, double percent, Done done);

enum class ServicesView { Achievements, Leaderboards };
void ShowAchievementsView();
void ShowLeaderboardsView();
Event<ServicesView>& ServicesViewOpened();

// What the views list. Values live in the profile store under these prefixes + the id.
inline constexpr const char* kLeaderboardKeyPrefix = "services.board.";
inline constexpr const char* kAchievementKeyPrefix = "services.achievement.";
bool HasScore(const std::string& leaderboardId);
long long BestScore(const std::string& leaderboardId);  // 0 when none
double AchievementProgress(const std::string& achievementId);  // 0 to 100
bool AchievementUnlocked(const std::string& achievementId);

}  // namespace ds::sdk
