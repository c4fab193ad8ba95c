/*
 * Checks whom projectiles and grenades hit, what damage they deal and what they leave behind, with
 * physics running in a small scene. World installs the engine parts, registers the Spark and Shot
 * templates and offers builders for zombies, a soldier and walls. A test places its targets
 * through Start, fires with Shoot or adds a Grenade, then steps time and reads health, sparks,
 * flashes and vibrations.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "state/PlayerState.h"
#include "level/LivingEntity.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "player/Gun.h"
#include "player/Layers.h"
#include "player/Player.h"
#include "state/PlayerHooks.h"
#include "player/PlyMount.h"
#include "player/Projectile.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

// Counts the HitDamage messages sent to the canvas, so a test sees a double report.
struct Flash : Component {
  int hits = 0;
  void OnCreate() override { RegisterOp("HitDamage", [this] { ++hits; }); }
};

struct World {
  test::TestEngine t;
  Flash* flash = nullptr;
  std::vector<int> vibrations;
  World() {
    InstallPhysics(*t.engine);
    layers::ConfigurePlayerLayers();
    PlayerHooks::vibrate = [this](int ms) { vibrations.push_back(ms); };
    t.engine->templates().Add("Spark", [](Node& n) {
      Node& sprite = n.scene().CreateNode("Sprite", &n);
      // The colour sits on a child, not the root, which is why the spark test reads Child(0);
      // white is the untinted start value.
      sprite.Add<MeshRenderer>().color = Vec4(1);
      // The spark lasts half a second, so a test that counts sparks must look before then.
      n.scene().Remove(&n, 0.5f);
    });
    t.engine->templates().Add("Shot", [](Node& n) {
      n.layer = layers::kProjectile;
      auto& p = n.Add<Projectile>();
      p.collisioMask = layers::kShotMask;
      p.bulletTrail = n.scene().engine().templates().Get("Spark");
      n.Add<MeshRenderer>();
    });
  }
  void Start(std::function<void(Scene&)> build) {
    t.Start([this, build](Scene& s) {
      flash = &s.CreateNode("Canvas").Add<Flash>();
      build(s);
    });
    t.Frames(1);
  }
  static LivingEntity* Zombie(Scene& s, Vec3 at, float health = 10) {
    Node& z = s.CreateNode("Zombie");
    z.tag = "enemy";
    z.localPosition = at;
    auto& c = z.Add<CapsuleCollider>();
    // Raises the capsule to y = 1, the height the shots are fired at.
    c.center = {0, 1, 0};
    auto* e = &z.Add<LivingEntity>();
    e->startingHealth = health;
    return e;
  }
  static Player* Soldier(Scene& s, Vec3 at, float health) {
    Node& p = s.CreateNode("Player");
    p.tag = "Player";
    p.layer = layers::kPlayer;
    p.localPosition = at;
    p.Add<CapsuleCollider>().center = {0, 1, 0};
    auto* pl = &p.Add<Player>();
    pl->startingHealth = health;
    return pl;
  }
  static Node* Wall(Scene& s, Vec3 at) {
    Node& w = s.CreateNode("Box");
    w.tag = "Obstacle";
    w.localPosition = at;
    w.Add<BoxCollider>().size = {4, 4, 0.5f};
    return &w;
  }
  Node* Shoot(Vec3 from, Vec3 dir, float speed = 35) {
    Node* n = t.scene().Spawn(t.engine->templates().Get("Shot"), from, LookRotation(dir));
    n->Get<Projectile>()->SetSpeed(speed);
    return n;
  }
};

TEST(Projectile, SpawnedInsideAZombieHitsItAtOnceWithTheWeaponsDamage) {
  World w;
  LivingEntity* z = nullptr;
  w.Start([&](Scene& s) { z = World::Zombie(s, {0, 0, 0}); });
  Gun::wpAp = 1.5f;
  PlayerState::attackValueStatic = 1;
  // Weak, because the shot is gone after its hit and a plain pointer would then dangle.
  Weak<Node> shot = w.Shoot({0, 1, 0}, kForward);
  w.t.Frames(1);
  EXPECT_FLOAT_EQ(z->health, 10 - (1.5f + 2 + 1));
  EXPECT_FALSE(shot);
}

TEST(Projectile, FlyingShotsHitOnceAndObstaclesTintTheSpark) {
  World w;
  LivingEntity* z = nullptr;
  w.Start([&](Scene& s) {
    z = World::Zombie(s, {0, 0, 6});
    World::Wall(s, {6, 0, 6});
  });
  Weak<Node> a = w.Shoot({0, 1, 0}, kForward);
  Weak<Node> b = w.Shoot({6, 1, 0}, kForward);
  // At speed 35 the targets six units away are reached in about 0.17 s; 0.4 s leaves time for both
  // hits while their half-second sparks still exist.
  w.t.Seconds(0.4);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_FLOAT_EQ(z->health, 8);  // 0 + 2, once
  std::vector<Vec4> sparks;
  for (auto& root : w.t.scene().Roots())
    if (root->name == "Spark") sparks.push_back(root->Child(0)->Get<MeshRenderer>()->color);
  ASSERT_EQ(sparks.size(), 2u);
  EXPECT_EQ(sparks[0], Vec4(1));                    // the zombie's spark keeps its colour
  EXPECT_EQ(sparks[1], Vec4(0.9f, 0.8f, 0, 1));     // the obstacle's is yellow-orange
}

TEST(Projectile, ARocketThatHitsAWallStillBlastsZombiesAndTheSoldierNearby) {
  World w;
  LivingEntity *nearZ = nullptr, *farZ = nullptr;
  Player* p = nullptr;
  w.Start([&](Scene& s) {
    World::Wall(s, {0, 0, 3});
    nearZ = World::Zombie(s, {2, 0, 3.5f});
    farZ = World::Zombie(s, {0, 0, 12});
    p = World::Soldier(s, {0, 0, -1}, 12);
  });
  Gun::equipRocket = true;
  // The wall's near face is at z = 2.75, about 0.14 s away at speed 20. The blast takes 2 * 0.8 =
  // 1.6 from the near zombie and 34% from the soldier, 12 to 7.92, and leaves the zombie at z = 12
  // alone.
  w.Shoot({0, 1, 0}, kForward, 20);
  w.t.Seconds(0.3);
  EXPECT_FLOAT_EQ(nearZ->health, 10 - 2 * 0.8f);
  EXPECT_FLOAT_EQ(farZ->health, 10);
  EXPECT_NEAR(p->health, 12 * 0.66f, 1e-4);
  EXPECT_EQ(w.flash->hits, 1);
}

TEST(Projectile, SpreadStaysWithinItsBoundsForTheWeaponLevel) {
  struct Case {
    bool laser;
    float level;
    float lo, hi;  // degrees on each axis
  };
  // Without the laser the bounds fit -6 + 0.2 * level and 7 - 0.2 * level: level 10 gives -4 to 5,
  // level 30 gives 0 to 1. With the laser, level 6 already has the narrow 0 to 1.
  const Case cases[] = {{false, 1, -5.8f, 6.8f}, {true, 6, 0, 1}, {false, 30, 0, 1}, {false, 10, -4.0f, 5.0f}};
  for (const Case& c : cases) {
    World w;
    w.Start([](Scene&) {});
    PlyMount::laserPointState = c.laser;
    Gun::nowWpLv = c.level;
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 200; ++i) {
      // Identity rotation in an empty scene, so the angles measured after one frame are the spread
      // alone.
      Node* n = w.t.scene().Spawn(w.t.engine->templates().Get("Shot"), Vec3(0, 50, 0), Quat(1, 0, 0, 0));
      w.t.Frames(1);
      const Vec3 f = n->Forward();
      const float pitch = glm::degrees(std::asin(-f.y));
      const float yaw = glm::degrees(std::atan2(f.x, f.z));
      for (float v : {pitch, yaw}) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      w.t.scene().Remove(n);
    }
    EXPECT_GE(lo, c.lo - 0.05f) << c.level;
    EXPECT_LE(hi, c.hi + 0.05f) << c.level;
    EXPECT_GT(hi - lo, (c.hi - c.lo) * 0.6f) << c.level;  // the whole range is used
  }
}

TEST(Grenade, BlastsZombiesForLevelPlusFifteenAndTheSoldierForAThird) {
  World w;
  LivingEntity *a = nullptr, *b = nullptr, *out = nullptr;
  Player* p = nullptr;
  Grenade* g = nullptr;
  PlayerState::playerLvStatic = 3;
  w.Start([&](Scene& s) {
    a = World::Zombie(s, {2, 0, 0}, 30);
    b = World::Zombie(s, {0, 0, -3}, 30);
    out = World::Zombie(s, {0, 0, 8}, 30);
    p = World::Soldier(s, {-2, 0, 0}, 12);
    Node& n = s.CreateNode("Grenade");
    n.localPosition = {0, 1, 0};
    g = &n.Add<Grenade>();
  });
  const float start = p->health;
  Weak<Node> node(&g->node());
  // The steps fall on either side of a three-second fuse: nothing has happened at 2.9 s, the blast
  // has by 3.1 s.
  w.t.Seconds(2.9);
  EXPECT_FLOAT_EQ(a->health, 30);
  w.t.Seconds(0.2);
  // Level 3 + 15 = 18, dealt in full at distances of 2 and 3 alike; the zombie 8 away is out of
  // reach.
  EXPECT_FLOAT_EQ(a->health, 30 - 18);
  EXPECT_FLOAT_EQ(b->health, 30 - 18);
  EXPECT_FLOAT_EQ(out->health, 30);
  EXPECT_NEAR(p->health, start * 2 / 3, 1e-4);
  EXPECT_EQ(w.flash->hits, 1);
  EXPECT_EQ(w.vibrations, std::vector<int>{300});
  w.t.Seconds(0.6);
  EXPECT_FALSE(node);
}

TEST(Grenade, TheFuseStopsWhileTheGameIsPaused) {
  World w;
  LivingEntity* a = nullptr;
  w.Start([&](Scene& s) {
    a = World::Zombie(s, {1, 0, 0}, 30);
    s.CreateNode("Grenade").Add<Grenade>();
  });
  w.t.engine->time().timeScale = 0;
  // Five seconds would outlast the fuse if it ran on unscaled time.
  w.t.Seconds(5);
  EXPECT_FLOAT_EQ(a->health, 30);
  w.t.engine->time().timeScale = 1;
  w.t.Seconds(3.1);
  EXPECT_LT(a->health, 30);
}

}  // namespace
}  // namespace ds
