/*
 * Plays the part of an online game service on the local machine: sign-in is a flag in memory,
 * while best scores and achievement progress are kept in Prefs. Sign-in and reports go through
 * Defer and check the flags and switches when they run, then answer through the caller's callback.
 * InitializeServices has to come before a sign-in can succeed, and reports and views need a
 * signed-in player. Reading stored scores and progress needs neither.
 */
#include "platform/sdk/GameServicesClient.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/sdk/Sdk.h"
#include "platform/store/PrefStore.h"

namespace ds::sdk {
namespace {

struct ServicesState {
  ServicesSwitches switches;
  bool initialized = false;
  bool debugLog = false;
  bool active = false;
  bool authenticated = false;
  Event<ServicesView> viewOpened;
};
ServicesState& S() {
  static ServicesState s;
  return s;
}

// Resets the session and drops the listeners; scores and progress are in Prefs and are not touched
// here.
const bool g_registered = ProcessState::Register([] {
  ServicesState& s = S();
  s.switches = {};
  s.initialized = s.debugLog = s.active = s.authenticated = false;
  s.viewOpened.Clear();
});

void Debug(const std::string& line) {
  if (S().debugLog) Log::Info("game services: ", line);
}

// An empty callback is allowed, for callers that don't want the result.
void Answer(const Done& done, bool ok) {
  if (done) done(ok);
}

// Values are kept as decimal text: totals outgrow the store's 32-bit integers.
long long ReadNumber(const std::string& key, long long def) {
  const std::string v = Prefs().GetString(key, "");
  if (v.empty()) return def;
  char* end = nullptr;
  const long long n = std::strtoll(v.c_str(), &end, 10);
  // The whole text must be a number: "120" gives 120, but "12x" stops at the x and gives def.
  return (end && *end == '\0') ? n : def;
}

}  // namespace

ServicesConfig DefaultServicesConfig() { return {}; }

ServicesSwitches& ServicesSettings() {
  (void)g_registered;
  return S().switches;
}

// The config is ignored; the flag is what Authenticate checks.
void InitializeServices(const ServicesConfig&) { S().initialized = true; }
void SetServicesDebugLog(bool on) { S().debugLog = on; }
void ActivateServices() { S().active = true; }
bool ServicesActive() { return S().active; }
bool Authenticated() { return S().authenticated; }

// A failed attempt also signs out a player who was signed in, since the flag takes the result
// either way.
void Authenticate(Done done) {
  Defer([done = std::move(done)] {
    ServicesState& s = S();
    const bool ok = s.initialized && !s.switches.failSignIn;
    s.authenticated = ok;
    Debug(ok ? "signed in the local player" : "sign-in failed");
    Answer(done, ok);
  });
}

// Takes effect at once, so reports still waiting in Defer will fail when they run.
void SignOut() {
  S().authenticated = false;
  Debug("signed out");
}

void ReportScore(long long value, const std::string& leaderboardId, Done done) {
  Defer([value, leaderboardId, done = std::move(done)] {
    ServicesState& s = S();
    if (!s.authenticated || s.switches.failReports || leaderboardId.empty()) {
      Debug("score report to " + leaderboardId + " failed");
      Answer(done, false);
      return;
    }
    const std::string key = kLeaderboardKeyPrefix + leaderboardId;
    // HasScore lets a first score in even when it is 0 or negative: -5 is not above the default 0
    // but is still stored. After that only a higher value replaces it, though a lower one is still
    // answered with true.
    if (!HasScore(leaderboardId) || value > ReadNumber(key, 0)) Prefs().SetString(key, std::to_string(value));
    Debug(Log::Str("reported ", value, " to ", leaderboardId));
    Answer(done, true);
  });
}

void ReportProgress(const std::string& achievementId, double percent, Done done) {
  Defer([achievementId, percent, done = std::move(done)] {
    ServicesState& s = S();
    if (!s.authenticated || s.switches.failReports || achievementId.empty()) {
      Debug("progress report for " + achievementId + " failed");
      Answer(done, false);
      return;
    }
    const std::string key = kAchievementKeyPrefix + achievementId;
    // Out-of-range values are pulled in, so 140 counts as 100 and -5 as 0. It is a float because
    // that is how the store keeps it.
    const float p = static_cast<float>(std::clamp(percent, 0.0, 100.0));
    // Progress never goes back.
    if (p > Prefs().GetFloat(key, 0)) Prefs().SetFloat(key, p);
    Debug(Log::Str("reported ", p, "% for ", achievementId));
    Answer(done, true);
  });
}

// Raises the event directly, without Defer; when signed out nothing opens and only the debug log
// says why.
void ShowAchievementsView() {
  if (!S().authenticated) {
    Debug("the achievements view needs a signed-in player");
    return;
  }
  S().viewOpened.Raise(ServicesView::Achievements);
}

void ShowLeaderboardsView() {
  if (!S().authenticated) {
    Debug("the leaderboards view needs a signed-in player");
    return;
  }
  S().viewOpened.Raise(ServicesView::Leaderboards);
}

Event<ServicesView>& ServicesViewOpened() { return S().viewOpened; }

bool HasScore(const std::string& leaderboardId) { return Prefs().HasKey(kLeaderboardKeyPrefix + leaderboardId); }
// Gives 0 both for a board without a score and for stored text that is not a number; HasScore
// tells whether anything is stored.
long long BestScore(const std::string& leaderboardId) { return ReadNumber(kLeaderboardKeyPrefix + leaderboardId, 0); }
double AchievementProgress(const std::string& achievementId) {
  return Prefs().GetFloat(kAchievementKeyPrefix + achievementId, 0);
}
// Comparing with exactly 100 works because reports are clamped to 100, which a float holds without
// rounding.
bool AchievementUnlocked(const std::string& achievementId) { return AchievementProgress(achievementId) >= 100.0; }

}  // namespace ds::sdk
