#pragma once
// What a level leaves for the next Menu start (the reward code with the coins and gold collected,
// the kills, the stage-clear flag) is kept in the profile from the level's end until the menu
// has counted it, so none of it lives only in memory across the scene switch, a force-quit on the
// end screen or a crash. The Game scene saves it in the same group as the level's totals; each
// menu step that counts a part of it saves again in the same group as the values it changes; a
// new process takes back what the last one left uncounted.
//
// Stored under keys::kLevelHandover, encrypted like the other records:
//   "1|<reward code>|<coins>|<gold>|<kills>|<level kills>|<cleared stage>"
// (MenuState::tempCG, addzhdls, addrhfem, LevelState::dieNum, MenuState::fpqpf, and the stage whose
// newest level was cleared, or 0). The key is absent while nothing is pending.
#include <optional>
#include <string>

namespace ds {

class PrefStore;

struct LevelHandover {
  std::string rewardCode;
  int coins = 0;
  int gold = 0;
  int kills = 0;
  int levelKills = 0;
  int clearedStage = 0;  // 1 to 4

  bool Pending() const;
  std::string Text() const;
  // Strict: a damaged record is refused (nullopt), never half read.
  static std::optional<LevelHandover> Parse(const std::string& text);
  bool operator==(const LevelHandover&) const = default;
};

namespace handover {

// The hand-over as the process-wide state holds it now.
LevelHandover Current();
// Stores Current() (deletes the record once nothing is pending); writes nothing when the stored
// record already says the same.
void Save(PrefStore& store);
// Puts a stored record back into the process-wide state; false (with a log line for a damaged
// one) when there is none. Called once, when the program starts.
bool Restore(PrefStore& store);

}  // namespace handover
}  // namespace ds
