#include "EnemyFixture.h"

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectLayout.h"

using namespace ds;
using ds::test::EnemyLevel;

namespace {
using Zombie = EnemyLevel;
}

TEST_F(Zombie, ALethalHitRaisesOneDeathEventLeavesOneDropAndIsGoneIn3s) {
  Start({10, 1, 10});
  Enemy* e = SpawnZombie({0, 1, 0}, 5);
  t.Frames(2);
  int deaths = 0;
  Subscription sub = Enemy::OnDeathStatic.Subscribe([&] { ++deaths; });
  Weak<Node> zombie = &e->node();
  e->TakeHit(6, {0, 1, 0}, {0, 0, 1});
  EXPECT_EQ(CountRoots("DropItem"), 1);
  EXPECT_EQ(CountRoots("ZombieBlood"), 1);
  e->TakeHit(6, {0, 1, 0}, {0, 0, 1});  // a second hit in the same frame
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(CountRoots("DropItem"), 1);
  EXPECT_FALSE(e->hasTarget);
  t.Seconds(2.9);
  EXPECT_TRUE(zombie);
  t.Seconds(0.2);
  EXPECT_FALSE(zombie);
  EXPECT_EQ(bossReports, 0);
  EXPECT_EQ(t.engine->ErrorCount(), 0);
}

TEST_F(Zombie, GrownZombiesAndTheStage1BossLeaveNoItemAndTheBossReportsItself) {
  Start({10, 1, 10});
  Enemy* grown = SpawnZombie({0, 1, 0}, 5);
  Node* bossNode = Spawn("Boss1", {4, 1, 0});
  Enemy* boss = bossNode->Get<Enemy>();
  t.Frames(2);
  EXPECT_EQ(bossNode->Position().x, 10);  // placed on the player's recorded position
  grown->bigState = true;
  int deaths = 0;
  Subscription sub = Enemy::OnDeathStatic.Subscribe([&] { ++deaths; });
  grown->TakeHit(100, {}, {0, 0, 1});
  boss->TakeHit(1000, {}, {0, 0, 1});
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(bossReports, 1);
  EXPECT_EQ(CountRoots("DropItem"), 0);
}

TEST_F(Zombie, TheStage1BossReportsItsDeathEvenWithNoKillListener) {
  Start({10, 1, 10});
  Enemy* boss = Spawn("Boss1", {4, 1, 0})->Get<Enemy>();
  t.Frames(2);
  boss->TakeHit(1000, {}, {0, 0, 1});
  boss->TakeHit(1000, {}, {0, 0, 1});
  EXPECT_EQ(bossReports, 1);
}

TEST_F(Zombie, FreezesOnlyWithPrestigeAndLastPrestigePlusTwoSeconds) {
  Start({12, 1, 12});
  Enemy* e = SpawnZombie({0, 1, 0}, 1e6f);
  t.Seconds(3);
  for (int i = 0; i < 200; ++i) e->TakeHit(1, {}, {0, 0, 1});
  t.Frames(1);
  EXPECT_TRUE(e->freezDis);
  EXPECT_EQ(CountRoots("ZombieIce"), 0);

  t.store.SetInt(keys::kPrestigeLevel, 3);
  int hits = 0;
  while (e->freezDis && hits < 500) {
    e->TakeHit(1, {}, {0, 0, 1});
    ++hits;
  }
  ASSERT_FALSE(e->freezDis);
  EXPECT_LT(hits, 200);  // 8 in 100
  EXPECT_FALSE(Clips(*e)->IsPlaying());
  EXPECT_FALSE(e->pathfinder->enabled());
  EXPECT_EQ(CountRoots("ZombieIce"), 1);
  t.Seconds(4.9);
  EXPECT_FALSE(e->freezDis);
  t.Seconds(0.2);
  EXPECT_TRUE(e->freezDis);
  EXPECT_TRUE(e->pathfinder->enabled());
  EXPECT_EQ(CountRoots("ZombieIce"), 0);  // the ice went with it
}

