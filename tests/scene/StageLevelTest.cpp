#include <gtest/gtest.h>

#include "../level/LevelFixture.h"
#include "level/LevelFiles.h"
#include "menu/MenuState.h"
#include "platform/nav/NavAgent.h"

namespace ds {
namespace {

TEST(StageLevel, PlaysStageOneLevelOneToItsEndWithScriptedKills) {
  test::Level lv;
  ASSERT_TRUE(SelectStageLevel(1, 1));
  const int count = ReadLevelFile(1, 1).file->zombieCount;
  lv.Start();
  lv.t.Frames(1);
  EXPECT_EQ(lv.newWave, std::vector<int>{1});
  EXPECT_EQ(lv.spawner->enemiesRemainingAlive, count);

  // The first zombies rise and walk towards the player.
  lv.t.Seconds(3.5);
  auto zombies = lv.t.scene().FindAll<PlaceholderZombie>();
  ASSERT_FALSE(zombies.empty());
  Node& z = zombies.front()->node();
  ASSERT_TRUE(z.Get<NavAgent>()->isOnNavMesh());
  const float d0 = glm::length(z.Position() - lv.player->Position());
  lv.t.Seconds(1.5);
  EXPECT_LT(glm::length(z.Position() - lv.player->Position()), d0);

  lv.PlayOut(120);
  EXPECT_EQ(lv.stageClear, std::vector<int>{1});
  EXPECT_EQ(Spawner::dieNum, count);
  EXPECT_EQ(lv.spawner->spawnedCount, count);
  EXPECT_GE(ScoreKeeper::score, 6 * count);
  EXPECT_EQ(lv.t.engine->ErrorCount(), 0);
  lv.t.Seconds(4);
  EXPECT_TRUE(lv.t.scene().FindAll<PlaceholderZombie>().empty());  // the dead are removed
}

}  // namespace
}  // namespace ds
