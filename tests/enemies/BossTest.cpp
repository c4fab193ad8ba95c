/*
 * Checks how bosses arrive, strike, use skills and die. Make fixes the arrival spot, builds the
 * level and spawns the boss; EverSkill then steps frames until a skill begins. Skill tests set the
 * path speed to zero, so the distance to the player stays known while the skill's timing is
 * measured. Results are read from health, the fixture's counters and the root nodes present.
 */
#include "EnemyFixture.h"

#include "state/PlayerState.h"

using namespace ds;
using ds::test::EnemyLevel;

namespace {
class Boss : public EnemyLevel {
 public:
  // A boss of `number` arriving at `at` (the player's recorded position), the player at `playerAt`.
  EnemyBoss* Make(int number, Vec3 at, Vec3 playerAt) {
    // Set before the spawn, because the boss is created near the origin and then placed where this
    // hook says. It captures `at` by value since the hook outlives this call.
    EnemyHooks::playerSetPosition = [at](Node&) { return at; };
    Start(playerAt);
    Node* n = Spawn("Boss" + std::to_string(number), {0, 1, 0});
    EnemyBoss* b = n->Get<EnemyBoss>();
    // Fixes the size of a strike, so the player's health reads 95 after one and 90 after two.
    b->damage = 5;
    return b;
  }
  // Returns on the first frame that shows the weapon active, so a caller's next wait is timed from
  // the start of the skill. At 60 frames a second, 25 s is at most 1500 steps.
  bool EverSkill(EnemyBoss& b, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      t.Frames(1);
      if (b.weaponActive) return true;
    }
    return false;
  }
};
}  // namespace

TEST_F(Boss, ArrivesOnTheRecordedSpotWithItsEffectAndABarBelowFullWithALevelBonus) {
  // Level and factor are set before the boss exists, so its starting health can reflect them. 260
  // of 280 is about 0.93, hence a bar below full.
  PlayerState::playerLvStatic = 4;
  t.store.SetInt(keys::kBossHealthFactor, 10);
  EnemyBoss* b = Make(4, {0, 1, -6}, {0, 1, 6});
  t.Frames(2);
  EXPECT_NEAR(b->node().Position().z, -6, 0.05f);
  EXPECT_EQ(CountRoots("BossArrival"), 1);
  EXPECT_FLOAT_EQ(b->health, 260);
  EXPECT_FLOAT_EQ(b->startingHealth, 280);
  ASSERT_TRUE(b->healthBar);
  EXPECT_EQ(b->healthBar->Parent()->name, "Canvas");
  EXPECT_LT(b->healthBar->localScale.x, 1.f);
  t.Seconds(3);
  EXPECT_EQ(CountRoots("BossArrival"), 0);  // the effect clears itself
}

TEST_F(Boss, APlayerWithinReachFromTheStartIsNotStruckUntilTheBossHasChased) {
  EnemyBoss* b = Make(4, {0, 1, 0}, {0, 1, 1.5f});
  t.Seconds(4);
  EXPECT_FLOAT_EQ(playerHealth->health, 100);
  EXPECT_FALSE(b->stateMove);
  // The player steps away: the boss chases, closes in and strikes.
  player->Get<Rigidbody>()->MovePosition({0, 1, 7});
  bool struck = false;
  // Stops on the first frame with damage, so exactly 95 below proves a single strike.
  for (int i = 0; i < 60 * 10 && !struck; ++i) {
    t.Frames(1);
    struck = playerHealth->health < 100;
  }
  EXPECT_TRUE(struck);
  EXPECT_FLOAT_EQ(playerHealth->health, 95);
  EXPECT_EQ(hitEffects, 1);
  // Staying close: struck again after a strike plus 0.5 s.
  t.Seconds(1.5);
  EXPECT_FLOAT_EQ(playerHealth->health, 90);
}

TEST_F(Boss, OnlyTheThrowerAndTheHealerUseASkill) {
  const int numbers[] = {4, 2, 3};
  for (int number : numbers) {
    // Each boss gets a new engine. SetUp must run again because the systems, templates and random
    // seed belong to that setup, and Make's Start then refreshes the player pointers.
    t.engine = std::make_unique<Engine>();
    SetUp();
    EnemyBoss* b = Make(number, {0, 1, -6}, {0, 1, 6});
    t.Frames(1);
    b->pathfinder->speed = 0;  // stays far from the player
    // Needed after the speed changes, so that the agent takes up the new value.
    b->pathfinder->ApplySettings();
    EXPECT_EQ(EverSkill(*b, 25), number != 4) << number;
  }
}