TEST_F(Zombie, AStaggerStopsTheAgentForHalfASecond) {
  Start({12, 1, 12});
  Enemy* e = SpawnZombie({0, 1, 0}, 1e6f);
  t.Seconds(3);
  ASSERT_TRUE(e->pathfinder->enabled());
  int hits = 0;
  while (e->pathfinder->enabled() && hits < 100) {
    e->TakeHit(1, {}, {0, 0, 1});
    ++hits;
  }
  ASSERT_FALSE(e->pathfinder->enabled());
  EXPECT_TRUE(Clips(*e)->IsPlaying("damage_a") || Clips(*e)->IsPlaying("damage_b"));
  t.Seconds(0.45);
  EXPECT_FALSE(e->pathfinder->enabled());
  t.Seconds(0.1);
  EXPECT_TRUE(e->pathfinder->enabled());
}

TEST_F(Zombie, ChasesAroundABoxAndStrikesOncePerSecond) {
  // A crate between the zombie and the player.
  Start({0, 1, 6}, {{{0, 1, 0}, {4, 2, 1}, 0, false}});
  int flashes = 0;
  Subscription sub = Enemy::OnHitDamage.Subscribe([&] { ++flashes; });
  Enemy* e = SpawnZombie({0, 1, -6}, 10, 3);
  e->damage = 2;
  float minAbsXNearBox = 100;
  for (int i = 0; i < 60 * 12; ++i) {
    t.Frames(1);
    const Vec3 p = e->node().Position();
    if (std::abs(p.z) < 0.9f) minAbsXNearBox = std::min(minAbsXNearBox, std::abs(p.x));
    if (playerHealth->health < 100) break;
  }
  EXPECT_GT(minAbsXNearBox, 2.f);  // went round the crate, not through it
  ASSERT_LT(playerHealth->health, 100);
  EXPECT_FLOAT_EQ(playerHealth->health, 98);
  EXPECT_EQ(flashes, 1);
  EXPECT_EQ(hitEffects, 1);
  t.Seconds(2.05);
  EXPECT_NEAR(playerHealth->health, 94, 2.01f);  // one strike a second at most
  EXPECT_GE(playerHealth->health, 94);
}

// The soldier's node stands at his feet and his capsule is raised above it, while a zombie's node
// is its middle: the strike measures between the bodies, so one a step away bites (as zombies
// crowding round him stand).
TEST_F(Zombie, StrikesASoldierWhoseNodeStandsAtHisFeet) {
  Start({0, 0, 0});
  auto* capsule = player->Get<CapsuleCollider>();
  capsule->radius = 0.4f;
  capsule->center = {0, 1, 0};
  Enemy* e = SpawnZombie({1.1f, 1.1f, 0}, 10, 0);  // it cannot walk closer
  t.Seconds(3);
  EXPECT_NEAR(glm::length(Vec2(e->node().Position().x, e->node().Position().z)), 1.1f, 0.05f);
  EXPECT_LT(playerHealth->health, 100);
  // Without his capsule he is measured from his feet, out of reach; with a new one, in reach again.
  t.scene().Remove(capsule);
  t.Seconds(1.2);
  const float untouched = playerHealth->health;
  t.Seconds(2.5);
  EXPECT_EQ(playerHealth->health, untouched);
  auto& fresh = player->Add<CapsuleCollider>();
  fresh.center = {0, 1, 0};
  t.Seconds(2.5);
  EXPECT_LT(playerHealth->health, untouched);
  // Each strike measures to where he is now: his capsule raised, then he himself, out of reach.
  fresh.center = {0, 4, 0};
  t.Seconds(1.2);
  const float raised = playerHealth->health;
  t.Seconds(2.5);
  EXPECT_EQ(playerHealth->health, raised);
  fresh.center = {0, 1, 0};
  player->SetPosition({0, 3, 0});
  t.Seconds(2.5);
  EXPECT_EQ(playerHealth->health, raised);
  player->SetPosition({0, 0, 0});
  t.Seconds(2.5);
  EXPECT_LT(playerHealth->health, raised);
}

