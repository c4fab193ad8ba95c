#pragma once
// The identifiers of the leaderboards and achievements in the game's services account. They are
// configuration; the defaults name themselves, which is what the local services keep.
#include <string>
#include <vector>

namespace ds {

struct ServiceIds {
  static inline std::string leaderboard_best_score = "leaderboard_best_score";
  static inline std::string leaderboard_best_survival_time = "leaderboard_best_survival_time";
  static inline std::string leaderboard_total_play_time = "leaderboard_total_play_time";

  static inline std::string achievement_removed_100_zombies = "achievement_removed_100_zombies";
  static inline std::string achievement_removed_1000_zombies = "achievement_removed_1000_zombies";
  static inline std::string achievement_removed_10000_zombies = "achievement_removed_10000_zombies";
  static inline std::string achievement_removed_100000_zombies = "achievement_removed_100000_zombies";
  static inline std::string achievement_removed_1000000_zombies = "achievement_removed_1000000_zombies";
  static inline std::string achievement_removed_10000000_zombies = "achievement_removed_10000000_zombies";

  static inline std::string achievement_achieve_100000_score = "achievement_achieve_100000_score";
  static inline std::string achievement_achieve_500000_score = "achievement_achieve_500000_score";
  static inline std::string achievement_achieve_1000000_score = "achievement_achieve_1000000_score";
  static inline std::string achievement_achieve_5000000_score = "achievement_achieve_5000000_score";
  static inline std::string achievement_achieve_10000000_score = "achievement_achieve_10000000_score";
  static inline std::string achievement_achieve_50000000_score = "achievement_achieve_50000000_score";
  static inline std::string achievement_achieve_100000000_score = "achievement_achieve_100000000_score";

  static inline std::string achievement_collected_artifact_1 = "achievement_collected_artifact_1";
  static inline std::string achievement_collected_artifact_2 = "achievement_collected_artifact_2";
  static inline std::string achievement_collected_artifact_3 = "achievement_collected_artifact_3";
  static inline std::string achievement_collected_artifact_4 = "achievement_collected_artifact_4";

  static inline std::string achievement_prestige_level_1_completed = "achievement_prestige_level_1_completed";
  static inline std::string achievement_prestige_level_2_completed = "achievement_prestige_level_2_completed";
  static inline std::string achievement_prestige_level_3_completed = "achievement_prestige_level_3_completed";
  static inline std::string achievement_prestige_level_4_completed = "achievement_prestige_level_4_completed";
  static inline std::string achievement_prestige_level_5_completed = "achievement_prestige_level_5_completed";
  static inline std::string achievement_prestige_level_6_completed = "achievement_prestige_level_6_completed";
  static inline std::string achievement_prestige_level_7_completed = "achievement_prestige_level_7_completed";

  // The achievement that AddAchivement(mode, id) reports; null for a pair it does not know.
  // Modes: 0 zombies removed (ids "1"-"5"), 1 score (ids "1"-"7"), 2 artifacts ("1"-"4"),
  // 3 prestige levels completed ("1"-"7").
  static const std::string* Achievement(int mode, const std::string& id);

  // Every leaderboard and every achievement, in the order the views list them.
  static std::vector<const std::string*> Leaderboards();
  static std::vector<const std::string*> Achievements();
};

}  // namespace ds
