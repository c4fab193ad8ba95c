/*
 * Pins down how an entity takes damage, dies and leaves the scene, and how its first health is
 * worked out. Hits lower health and may raise OnDeath; the collider and then the node go
 * afterwards. The player's health also draws on the level and the stored bonus points.
 */
#include <gtest/gtest.h>

#include "level/LivingEntity.h"
#include "persistence/StoredKeys.h"
#include "platform/physics/Collider.h"
#include "state/PlayerState.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

struct Entity {
  test::TestEngine t;
  LivingEntity* e = nullptr;
  Collider* collider = nullptr;
  int deaths = 0;
  Subscription sub;
  explicit Entity(float startHealth, const std::string& tag = "enemy") {
    t.Start([&](Scene& s) {
      Node& n = s.CreateNode("body");
      n.tag = tag;
      collider = &n.Add<Collider>();
      e = &n.Add<LivingEntity>();
      e->startingHealth = startHealth;
    });
    // The starting health is set after the component is added, so a frame has to run before health
    // is read or hit.
    t.Frames(1);
    sub = e->OnDeath.Subscribe([this] { ++deaths; });
  }
};

TEST(LivingEntity, DeathByDamage) {
  struct Case {
    const char* name;
    float start;
    std::vector<float> hits;
    int deaths;
    float health;
  };
  const Case cases[] = {
      {"exactly to zero kills", 10, {10}, 1, 0},
      {"short of zero lives", 10, {9.5f}, 0, 0.5f},
      {"two hits below zero die once", 10, {12, 12}, 1, -14},
      {"negative damage heals, no clamp", 10, {-5}, 0, 15},
  };
  for (const Case& c : cases) {
    Entity f(c.start);
    // In the third case 10 - 12 - 12 leaves -14: a hit on a dead entity still lowers health but
    // must not raise OnDeath again.
    for (float h : c.hits) f.e->TakeHit(h, Vec3(0), Vec3(0, 0, 1));
    EXPECT_EQ(f.deaths, c.deaths) << c.name;
    EXPECT_FLOAT_EQ(f.e->health, c.health) << c.name;
  }
}

TEST(LivingEntity, DeathDisablesTheColliderThenRemovesTheNodeThreeSecondsLater) {
  Entity f(1);
  bool colliderOnDuringHandler = false;
  auto probe = f.e->OnDeath.Subscribe([&] { colliderOnDuringHandler = f.collider->enabled(); });
  // The weak handle turns false once the node is gone, when the raw pointers in the fixture can no
  // longer be followed.
  Weak<Node> node(&f.e->node());
  f.e->TakeDamage(5);
  EXPECT_TRUE(colliderOnDuringHandler);  // handlers run before the collider goes
  EXPECT_FALSE(f.collider->enabled());
  EXPECT_TRUE(f.e->IsDead());
  // The two steps add up to 2.9 s and 3.1 s, one on each side of the removal.
  f.t.Seconds(2.9);
  EXPECT_TRUE(node);
  f.t.Seconds(0.2);
  EXPECT_FALSE(node);
}

TEST(LivingEntity, PlayerStartsWithLevelAndStoredBonus) {
  struct Case {
    const char* tag;
    int level;
    int bonus;
    float expected;
  };
  const Case cases[] = {
      {"Player", 3, 4, 13.2f},  // (10 + 3) + 4 × 0.05
      {"Player", 0, 0, 10.f},
      {"enemy", 3, 4, 10.f},  // only the player takes level and bonus
  };
  for (const Case& c : cases) {
    test::TestEngine t;
    PlayerState::playerLvStatic = c.level;
    t.store.SetInt(keys::kHealthBonusPoints, c.bonus);
    LivingEntity* e = nullptr;
    t.Start([&](Scene& s) {
      Node& n = s.CreateNode("p");
      n.tag = c.tag;
      e = &n.Add<LivingEntity>();
      e->startingHealth = 10;
    });
    t.Frames(1);
    EXPECT_NEAR(e->health, c.expected, 1e-5) << c.tag << " level " << c.level;
  }
}

}  // namespace
}  // namespace ds