TEST_F(Zombie, ThePlayersDeathSendsEveryZombieIdle) {
  Start({4, 1, 0});
  Enemy* e = SpawnZombie({0, 1, 0});
  t.Frames(2);
  ASSERT_EQ(e->currentState, Enemy::State::Chasing);
  playerHealth->TakeDamage(1000);
  EXPECT_EQ(e->currentState, Enemy::State::Idle);
  EXPECT_FALSE(e->hasTarget);
  const Vec3 at = e->node().Position();
  t.Seconds(4);
  EXPECT_LT(glm::distance(e->node().Position(), at), 0.01f);  // never starts to chase
}

TEST_F(Zombie, WithoutAPlayerItStandsButCanStillDie) {
  Start({}, {}, false);
  Enemy* e = SpawnZombie({0, 1, 0}, 2);
  t.Seconds(3);
  EXPECT_FALSE(e->hasTarget);
  EXPECT_EQ(e->currentState, Enemy::State::Idle);
  e->TakeHit(5, {}, {});
  EXPECT_TRUE(e->IsDead());
  EXPECT_EQ(t.engine->ErrorCount(), 0);
}

TEST_F(Zombie, DropsFromTheSkyWhenNotRising) {
  EnemyHooks::riseState = [] { return false; };
  Start({12, 1, 12});
  Enemy* e = SpawnZombie({0, 1, 0});
  t.Frames(1);
  EXPECT_GT(e->node().Position().y, 14);
  t.Seconds(0.8);
  EXPECT_FLOAT_EQ(e->node().Position().y, 1);
  EXPECT_FALSE(e->pathfinder->enabled());  // until the path starts at 2.5 s
}

// hardStateNum, number of heads and bodies → the allowed index ranges.
TEST_F(Zombie, ModelPickFollowsTheDifficulty) {
  struct Case {
    int hard;
    int count;
    int lo, hi;  // inclusive
  };
  const Case cases[] = {{0, 8, 0, 0}, {0, 12, 0, 4}, {1, 12, 0, 4}, {1, 9, 0, 3}, {2, 12, 6, 6}};
  Start({12, 1, 12});
  for (const Case& c : cases) {
    EnemyHooks::hardStateNum = [h = c.hard] { return h; };
    for (int k = 0; k < 20; ++k) {
      Enemy* e = SpawnZombie({0, 1, 0});
      e->heads.resize(static_cast<size_t>(c.count));
      e->bodies.resize(static_cast<size_t>(c.count));
      t.Seconds(0.12);
      EXPECT_GE(e->rndModelHead, c.lo) << c.hard << "/" << c.count;
      EXPECT_LE(e->rndModelHead, c.hi) << c.hard << "/" << c.count;
      EXPECT_GE(e->rndModelBody, std::min(c.lo, c.count - 1));
      EXPECT_LE(e->rndModelBody, c.hi);
      EXPECT_TRUE(e->heads[static_cast<size_t>(e->rndModelHead)]->IsShownSelf());
      t.scene().Remove(&e->node());
    }
  }
}

TEST_F(Zombie, AGrownZombiesBarIsLongerThanFull) {
  Start({12, 1, 12});
  Enemy* e = SpawnZombie({0, 1, 0}, 10);
  t.Frames(2);
  ASSERT_TRUE(e->healthBar);
  EXPECT_EQ(e->healthBar->Parent()->name, "HPHold");
  EXPECT_FALSE(e->healthBar->IsShownSelf());
  e->health = e->startingHealth * 4;
  e->TakeHit(1, {}, {0, 0, 1});
  t.Frames(2);
  EXPECT_TRUE(e->healthBar->IsShownSelf());
  EXPECT_NEAR(e->healthBar->localScale.x, 3.9f, 1e-4f);
}

