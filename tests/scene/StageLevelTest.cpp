/*
 * Runs stage 1 level 1 on the level fixture twice: once with scripted kills until the level
 * clears, once with nobody fighting back until the player dies. Both tests select the level before
 * Start, then step time and compare the spawner's counters and the recorded events with the
 * outcome.
 */
#include <gtest/gtest.h>

#include "state/LevelState.h"
#include "../level/LevelFixture.h"
#include "persistence/LevelFiles.h"
#include "state/MenuState.h"
#include "platform/nav/NavAgent.h"

namespace ds {
namespace {

TEST(StageLevel, PlaysStageOneLevelOneToItsEndWithScriptedKills) {
  test::Level lv;
  ASSERT_TRUE(SelectStageLevel(1, 1));
  // Read from the level file itself, so the expectations follow the file when its number of
  // zombies changes.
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
  EXPECT_EQ(LevelState::dieNum, count);
  EXPECT_EQ(lv.spawner->spawnedCount, count);
  EXPECT_GE(ScoreKeeper::score, 6 * count);
  EXPECT_EQ(lv.t.engine->ErrorCount(), 0);
  lv.t.Seconds(4);
  EXPECT_TRUE(lv.t.scene().FindAll<PlaceholderZombie>().empty());  // the dead are removed
}

}  // namespace
}  // namespace ds

namespace ds {
namespace {

TEST(StageLevel, UnopposedZombiesReachAndBiteThePlayerAndHisDeathEndsSpawning) {
  test::Level lv;
  ASSERT_TRUE(SelectStageLevel(1, 1));
  lv.Start();
  lv.playerLife->startingHealth = 5;
  // Held weakly, so a player already removed from the scene reads as dead instead of leaving a
  // dangling pointer.
  const Weak<LivingEntity> life = lv.playerLife;
  bool died = false;
  for (int s = 0; s < 20 && !died; ++s) {
    lv.t.Seconds(1);
    died = !life || life->IsDead();  // a dead player's node goes 3 s later
  }
  EXPECT_TRUE(died);
  EXPECT_TRUE(lv.spawner->isDisabled);
  EXPECT_EQ(lv.spawner->result, "failed");
  const int spawned = lv.spawner->spawnedCount;
  lv.t.Seconds(10);
  // At most one zombie may still be added in the ten seconds after the count was read.
  EXPECT_LE(lv.spawner->spawnedCount, spawned + 1);
  EXPECT_TRUE(lv.stageClear.empty());
}

}  // namespace
}  // namespace ds