TEST_F(Boss, TheThrowersCleaverLandsWithAShockWaveAndNoChaseOrStrikeMeanwhile) {
  std::vector<int> buzz;
  EnemyHooks::vibrate = [&](int ms) { buzz.push_back(ms); };
  EnemyBoss* b = Make(2, {0, 1, -4}, {0, 1, 4});
  t.Frames(1);
  b->pathfinder->speed = 0;
  b->pathfinder->ApplySettings();
  ASSERT_TRUE(EverSkill(*b, 30));
  // Fetched while the ring is still listed under the boss's weapons; the pointer stays usable when
  // the ring moves out to the world and back.
  Node* ring = b->weapons[1].Get();
  EXPECT_TRUE(b->weapons[0]->IsShownSelf());
  EXPECT_FALSE(b->pathfinder->enabled());
  ClipPlayer* spin = b->weapons[0]->Child(1)->Get<ClipPlayer>();
  EXPECT_FLOAT_EQ(spin->Speed("rotation"), 5);
  EXPECT_TRUE(spin->IsPlaying("rotation"));
  t.Seconds(1.32);
  EXPECT_FLOAT_EQ(playerHealth->health, 100 - 7.5f);  // 8 away: within 9.5
  EXPECT_EQ(buzz, std::vector<int>{100});
  EXPECT_FALSE(b->weapons[0]->IsShownSelf());
  EXPECT_TRUE(ring->IsShownSelf());
  EXPECT_EQ(ring->Parent(), nullptr);  // out in the world while it spreads
  t.Seconds(1.2);
  EXPECT_FALSE(ring->IsShownSelf());
  EXPECT_EQ(ring->Parent(), &b->node());
  EXPECT_FLOAT_EQ(ring->localScale.x, 7);
  EXPECT_FALSE(b->weaponActive);
  EXPECT_TRUE(b->pathfinder->enabled());
}

TEST_F(Boss, TheHealerRisesAboveFullAndSwitchesThePickupLook) {
  EnemyBoss* b = Make(3, {0, 1, -6}, {0, 1, 6});
  t.Frames(1);
  b->pathfinder->speed = 0;
  b->pathfinder->ApplySettings();
  ASSERT_TRUE(EverSkill(*b, 30));
  // Taken as the skill begins, before the heal lands. The heal is not capped at the starting
  // health, which is why the bar may pass 1.
  const float before = b->health;
  t.Seconds(1.65);
  EXPECT_FLOAT_EQ(b->health, before + 100);
  EXPECT_EQ(CountRoots("BossHeal"), 1);
  EXPECT_EQ(b->changeMaterial->effectMat->image, "item_heal_fx");
  t.Frames(2);
  EXPECT_GT(b->healthBar->localScale.x, 1.f);
  t.Seconds(2.1);
  EXPECT_EQ(CountRoots("BossHeal"), 0);
}

TEST_F(Boss, DiesQuietlyAndReportsToTheSpawnerAfter2s) {
  EnemyBoss* b = Make(4, {0, 1, -6}, {0, 1, 6});
  t.Seconds(1);
  int deaths = 0;
  Subscription sub = Enemy::OnDeathStatic.Subscribe([&] { ++deaths; });
  Weak<Node> n = &b->node();
  b->TakeHit(10000, {}, {0, 0, 1});
  // A second lethal hit on a dead boss must not add a second report.
  b->TakeHit(10000, {}, {0, 0, 1});
  // 1.9 s and then 0.2 s more bracket the 2 s delay: no report at 1.9 s, one at 2.1 s.
  t.Seconds(1.9);
  EXPECT_FALSE(b->healthBar);
  EXPECT_EQ(bossReports, 0);
  t.Seconds(0.2);
  EXPECT_EQ(bossReports, 1);
  t.Seconds(1);
  // The boss is gone by 3.1 s, so from here only the weak handle may be used, not b.
  EXPECT_FALSE(n);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(CountRoots("DropItem"), 0);
  EXPECT_EQ(t.engine->ErrorCount(), 0);
}
