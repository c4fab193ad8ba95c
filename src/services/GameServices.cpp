/*
 * Reports scores and achievements to the platform's game services and keeps each report in the
 * preferences until it is accepted. Report and Unlock store first and send only when signed in;
 * the answer then clears the stored entry. Signing in, started by OnCreate or by a request for a
 * view, sends everything still kept through SendPending. The sign-in state is static and so spans
 * scenes, while the live component only supplies the notice node. The row builders at the end read
 * the services' state for display.
 */
#include "services/GameServices.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <variant>

#include "platform/core/Strings.h"
#include "platform/store/PrefStore.h"
#include "platform/sdk/GameServicesClient.h"
#include "platform/sdk/Sdk.h"
#include "state/ServiceHooks.h"
#include "services/ServiceIds.h"

namespace ds {

// Tells that a sign-in was started, not that it succeeded, which is why senders also ask
// sdk::Authenticated().
bool GameServices::loginCheck = false;

namespace {

Weak<GameServices> g_live;    // the scene's component: its notice shows sign-in trouble
bool g_signingIn = false;     // a sign-in is waiting for its answer
bool g_failureShown = false;  // the failed sign-in at start was announced once

const bool g_registered = ProcessState::Register([] {
  GameServices::loginCheck = false;
  g_live.Reset();
  g_signingIn = false;
  g_failureShown = false;
});

// Values are kept as decimal text: totals outgrow the store's 32-bit integers.
long long ReadNumber(const std::string& key) {
  const std::string v = Prefs().GetString(key, "");
  char* end = nullptr;
  const long long n = std::strtoll(v.c_str(), &end, 10);
  // The whole text must be a number: a missing value, an empty one or "12x" reads as 0.
  return (!v.empty() && end && *end == '\0') ? n : 0;
}

// Empty fields are skipped, so "a,,b" gives two ids.
std::vector<std::string> PendingAchievements() {
  std::vector<std::string> out;
  const std::string text = Prefs().GetString(GameServices::kPendingAchievementsKey, "");
  if (text.empty()) return out;
  for (auto& id : SplitFields(text, ','))
    if (!id.empty()) out.push_back(id);
  return out;
}

// The ids are joined with commas, so an id must not contain one. An empty list deletes the key
// instead of storing an empty text.
void StorePendingAchievements(const std::vector<std::string>& ids) {
  std::string text;
  for (const auto& id : ids) text += (text.empty() ? "" : ",") + id;
  if (text.empty())
    Prefs().DeleteKey(GameServices::kPendingAchievementsKey);
  else
    Prefs().SetString(GameServices::kPendingAchievementsKey, text);
}

// Completion callbacks clear what the services took; nothing else is done with them.
void SendScore(const std::string& board, long long value) {
  sdk::ReportScore(value, board, [board, value](bool ok) {
    const std::string key = GameServices::kPendingScorePrefix + board;
    // A better value may have been kept while this one was on its way. If 500 was sent and 700 is
    // stored by the time the answer comes, the 700 stays for a later send.
    if (ok && Prefs().HasKey(key) && ReadNumber(key) <= value) Prefs().DeleteKey(key);
  });
}

void SendAchievement(const std::string& achievement) {
  sdk::ReportProgress(achievement, 100.0, [achievement](bool ok) {
    if (!ok) return;
    // Read again when the answer arrives, since the list may have changed after the report was
    // sent.
    auto ids = PendingAchievements();
    if (std::erase(ids, achievement) > 0) StorePendingAchievements(ids);
  });
}

// Kept first, sent when signed in: a report the services refuse stays kept.
void Report(long long value, const std::string& board) {
  const std::string key = GameServices::kPendingScorePrefix + board;
  // Keeps only the highest value per board. The HasKey test matters for a first report of 0, which
  // would not beat the 0 that ReadNumber gives for a missing key.
  if (!Prefs().HasKey(key) || value > ReadNumber(key)) Prefs().SetString(key, std::to_string(value));
  if (GameServices::loginCheck && sdk::Authenticated()) SendScore(board, value);
}

void Unlock(const std::string& achievement) {
  auto ids = PendingAchievements();
  // An id is kept once, however often it is unlocked before the services accept it.
  if (std::find(ids.begin(), ids.end(), achievement) == ids.end()) {
    ids.push_back(achievement);
    StorePendingAchievements(ids);
  }
  if (GameServices::loginCheck && sdk::Authenticated()) SendAchievement(achievement);
}

void SendPending() {
  for (const std::string* board : ServiceIds::Leaderboards()) {
    const std::string key = GameServices::kPendingScorePrefix + *board;
    if (Prefs().HasKey(key)) SendScore(*board, ReadNumber(key));
  }
  // The loop runs over its own copy of the list, so an answer that rewrites the stored list does
  // not disturb it.
  for (const auto& id : PendingAchievements()) SendAchievement(id);
}

// The position in the table is the achievement's number minus one, and the values must rise, as
// CheckThresholds stops at the first one not reached.
constexpr long long kKillThresholds[] = {100, 1000, 10000, 100000, 1000000};
constexpr long long kScoreThresholds[] = {100000, 500000, 1000000, 5000000, 10000000, 50000000, 100000000};
constexpr int kPrestigeLevels = 7;

// Goes through every threshold reached, not just the newest, so an earlier one that was missed is
// caught up. A kill total of 1500 passes 100 and 1000, asks for ids "1" and "2" and stops at
// 10000. Those already unlocked are skipped.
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
  // Set before any sign-in starts, so that a failure has a component to show its notice through.
  g_live = this;
  sdk::InitializeServices(sdk::DefaultServicesConfig());
  sdk::SetServicesDebugLog(true);
  sdk::ActivateServices();
  if (!loginCheck) {
    LogIn();
  } else if (!sdk::Authenticated() && !g_signingIn) {
    SignIn(-1);  // the last one failed: each new scene tries again
  }
}

void GameServices::OnRemove() {
  // Clears the pointer only if it is still this component's, so removing an old one does not drop
  // a newer one that has taken its place.
  if (g_live.Get() == this) g_live.Reset();
}

void GameServices::Notify(const char* en, const char* ko) {
  GameServices* live = g_live.Get();
  // The notice is skipped when there is no live component or it has no banner node.
  Node* n = live ? live->notice.Get() : nullptr;
  if (!n) return;
  n->Show();
  Hooks().showNotice(*n, 40, Hooks().Korean() ? ko : en, 0, 3);
}

void GameServices::LogIn() {
  if (loginCheck) return;
  // Set before the answer is known, so LogIn starts a sign-in only once; later attempts go through
  // SignIn directly.
  loginCheck = true;
  SignIn(-1);
}

// viewAfter is the view to open after success, 0 or 1, or -1 for none. The callback captures that
// number and no component, so it does not depend on the scene that asked.
void GameServices::SignIn(int viewAfter) {
  g_signingIn = true;
  sdk::Authenticate([viewAfter](bool ok) { OnSignedIn(ok, viewAfter); });
}

void GameServices::OnSignedIn(bool ok, int viewAfter) {
  g_signingIn = false;
  if (ok) {
    // Counted before sending, because answers remove entries from the store.
    const int pending = PendingReports();
    if (pending > 0) Log::Info("game services: signed in; sending ", pending, " kept report(s)");
    SendPending();
    // After the kept reports have been taken (they answer on the next update), so the view
    // shows them.
    if (viewAfter >= 0) sdk::Defer([viewAfter] { OpenView(viewAfter); });
    return;
  }
  Log::Warn("game services: sign-in failed; reports are kept for later");
  // Told once at start, and every time the player asked for a view.
  if (viewAfter >= 0 || !g_failureShown) {
    g_failureShown = true;
    Notify("Sign-in failed.\nScores are kept and sent later.", "로그인에 실패했습니다.\n기록은 보관했다가 나중에 보냅니다.");
  }
}

void GameServices::LogOut() { sdk::SignOut(); }

void GameServices::OpenView(int type) {
  if (type == 1) {
    sdk::ShowAchievementsView();
  } else if (type == 0) {
    sdk::ShowLeaderboardsView();
  }
}

// If no sign-in was ever started, this only starts one and opens nothing. Otherwise it opens the
// view at once when signed in, or signs in first and passes the view along. While a sign-in is
// already waiting, only the notice appears, and that sign-in keeps the view it was started with.
void GameServices::LogInCheck(int type) {
  if (!loginCheck) {
    LogIn();
    return;
  }
  if (type != 0 && type != 1) return;
  if (sdk::Authenticated()) {
    OpenView(type);
    return;
  }
  Notify("Signing in...", "로그인 중...");
  if (!g_signingIn) SignIn(type);
}

void GameServices::AddScore(int score) { Report(score, ServiceIds::leaderboard_best_score); }
void GameServices::AddSurvivalTime(int time) { Report(time, ServiceIds::leaderboard_best_survival_time); }
void GameServices::AddBestTime(int time) { Report(time, ServiceIds::leaderboard_total_play_time); }

void GameServices::AddAchivement(int mode, const std::string& id, const std::string& /*data*/) {
  // A mode and id without a matching achievement are ignored.
  if (const std::string* achievement = ServiceIds::Achievement(mode, id)) Unlock(*achievement);
}

// Counts achievements one by one and at most one score per board: two kept achievements and one
// kept score give 3.
int GameServices::PendingReports() {
  int n = static_cast<int>(PendingAchievements().size());
  for (const std::string* board : ServiceIds::Leaderboards()) n += Prefs().HasKey(kPendingScorePrefix + *board) ? 1 : 0;
  return n;
}

void GameServices::CheckKillAchievements(long long killTotal) { CheckThresholds(0, killTotal, kKillThresholds); }
void GameServices::CheckScoreAchievements(long long scoreTotal) { CheckThresholds(1, scoreTotal, kScoreThresholds); }
void GameServices::CheckPrestigeAchievements(int prestigeLevel) {
  // Level 3 checks ids "1", "2" and "3"; levels above 7 add nothing more.
  for (int level = 1; level <= prestigeLevel && level <= kPrestigeLevels; ++level) {
    const std::string id = std::to_string(level);
    const std::string* achievement = ServiceIds::Achievement(3, id);
    if (achievement && !sdk::AchievementUnlocked(*achievement)) AddAchivement(3, id, "");
  }
}

std::vector<GameServices::ViewRow> GameServices::LeaderboardRows() {
  const bool ko = Hooks().Korean();
  struct Board {
    const std::string* id;
    const char* en;
    const char* ko;
    bool seconds;  // a time board: the value is seconds
  };
  const Board boards[] = {
      {&ServiceIds::leaderboard_best_score, "Best score", "최고 점수", false},
      {&ServiceIds::leaderboard_best_survival_time, "Best survival time", "최고 생존 시간", true},
      {&ServiceIds::leaderboard_total_play_time, "Total play time", "총 플레이 시간", true},
  };
  std::vector<ViewRow> rows;
  for (const Board& b : boards) {
    // The dash stays as the shown text for a board without a score.
    ViewRow r{*b.id, ko ? b.ko : b.en, sdk::HasScore(*b.id), sdk::BestScore(*b.id), "-"};
    if (r.reached) {
      if (b.seconds) {
        // Hours appear only when there are some: 3725 seconds show as 1:02:05, and 125 seconds as
        // 2:05.
        const long long h = r.value / 3600, m = r.value / 60 % 60, sec = r.value % 60;
        char buf[32];
        if (h > 0)
          std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", h, m, sec);
        else
          std::snprintf(buf, sizeof buf, "%lld:%02lld", m, sec);
        r.shown = buf;
      } else {
        r.shown = FormatThousands(r.value);
      }
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

// Lists kills, scores, artifacts and prestige levels in that order. Each mode and number used here
// must exist in ServiceIds, since the result is dereferenced directly.
std::vector<GameServices::ViewRow> GameServices::AchievementRows() {
  const bool ko = Hooks().Korean();
  std::vector<ViewRow> rows;
  auto add = [&](const std::string& id, std::string title) {
    const bool unlocked = sdk::AchievementUnlocked(id);
    rows.push_back({id, std::move(title), unlocked, 0, unlocked ? (ko ? "달성" : "Unlocked") : (ko ? "미달성" : "Locked")});
  };
  // Grows tenfold per row, from 100 in the first to 10,000,000 in the sixth, whose id is taken by
  // name and not through the mode lookup.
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

void ServicesMenu::OnCreate() {
  RegisterOp("menu", [this](const Arg& a) {
    // A message whose argument is not an int is ignored.
    if (auto* t = std::get_if<int>(&a)) menu(*t);
  });
}

// Filters the type first, so other values do not even start a sign-in, which LogInCheck could do
// for any type.
void ServicesMenu::menu(int type) {
  if (type == 1) {
    GameServices::LogInCheck(1);
  } else if (type == 0) {
    GameServices::LogInCheck(0);
  }
}

}  // namespace ds
