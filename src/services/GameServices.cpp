#include "services/GameServices.h"

#include "platform/core/Strings.h"
#include "platform/sdk/GameServicesClient.h"
#include "state/ServiceHooks.h"
#include "services/ServiceIds.h"

namespace ds {

bool GameServices::loginCheck = false;

namespace {

const bool g_registered = ProcessState::Register([] { GameServices::loginCheck = false; });

// Completion callbacks are empty: results are neither logged nor acted on.
void Report(long long value, const std::string& board) {
  if (GameServices::loginCheck) sdk::ReportScore(value, board, {});
}

constexpr long long kKillThresholds[] = {100, 1000, 10000, 100000, 1000000};
constexpr long long kScoreThresholds[] = {100000, 500000, 1000000, 5000000, 10000000, 50000000, 100000000};
constexpr int kPrestigeLevels = 7;

template <size_t N>
void CheckThresholds(int mode, long long value, const long long (&thresholds)[N]) {
  for (size_t i = 0; i < N; ++i) {
    if (value < thresholds[i]) break;
    const std::string id = std::to_string(i + 1);
    const std::string* achievement = ServiceIds::Achievement(mode, id);
    if (achievement && !sdk::AchievementUnlocked(*achievement)) GameServices::AddAchivement(mode, id, "");
  }
}

}  // namespace

void GameServices::OnCreate() {
  (void)g_registered;
  sdk::InitializeServices(sdk::DefaultServicesConfig());
  sdk::SetServicesDebugLog(true);
  sdk::ActivateServices();
  LogIn();
}

void GameServices::LogIn() {
  if (loginCheck) return;
  loginCheck = true;
  sdk::Authenticate({});
}

void GameServices::LogOut() { sdk::SignOut(); }

void GameServices::LogInCheck(int type) {
  if (!loginCheck) {
    LogIn();
    return;
  }
  if (type == 1) {
    sdk::ShowAchievementsView();
  } else if (type == 0) {
    sdk::ShowLeaderboardsView();
  }
}

void GameServices::AddScore(int score) { Report(score, ServiceIds::leaderboard_best_score); }
void GameServices::AddSurvivalTime(int time) { Report(time, ServiceIds::leaderboard_best_survival_time); }
void GameServices::AddBestTime(int time) { Report(time, ServiceIds::leaderboard_total_play_time); }

void GameServices::AddAchivement(int mode, const std::string& id, const std::string& /*data*/) {
  if (!loginCheck) return;
  if (const std::string* achievement = ServiceIds::Achievement(mode, id)) sdk::ReportProgress(*achievement, 100.0, {});
}

void GameServices::CheckKillAchievements(long long killTotal) { CheckThresholds(0, killTotal, kKillThresholds); }
void GameServices::CheckScoreAchievements(long long scoreTotal) { CheckThresholds(1, scoreTotal, kScoreThresholds); }
void GameServices::CheckPrestigeAchievements(int prestigeLevel) {
  for (int level = 1; level <= prestigeLevel && level <= kPrestigeLevels; ++level) {
    const std::string id = std::to_string(level);
    const std::string* achievement = ServiceIds::Achievement(3, id);
    if (achievement && !sdk::AchievementUnlocked(*achievement)) AddAchivement(3, id, "");
  }
}

std::vector<GameServices::ViewRow> GameServices::LeaderboardRows() {
  const bool ko = Hooks().Korean();
  const std::pair<const std::string*, std::pair<const char*, const char*>> boards[] = {
      {&ServiceIds::leaderboard_best_score, {"Best score", "최고 점수"}},
      {&ServiceIds::leaderboard_best_survival_time, {"Best survival time", "최고 생존 시간"}},
      {&ServiceIds::leaderboard_total_play_time, {"Total play time", "총 플레이 시간"}},
  };
  std::vector<ViewRow> rows;
  for (auto& [id, title] : boards)
    rows.push_back({*id, ko ? title.second : title.first, sdk::HasScore(*id), sdk::BestScore(*id)});
  return rows;
}

std::vector<GameServices::ViewRow> GameServices::AchievementRows() {
  const bool ko = Hooks().Korean();
  std::vector<ViewRow> rows;
  auto add = [&](const std::string& id, std::string title) {
    rows.push_back({id, std::move(title), sdk::AchievementUnlocked(id), 0});
  };
  long long kills = 100;
  for (int i = 1; i <= 6; ++i, kills *= 10) {
    const std::string& id = i <= 5 ? *ServiceIds::Achievement(0, std::to_string(i))
                                   : ServiceIds::achievement_removed_10000000_zombies;
    add(id, ko ? "좀비 " + FormatThousands(kills) + "마리 처치" : "Removed " + FormatThousands(kills) + " zombies");
  }
  for (size_t i = 0; i < std::size(kScoreThresholds); ++i) {
    const std::string score = FormatThousands(kScoreThresholds[i]);
    add(*ServiceIds::Achievement(1, std::to_string(i + 1)), ko ? "점수 " + score + " 달성" : "Score " + score);
  }
  for (int i = 1; i <= 4; ++i) {
    const std::string n = std::to_string(i);
    add(*ServiceIds::Achievement(2, n), ko ? "유물 " + n + " 수집" : "Artifact " + n + " collected");
  }
  for (int i = 1; i <= kPrestigeLevels; ++i) {
    const std::string n = std::to_string(i);
    add(*ServiceIds::Achievement(3, n), ko ? "프레스티지 " + n + "단계 완료" : "Prestige level " + n + " completed");
  }
  return rows;
}

void ServicesMenu::menu(int type) {
  if (type == 1) {
    GameServices::LogInCheck(1);
  } else if (type == 0) {
    GameServices::LogInCheck(0);
  }
}

}  // namespace ds
