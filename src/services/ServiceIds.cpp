/*
 * Turns a mode and a number string into a configured achievement identifier, and gathers the
 * identifiers for the views. Achievement and Achievements read the same per-mode tables, so a
 * table's order decides both which id a number selects and where the entry is listed. The tables
 * hold pointers to the ServiceIds strings, so a reconfigured string is seen without rebuilding
 * anything.
 */
#include "services/ServiceIds.h"

namespace ds {
namespace {

// Each table is built once, on first use, and returned by reference. An unknown mode gets the
// empty list, so callers need no mode check of their own.
const std::vector<const std::string*>& ModeList(int mode) {
  using I = ServiceIds;
  static const std::vector<const std::string*> kills = {
      &I::achievement_removed_100_zombies, &I::achievement_removed_1000_zombies,
      &I::achievement_removed_10000_zombies, &I::achievement_removed_100000_zombies,
      &I::achievement_removed_1000000_zombies};
  static const std::vector<const std::string*> scores = {
      &I::achievement_achieve_100000_score, &I::achievement_achieve_500000_score,
      &I::achievement_achieve_1000000_score, &I::achievement_achieve_5000000_score,
      &I::achievement_achieve_10000000_score, &I::achievement_achieve_50000000_score,
      &I::achievement_achieve_100000000_score};
  static const std::vector<const std::string*> artifacts = {
      &I::achievement_collected_artifact_1, &I::achievement_collected_artifact_2,
      &I::achievement_collected_artifact_3, &I::achievement_collected_artifact_4};
  static const std::vector<const std::string*> prestige = {
      &I::achievement_prestige_level_1_completed, &I::achievement_prestige_level_2_completed,
      &I::achievement_prestige_level_3_completed, &I::achievement_prestige_level_4_completed,
      &I::achievement_prestige_level_5_completed, &I::achievement_prestige_level_6_completed,
      &I::achievement_prestige_level_7_completed};
  static const std::vector<const std::string*> none;
  switch (mode) {
    case 0: return kills;
    case 1: return scores;
    case 2: return artifacts;
    case 3: return prestige;
    default: return none;
  }
}

}  // namespace

const std::string* ServiceIds::Achievement(int mode, const std::string& id) {
  const auto& list = ModeList(mode);
  // Ids are the plain numbers "1", "2", ...: no sign, no leading zero, no spaces.
  if (id.empty() || id.size() > 2 || id[0] < '1' || id[0] > '9') return nullptr;
  // The first digit is at least 1, so n is never 0 and list[n - 1] stays in range. With mode 2,
  // "4" gives list[3], while "12" becomes 1, then 12, exceeds the four entries and returns null.
  size_t n = 0;
  for (char c : id) {
    if (c < '0' || c > '9') return nullptr;
    n = n * 10 + static_cast<size_t>(c - '0');
  }
  return n <= list.size() ? list[n - 1] : nullptr;
}

std::vector<const std::string*> ServiceIds::Leaderboards() {
  return {&leaderboard_best_score, &leaderboard_best_survival_time, &leaderboard_total_play_time};
}

std::vector<const std::string*> ServiceIds::Achievements() {
  std::vector<const std::string*> out;
  for (int mode = 0; mode < 4; ++mode) {
    const auto& list = ModeList(mode);
    out.insert(out.end(), list.begin(), list.end());
    // This one is not in the kills table, so Achievement(0, "6") returns null; it is added here to
    // be listed after the five smaller kill counts.
    if (mode == 0) out.push_back(&achievement_removed_10000000_zombies);
  }
  return out;
}

}  // namespace ds
