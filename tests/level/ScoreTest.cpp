/*
 * Checks what each kill adds to the score, by raising the static death event directly so that no
 * zombie is needed. A kill earns a base plus a chain bonus that depends on the time since the last
 * kill. The score is static and outlives a keeper, so gains are measured as differences.
 */
#include <gtest/gtest.h>

#include "level/LivingEntity.h"
#include "level/ScoreKeeper.h"
#include "level/Spawnable.h"
#include "state/MenuState.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

struct Keeper {
  test::TestEngine t;
  ScoreKeeper* keeper = nullptr;
  LivingEntity* player = nullptr;
  Keeper() {
    t.Start([&](Scene& s) {
      Node& p = s.CreateNode("Player");
      p.tag = "Player";
      player = &p.Add<LivingEntity>();
      keeper = &s.CreateNode("Score").Add<ScoreKeeper>();
    });
    t.Seconds(2);  // past the first second of game time
  }
  // The gap also passes after the last kill, so it counts towards the expiry seen by the next
  // call.
  std::vector<int> KillEvery(double gap, int kills) {
    std::vector<int> gains;
    for (int i = 0; i < kills; ++i) {
      const int before = ScoreKeeper::score;
      EnemyEvents::OnDeathStatic.Raise();
      gains.push_back(ScoreKeeper::score - before);
      t.Seconds(gap);
    }
    return gains;
  }
};

TEST(Score, ChainDoublesUpToSixAndExpiresAfterASecond) {
  Keeper k;
  // Each gain is 5 plus a bonus that doubles from 1 to 64: 5 + 1 = 6, 5 + 2 = 7, up to 5 + 64 =
  // 69, where it stays.
  EXPECT_EQ(k.KillEvery(0.5, 8), (std::vector<int>{6, 7, 9, 13, 21, 37, 69, 69}));
  k.t.Seconds(1);
  EXPECT_EQ(k.KillEvery(0.1, 1), std::vector<int>{6});
  // A kill exactly the expiry time after the last one starts a new chain.
  k.keeper->lastEnemyKillTime = k.t.engine->time().time - k.keeper->streakExpiryTime;
  EXPECT_EQ(k.KillEvery(0.1, 1), std::vector<int>{6});
  // The level and the prestige add to the base.
  MenuState::selectLv = 4;
  MenuState::prestigeLv = 2;
  k.t.Seconds(2);
  // The base is now 5 + 4 + 2 = 11, and the chain adds 1 and then 2.
  EXPECT_EQ(k.KillEvery(0.2, 2), (std::vector<int>{12, 13}));
}

TEST(Score, SurvivalTracksTheChainButScoresNothingAndDeathEndsScoring) {
  Keeper k;
  MenuState::surivalMode = true;
  EXPECT_EQ(k.KillEvery(0.2, 3), (std::vector<int>{0, 0, 0}));
  // The first kill starts the chain at 0, so three kills leave 2.
  EXPECT_EQ(k.keeper->streakCount, 2);
  MenuState::surivalMode = false;
  k.t.Seconds(2);
  EXPECT_EQ(k.KillEvery(0.2, 1), std::vector<int>{6});
  k.player->TakeDamage(1e6f);
  EXPECT_EQ(k.KillEvery(0.2, 2), (std::vector<int>{0, 0}));
}

TEST(Score, KeepsGrowingAcrossLevelsAndAGoneKeeperHearsNothing) {
  int after = 0;
  {
    Keeper k;
    k.KillEvery(2, 2);
    after = ScoreKeeper::score;
    EXPECT_EQ(after, 12);
    k.t.engine->RegisterScene("Other", 5, [](Scene&) {});
    k.t.engine->StartScene("Other");  // the keeper goes with its scene
    EnemyEvents::OnDeathStatic.Raise();
    EXPECT_EQ(ScoreKeeper::score, after);
  }
}

}  // namespace
}  // namespace ds
