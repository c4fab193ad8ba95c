#include "content/balance/PlayerProgress.h"

#include "persistence/LevelFiles.h"
#include "menu/ItemManager.h"
#include "persistence/StoredKeys.h"
#include "persistence/Utility.h"
#include "platform/store/PrefStore.h"

namespace ds {
namespace {

constexpr int kShopItems = 19;
constexpr int kCarbinePrice = 1000;  // what the shop counts the free carbine at for upgrades

// The coins a level pays on average: half the killed zombies leave an item, 799 in 1000 of those
// are coins worth 5 to 24 plus 5 per player level; the clear itself adds one.
int LevelCoins(int kills, int playerLevel, float share) {
  const float perCoin = 14.5f + 5.f * static_cast<float>(playerLevel);
  return static_cast<int>(static_cast<float>(kills) * 0.5f * 0.799f * share * perCoin) + 1;
}

std::string Flags(int first) {
  std::string s;
  for (int i = 0; i < kShopItems; ++i) s += (i == first ? "1" : "0") + std::string(",");
  return s;
}

}  // namespace

PlayerProgress ProgressBefore(int stage, int level, const ProgressAssumptions& assume) {
  PlayerProgress p;
  p.stage = stage;
  p.level = level;
  // The menu's level-up: back from a level, the kills since the last level-up (fpqpf) must pass
  // the stored threshold, which then grows; at most one level per return.
  int fpqpf = 0, next = 20, coins = 0;
  for (int s = 1; s <= kStageCount; ++s)
    for (int l = 1; l <= kLevelsPerStage; ++l) {
      if (s > stage || (s == stage && l >= level)) continue;
      const LevelFileResult r = ReadLevelFile(s, l);
      const int kills = r.file ? r.file->zombieCount : 0;
      p.killsBefore += kills;
      const int earned = LevelCoins(kills, p.playerLevel, assume.coinShare);
      p.coinsEarned += earned;
      coins += earned;
      fpqpf += kills;
      if (p.playerLevel <= 98 && fpqpf > next) {
        const int nl = p.playerLevel + 1;
        const int m = nl < 3 ? nl : 1;
        next = static_cast<int>(static_cast<float>(next) * 0.05f + static_cast<float>(next * m) +
                                static_cast<float>(p.playerLevel));
        fpqpf = 0;
        p.playerLevel = nl;
      }
      // Every coin goes into the carbine, the cheapest lasting gain.
      while (p.carbineLevel < 99 && coins >= ItemManager::UpgradeCost(kCarbinePrice, p.carbineLevel)) {
        coins -= ItemManager::UpgradeCost(kCarbinePrice, p.carbineLevel);
        ++p.carbineLevel;
      }
    }
  p.coinsLeft = coins;
  return p;
}

void WriteProgress(PrefStore& store, const PlayerProgress& p) {
  store.SetInt(keys::kPlayerLevel, p.playerLevel);
  store.SetString(keys::kWeaponLevels, Utility::EncDa(std::to_string(p.carbineLevel) + ",1,1,1"));
  store.SetString(keys::kOwnedItems, Utility::EncDa(Flags(0)));
  store.SetString(keys::kItemsInUse, Utility::EncDa(Flags(0)));
  store.Flush();
}

std::string DescribeProgress(const PlayerProgress& p) {
  return "lv " + std::to_string(p.playerLevel) + " carbine " + std::to_string(p.carbineLevel) + " kills " +
         std::to_string(p.killsBefore) + " coins " + std::to_string(p.coinsEarned);
}

}  // namespace ds
