#include <string>

#include "content/menu/MenuContent.h"
#include "persistence/StoredKeys.h"

namespace ds::content {

std::vector<std::string> MenuTempText() {
  return {
      "LoadPocket",                          // 0 run 0.1 s after the profile load
      "Not enough money.",                   // 1 the English shortage notice
      "",                                    // 2 not used
      "http://127.0.0.1:8787/date",          // 3 the date endpoint
      keys::kPrestigeLevel,                  // 4
      keys::kFirstRunDone,                   // 5
      keys::kPlayerLevel,                    // 6
      keys::kLevelExp,                       // 7
      keys::kNextLevelExp,                   // 8
      keys::kPetEnergy,                      // 9
      keys::kKillTotal,                      // 10
      keys::kThirdLadderValue,               // 11
      keys::kStageProgressPrefix,            // 12 + stage number
      keys::kScoreTotal,                     // 13
      keys::kPlayTimeTotal,                  // 14
      keys::kThirdLadderStep,                // 15
      keys::kKillRewardStep,                 // 16
      std::to_string(kPrestigeCoinBonus),    // 17 first-run coins after a prestige
      std::to_string(kFirstRunGold),         // 18 first-run gold
      keys::kScoreRewardStep,                // 19
      keys::kAllStagesNoticeShown,           // 20
      keys::kQuitStamp,                      // 21
      keys::kRequestPlayCount,               // 22
      "골드가 부족합니다.",                  // 23 the Korean shortage notice for gold
      "코인이 부족합니다.",                  // 24 the Korean shortage notice for coins
  };
}

}  // namespace ds::content
