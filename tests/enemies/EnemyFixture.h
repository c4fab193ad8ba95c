/*
 * Gives the enemy tests one engine, counters in place of game callbacks, and helpers to spawn and
 * find nodes. SetUp installs hooks and systems, Start then builds the scene, and only after that
 * can anything be spawned. The player pointers stay null until Start runs with a player.
 */
#pragma once
// A headless level for zombie tests: a 30 × 30 floor on the nav mesh (plus any boxes a test adds),
// a player tagged "Player" with health, the HUD holder "Canvas/HPHold", the zombie templates, and
// the animation, particle, physics and crowd systems.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/scenes/Scenes.h"
#include "enemies/DropItem.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyAnimation.h"
#include "enemies/EnemyBoss.h"
#include "state/EnemyHooks.h"
#include "persistence/StoredKeys.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestEngine.h"

namespace ds::test {

class EnemyLevel : public ::testing::Test {
 public:
  void SetUp() override {
    // The hooks are shared static state and capture this fixture, so each fixture must install its
    // own before a level runs.
    EnemyHooks::reportEnemyDeath = [this](Scene&) { ++bossReports; };
    EnemyHooks::getItem = [this](Node&, int kind) { itemsGiven.push_back(kind); };
    EnemyHooks::hitDamageEff = [this](Node&, const Vec3&) { ++hitEffects; };
    InstallAnimation(*t.engine);
    InstallParticles(*t.engine);
    InstallPhysics(*t.engine);
    InstallNavigation(*t.engine);
    RegisterZombieTemplates(*t.engine);
    // A fixed seed makes random picks repeat from run to run.
    Random::Seed(7);
  }

  // Builds the level; the player stands at `playerAt`.
  void Start(Vec3 playerAt = {0, 1, 0}, std::vector<NavBox> extra = {}, bool withPlayer = true) {
    t.Start([&](Scene& s) {
      // Centre -0.05 and height 0.1 put the floor's top at y = 0; it spans -15 to 15 in x and z.
      std::vector<NavBox> boxes{{{0, -0.05f, 0}, {30, 0.1f, 30}, 0, true}};
      for (auto& b : extra) {
        boxes.push_back(b);
        Node& box = s.CreateNode("Box");
        box.tag = "Obstacle";
        box.localPosition = b.center;
        // Uses the nav box's size, so physics and path finding agree on the obstacle.
        box.Add<BoxCollider>().size = b.size;
      }
      s.Ext<NavWorld>().Build(boxes);
      Node& canvas = s.CreateNode("Canvas");
      s.CreateNode("HPHold", &canvas);
      if (withPlayer) {
        player = &s.CreateNode("Player");
        player->tag = "Player";
        player->localPosition = playerAt;
        player->Add<CapsuleCollider>().radius = 0.5f;
        auto& body = player->Add<Rigidbody>();
        // Keeps the player where a test puts it instead of falling; tests move it with
        // MovePosition.
        body.isKinematic = true;
        playerHealth = &player->Add<LivingEntity>();
        playerHealth->startingHealth = 100;
      }
    });
  }

  // Returns a plain pointer; hold a Weak instead if the node may remove itself while frames run.
  Node* Spawn(const std::string& name, Vec3 at) {
    return t.scene().Spawn(t.engine->templates().Get(name), at, Quat(1, 0, 0, 0));
  }
  Enemy* SpawnZombie(Vec3 at, float health = 10, float speed = 3) {
    Node* n = Spawn("Zombie", at);
    Enemy* e = n->Get<Enemy>();
    // Applied before any frame steps the new zombie.
    e->SetCharacteristics(speed, 10, health, Vec4(1));
    return e;
  }
  int CountRoots(const std::string& name) {
    int n = 0;
    for (auto& r : t.scene().Roots())
      if (r->name == name && !r->IsRemoving()) ++n;
    return n;
  }
  ClipPlayer* Clips(Enemy& e) { return e.node().Child(0)->Child(0)->Get<ClipPlayer>(); }

  TestEngine t;
  Node* player = nullptr;
  LivingEntity* playerHealth = nullptr;
  int bossReports = 0;
  int hitEffects = 0;
  std::vector<int> itemsGiven;
};

}  // namespace ds::test
