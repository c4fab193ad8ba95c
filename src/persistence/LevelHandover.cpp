/*
 * Keeps the uncounted result of a level in the profile store and brings it back into MenuState and
 * LevelState. Save takes a snapshot of that state, joins it into a '|'-separated text, encrypts it
 * and stores it; Restore goes the same way backwards. The store follows the state: saving again
 * once the values are back to zero and the code is empty removes the record.
 */
#include "persistence/LevelHandover.h"

#include <algorithm>

#include "persistence/StoredKeys.h"
#include "persistence/Utility.h"
#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/store/PrefStore.h"
#include "state/LevelState.h"
#include "state/MenuState.h"

namespace ds {
namespace {

// Accepts plain digits without a sign. The limit of ten digits keeps v within long long, and the
// cap then refuses what an int cannot hold, such as 2147483648; out keeps its value on failure.
bool ParseCount(const std::string& s, int& out) {
  if (s.empty() || s.size() > 10) return false;
  long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > 2147483647LL) return false;
  out = static_cast<int>(v);
  return true;
}

// A reward code is a kind letter, ':' and a decimal amount; nothing else is ever handed over.
bool ValidCode(const std::string& code) {
  // An empty code means no reward. "c:250" passes, while "c:" is too short and "c:-5" fails on the
  // sign.
  if (code.empty()) return true;
  if (code.size() < 3 || code[1] != ':' || (code[0] != 'c' && code[0] != 'g')) return false;
  int amount = 0;
  return ParseCount(code.substr(2), amount);
}

}  // namespace

bool LevelHandover::Pending() const {
  return !rewardCode.empty() || coins != 0 || gold != 0 || kills != 0 || levelKills != 0 || clearedStage != 0;
}

std::string LevelHandover::Text() const {
  return "1|" + rewardCode + "|" + std::to_string(coins) + "|" + std::to_string(gold) + "|" + std::to_string(kills) +
         "|" + std::to_string(levelKills) + "|" + std::to_string(clearedStage);
}

std::optional<LevelHandover> LevelHandover::Parse(const std::string& text) {
  const std::vector<std::string> f = SplitFields(text, '|');
  if (f.size() != 7 || f[0] != "1" || !ValidCode(f[1])) return std::nullopt;
  LevelHandover h;
  h.rewardCode = f[1];
  if (!ParseCount(f[2], h.coins) || !ParseCount(f[3], h.gold) || !ParseCount(f[4], h.kills) ||
      !ParseCount(f[5], h.levelKills) || !ParseCount(f[6], h.clearedStage) || h.clearedStage > 4)
    return std::nullopt;
  return h;
}

namespace handover {

LevelHandover Current() {
  LevelHandover h;
  h.rewardCode = MenuState::tempCG;
  // Negative counters are raised to 0, because Parse refuses a minus sign and with it the whole
  // record.
  h.coins = std::max(0, MenuState::addzhdls);
  h.gold = std::max(0, MenuState::addrhfem);
  h.kills = std::max(0, LevelState::dieNum);
  h.levelKills = std::max(0, MenuState::fpqpf);
  if (MenuState::stageClear == 1 && MenuState::stageSelect >= 1 && MenuState::stageSelect <= 4)
    h.clearedStage = MenuState::stageSelect;
  return h;
}

void Save(PrefStore& store) {
  const LevelHandover h = Current();
  if (!h.Pending()) {
    if (store.HasKey(keys::kLevelHandover)) store.DeleteKey(keys::kLevelHandover);
    return;
  }
  const std::string stored = Utility::EncDa(h.Text());
  // An earlier record stays in place when encryption fails.
  if (stored.empty()) return;  // the codec logged why
  // Equal text under the same key and IV encrypts to the same string, so comparing the stored
  // forms is enough.
  if (store.GetString(keys::kLevelHandover, "") != stored) store.SetString(keys::kLevelHandover, stored);
}

// Leaves the record in the store, so a crash before the menu has counted it does not lose it; a
// later Save replaces or deletes it. A decryption failure yields "", which Parse refuses like a
// damaged record.
bool Restore(PrefStore& store) {
  const std::string stored = store.GetString(keys::kLevelHandover, "");
  if (stored.empty()) return false;
  const auto h = LevelHandover::Parse(Utility::DecDa(stored));
  if (!h) {
    Log::Error("profile: the record of the last level's result cannot be read; it is not paid");
    return false;
  }
  MenuState::tempCG = h->rewardCode;
  MenuState::addzhdls = h->coins;
  MenuState::addrhfem = h->gold;
  LevelState::dieNum = h->kills;
  MenuState::fpqpf = h->levelKills;
  if (h->clearedStage > 0) {
    MenuState::stageClear = 1;
    MenuState::stageSelect = h->clearedStage;
  }
  if (!h->rewardCode.empty() || h->coins || h->gold || h->kills || h->clearedStage)
    Log::Info("profile: the last level's result was not counted yet; the menu counts it now");
  return true;
}

}  // namespace handover
}  // namespace ds
