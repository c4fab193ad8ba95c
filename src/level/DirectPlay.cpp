/*
 * PrepareDirectPlay parses a play choice into the MenuState and PlayerState statics, so it has to
 * run before the level that reads them starts. CurrentLevelReport later collects the same mode
 * flags together with the score, the live spawner and the player's health, and LevelReportJson
 * formats the result.
 */
#include "level/DirectPlay.h"

#include <cstdio>

#include "state/LevelState.h"
#include "persistence/LevelFiles.h"
#include "state/LevelHooks.h"
#include "level/LivingEntity.h"
#include "level/ScoreKeeper.h"
#include "level/Spawner.h"
#include "state/MenuState.h"
#include "persistence/StoredKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Strings.h"
#include "platform/store/PrefStore.h"
#include "state/PlayerState.h"

namespace ds {

bool PrepareDirectPlay(const std::string& choice, int viewMode, std::string* error) {
  // Stores the reason if the caller passed a place for it and returns false, so each failing
  // branch can return it directly.
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  MenuState::viewMode = viewMode;
  // The menu sets the player's level from the profile before any play; so does a direct play
  // (a fresh profile starts at level 1, as the menu's first run writes).
  PlayerState::playerLvStatic = Prefs().GetInt(keys::kPlayerLevel, 1);
  // Both flags are cleared first so that an earlier choice cannot linger; a stage play is simply
  // the state with neither set.
  MenuState::requestMode = false;
  MenuState::surivalMode = false;
  if (choice == "survival") {
    MenuState::surivalMode = true;
    return true;
  }
  // rfind from position 0 matches only at the start, so this is a prefix test. "stage:2:7" leaves
  // "2:7", which splits into stage 2 and level 7.
  if (choice.rfind("stage:", 0) == 0) {
    const std::string rest = choice.substr(6);
    const auto colon = rest.find(':');
    int s = 0, l = 0;
    // The npos test must come first: npos + 1 wraps to 0, so "stage:5" would otherwise be read as
    // stage 5, level 5.
    if (colon == std::string::npos || !ParseInt(rest.substr(0, colon), s) || !ParseInt(rest.substr(colon + 1), l))
      return fail("stage play must be stage:S:L, for example stage:2:7");
    std::string why;
    if (!SelectStageLevel(s, l, &why)) return fail(why);
    return true;
  }
  if (choice.rfind("request:", 0) == 0) {
    int n = 0;
    // The range check also protects classes[n] below, which has four entries.
    if (!ParseInt(choice.substr(8), n) || n < 0 || n > 3) return fail("request play must be request:N with N from 0 to 3");
    MenuState::requestMode = true;
    MenuState::requestNowNumber = n;
    // Written only when the card has no record, so a stored job is not replaced.
    if (LevelHooks::readRequestRecord(n).empty()) {
      // A minimal stand-in job until the request board writes real ones.
      static const char* classes[] = {"Easy-1", "Normal-2", "Hard-1", "Normal-3"};
      const int w = 10 + Random::Range(0, 5), d = 8 + Random::Range(0, 4);
      // Eight fields split by colons, with the reward last, at index 7, where
      // LevelEnd::RequestClear reads it. Card 2 ends in 20 and 500.
      const std::string record = "0:" + std::to_string(n) + ":Deadstock Logistics:Clear the floor:" + classes[n] + ":" +
                                 std::to_string(w) + "x" + std::to_string(d) + ":" +
                                 std::to_string(10 + 5 * n) + ":" + std::to_string(300 + 100 * n);
      LevelHooks::writeRequestRecord(n, record);
    }
    return true;
  }
  return fail("unknown play '" + choice + "': stage:S:L, request:N or survival");
}

LevelReport CurrentLevelReport(Engine& engine) {
  LevelReport r;
  r.mode = MenuState::requestMode ? "request" : MenuState::surivalMode ? "survival" : "stage";
  r.score = ScoreKeeper::score;
  r.kills = LevelState::dieNum;
  r.coins = MenuState::addzhdls;
  // Stays "running", with the spawner's counts at zero, when there is no active scene or no
  // spawner in it.
  r.result = "running";
  Scene* scene = engine.ActiveScene();
  Spawner* sp = scene ? scene->Find<Spawner>() : nullptr;
  if (sp) {
    r.spawned = sp->spawnedCount;
    r.alive = sp->liveZombies;
    r.result = sp->result;
    r.playTime = sp->PlayTime();
    r.relocated = sp->relocatedCount;
  }
  if (Node* p = scene ? scene->FindTagged("Player") : nullptr)
    if (auto* le = p->GetInChildren<LivingEntity>(true)) {
      r.playerHealth = le->health;
      r.playerFullHealth = le->FullHealth();
    }
  return r;
}

std::string LevelReportJson(const LevelReport& r) {
  char buf[320];
  // snprintf cuts an overlong text at the buffer's end instead of writing past it. The mode and
  // result go in unescaped, so they must not contain quotes or backslashes.
  std::snprintf(buf, sizeof buf,
                "\"mode\":\"%s\",\"result\":\"%s\",\"score\":%d,\"kills\":%d,\"spawned\":%d,\"alive\":%d,"
                "\"playerHealth\":%.2f,\"playerFullHealth\":%.2f,\"relocated\":%d,\"coins\":%d,\"playTime\":%.2f",
                r.mode.c_str(), r.result.c_str(), r.score, r.kills, r.spawned, r.alive, r.playerHealth,
                r.playerFullHealth, r.relocated, r.coins, r.playTime);
  return buf;
}

}  // namespace ds
