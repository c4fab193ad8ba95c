/*
 * Walks through the levels in playing order and checks that the progress assumed before each one
 * follows from the kills of those before it. The last result is then written to the store and must
 * reach the game through a direct play.
 */
#include <gtest/gtest.h>

#include "content/balance/PlayerProgress.h"
#include "level/DirectPlay.h"
#include "persistence/LevelFiles.h"
#include "persistence/StoredKeys.h"
#include "persistence/Utility.h"
#include "state/PlayerState.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

TEST(PlayerProgress, GrowsWithTheLevelsClearedAndReachesTheGameAsTheProfile) {
  test::TestEngine t;
  const PlayerProgress fresh = ProgressBefore(1, 1);
  EXPECT_EQ(fresh.playerLevel, 1);
  EXPECT_EQ(fresh.carbineLevel, 1);
  EXPECT_EQ(fresh.killsBefore, 0);

  PlayerProgress last = fresh;
  int kills = 0;
  for (int s = 1; s <= kStageCount; ++s)
    for (int l = 1; l <= kLevelsPerStage; ++l) {
      const PlayerProgress p = ProgressBefore(s, l);
      // This level's own count is added only after the checks, so the sum covers earlier levels
      // alone and is 0 at the first.
      EXPECT_EQ(p.killsBefore, kills) << LevelPath(s, l);
      EXPECT_GE(p.playerLevel, last.playerLevel) << LevelPath(s, l);
      EXPECT_LE(p.playerLevel, last.playerLevel + 1) << "one level-up per return to the menu";
      EXPECT_GE(p.carbineLevel, last.carbineLevel) << LevelPath(s, l);
      EXPECT_GE(p.coinsEarned, last.coinsEarned) << LevelPath(s, l);
      kills += ReadLevelFile(s, l).file->zombieCount;
      last = p;
    }
  EXPECT_GT(last.playerLevel, 10);  // a whole game's kills
  EXPECT_GT(last.carbineLevel, 10);

  // Written as the shop and the menu keep it, and a direct play takes the level from it.
  WriteProgress(t.store, last);
  EXPECT_EQ(t.store.GetInt(keys::kPlayerLevel), last.playerLevel);
  // Weapon levels are stored encoded, so the text is decoded before comparing; only the first
  // weapon, the carbine, has risen above 1.
  EXPECT_EQ(Utility::DecDa(t.store.GetString(keys::kWeaponLevels)), std::to_string(last.carbineLevel) + ",1,1,1");
  EXPECT_EQ(Utility::DecDa(t.store.GetString(keys::kItemsInUse)).substr(0, 4), "1,0,");
  std::string error;
  ASSERT_TRUE(PrepareDirectPlay("stage:4:14", 0, &error)) << error;
  EXPECT_EQ(PlayerState::playerLvStatic, last.playerLevel);
  t.store.DeleteAll();
  ASSERT_TRUE(PrepareDirectPlay("stage:1:1", 0, &error)) << error;
  EXPECT_EQ(PlayerState::playerLvStatic, 1);  // a fresh profile, as the menu's first run leaves it
}

}  // namespace
}  // namespace ds