// A hidden bar is not placed each step; the hit that shows it must place it over the zombie at
// once, and the shown bar follows the zombie from then on.
TEST_F(Zombie, TheHitThatShowsTheBarPlacesItOverTheZombie) {
  Start({12, 1, 12});
  Node& cam = t.scene().CreateNode("Main Camera");
  cam.Add<Camera>();
  t.scene().FindByPath("Canvas")->Add<Canvas>();
  std::vector<Vec3> projected;
  EnemyHooks::viewMode = [] { return 0; };
  EnemyHooks::worldToScreen = [&](Camera&, const Vec3& w) -> std::optional<Vec2> {
    projected.push_back(w);
    return Vec2(100 + w.x * 10, 100 + w.z * 10);
  };
  Enemy* e = SpawnZombie({0, 1, 0}, 10);
  t.Seconds(1);
  ASSERT_TRUE(e->healthBar);
  EXPECT_TRUE(projected.empty());  // hidden: scaled only
  const Vec2 before = e->healthBar->Get<RectLayout>()->anchoredPosition();
  e->TakeHit(1, {}, {0, 0, 1});
  const Vec3 offset(-1, 1.2f, 0);  // the top-down view's
  ASSERT_EQ(projected.size(), 1u);
  EXPECT_EQ(projected.back(), e->node().Position() + offset);
  const Vec2 placed = e->healthBar->Get<RectLayout>()->anchoredPosition();
  EXPECT_NE(placed, before);
  const Vec3 moved = e->node().Position() + Vec3(-4, 0, 0);
  ASSERT_TRUE(e->pathfinder->Warp(moved));
  t.Seconds(0.1);
  EXPECT_LT(glm::distance(projected.back(), moved + offset), 0.5f);
  EXPECT_LT(e->healthBar->Get<RectLayout>()->anchoredPosition().x, placed.x);
  EXPECT_EQ(t.engine->ErrorCount(), 0);
}

TEST_F(Zombie, ACrowdKeepsApartAndNoneCrossesAWall) {
  // A wall across the floor at z = 0 with a gap at its right end; the player waits behind it.
  Start({0, 1, 5}, {{{-2, 1, 0}, {22, 2, 0.4f}, 0, false}});
  std::vector<Enemy*> crowd;
  for (int i = 0; i < 6; ++i) crowd.push_back(SpawnZombie({-4.f + 1.6f * static_cast<float>(i), 1, -5}, 1e6f, 3));
  bool crossedWall = false;
  for (int f = 0; f < 60 * 14; ++f) {
    std::vector<float> zBefore;
    for (auto* e : crowd) zBefore.push_back(e->node().Position().z);
    t.Frames(1);
    for (size_t i = 0; i < crowd.size(); ++i) {
      const Vec3 p = crowd[i]->node().Position();
      // Crossing z = 0 anywhere but through the gaps (x < -13, x > 9) is walking through the wall.
      if ((zBefore[i] < 0) != (p.z < 0) && p.x > -13.f && p.x < 9.f) crossedWall = true;
    }
  }
  EXPECT_FALSE(crossedWall);
  float closest = 100;
  int arrived = 0;
  for (size_t i = 0; i < crowd.size(); ++i) {
    const Vec3 p = crowd[i]->node().Position();
    if (p.z > 0 && glm::distance(p, player->Position()) < 4) ++arrived;
    for (size_t j = i + 1; j < crowd.size(); ++j) {
      Vec3 d = p - crowd[j]->node().Position();
      d.y = 0;
      closest = std::min(closest, glm::length(d));
    }
  }
  EXPECT_GE(arrived, 4);
  EXPECT_GT(closest, 0.6f);  // two agents of radius 0.4 never stand in each other
}

TEST_F(Zombie, ACloseZombieWaitsToWalkUntilThePlayerIsFartherThan25) {
  Start({1.5f, 1, 0});
  Enemy* e = SpawnZombie({0, 1, 0}, 1e6f, 0.01f);  // too slow to close in by itself
  t.Seconds(3.2);
  EXPECT_FALSE(e->stateMove);
  player->Get<Rigidbody>()->MovePosition({6, 1, 0});
  t.Seconds(0.6);
  EXPECT_TRUE(e->stateMove);
  EnemyAnimation* a = e->node().Child(0)->Child(0)->Get<EnemyAnimation>();
  EXPECT_EQ(Clips(*e)->defaultClip, a->attactClip[0]);  // the walk blends in from the first attack
}
