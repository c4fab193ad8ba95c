// The real zombies and bosses in the Game scene's world (map, spawner, score keeper).
#include <gtest/gtest.h>

#include "state/LevelState.h"
#include "content/scenes/Scenes.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyBoss.h"
#include "state/EnemyHooks.h"
#include "level/DirectPlay.h"
#include "persistence/LevelFiles.h"
#include "level/ScoreKeeper.h"
#include "level/Spawner.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

struct GameLevel {
  test::TestEngine t;
  Node* player = nullptr;
  LivingEntity* life = nullptr;
  Spawner* spawner = nullptr;

  GameLevel() {
    InstallAnimation(*t.engine);
    InstallParticles(*t.engine);
    InstallPhysics(*t.engine);
    InstallNavigation(*t.engine);
    RegisterZombieTemplates(*t.engine);
  }

  void Start(float playerHealth) {
    t.Start([&](Scene& s) {
      player = &s.CreateNode("Player");
      player->tag = "Player";
      player->localPosition = {0, 1, 0};
      player->Add<CapsuleCollider>().radius = 0.4f;
      life = &player->Add<LivingEntity>();
      life->startingHealth = playerHealth;
      s.CreateNode("HPHold", &s.CreateNode("Canvas"));  // where the zombies' bars go
      BuildGameWorld(s);
    }, "Game", 2);
    spawner = t.scene().Find<Spawner>();
  }
};

TEST(GameLevel, ZombiesHuntAPlayerWhoStandsStillUntilTheLevelFails) {
  GameLevel g;
  ASSERT_TRUE(SelectStageLevel(1, 1));
  g.Start(12);
  ASSERT_NE(g.spawner, nullptr);
  int s = 0;
  for (; s < 240 && g.spawner->result == "running"; ++s) g.t.Seconds(1);
  EXPECT_EQ(g.spawner->result, "failed");
  EXPECT_GT(s, 4);  // the first zombie rises, walks over and strikes a dozen times
  EXPECT_FALSE(g.t.scene().FindAll<Enemy>().empty());
  EXPECT_EQ(g.t.engine->ErrorCount(), 0);
}

TEST(GameLevel, AStageFinaleEndsWithItsBossesWhoReportTheirOwnDeaths) {
  for (int stage : {1, 2}) {
    GameLevel g;
    ASSERT_TRUE(SelectStageLevel(stage, 14));
    int scored = 0;
    Subscription sub = Enemy::OnDeathStatic.Subscribe([&] { ++scored; });
    g.Start(1e7f);
    int bosses = 0;
    for (int s = 0; s < 400 && g.spawner->result == "running"; ++s) {
      g.t.Seconds(1);
      for (auto* e : g.t.scene().FindAll<Enemy>())
        if (!e->IsDead()) {
          bosses += e->isThisBoss;
          e->TakeHit(1e9f, e->node().Position(), {0, 0, 1});
        }
      for (auto* b : g.t.scene().FindAll<EnemyBoss>())
        if (!b->IsDead()) {
          ++bosses;
          b->TakeHit(1e9f, b->node().Position(), {0, 0, 1});
        }
    }
    EXPECT_EQ(g.spawner->result, "cleared") << stage;
    EXPECT_GE(bosses, 1) << stage;
    EXPECT_EQ(LevelState::dieNum, g.spawner->spawnedCount) << stage;
    EXPECT_EQ(g.t.engine->ErrorCount(), 0) << g.t.engine->LastError();
  }
}

}  // namespace
}  // namespace ds

namespace ds {
namespace {

// The whole Game scene as the program builds it, for `play` (a direct play's name).
bool StartRealGame(test::TestEngine& t, const std::string& play) {
  InstallPhysics(*t.engine);
  InstallNavigation(*t.engine);
  InstallAnimation(*t.engine);
  InstallParticles(*t.engine);
  RegisterScenes(*t.engine);
  std::string error;
  EXPECT_TRUE(PrepareDirectPlay(play, 0, &error)) << error;
  return error.empty() && t.engine->StartScene(kGameScene);
}

// The real soldier stands still and is hunted.
TEST(GameScene, TheRealSoldierStandingStillIsCaughtAndTheLevelFails) {
  test::TestEngine t;
  ASSERT_TRUE(StartRealGame(t, "stage:1:1"));
  Spawner* spawner = t.scene().Find<Spawner>();
  ASSERT_NE(spawner, nullptr);
  int s = 0;
  for (; s < 300 && spawner->result == "running"; ++s) t.Seconds(1);
  EXPECT_EQ(spawner->result, "failed");
  EXPECT_GT(s, 4);  // not at once: they rise, walk over and bite
  EXPECT_FALSE(t.scene().FindAll<Enemy>().empty());
  EXPECT_EQ(t.engine->ErrorCount(), 0) << t.engine->LastError();
}

// The crowd's update runs on its worker beside the rest of the frame while zombies rise, chase,
// leave the crowd to strike and rejoin it: the horde walks exactly as with the update in the step.
TEST(GameScene, TheHordeWalksTheSameWithItsCrowdBesideTheFrameAsInIt) {
  struct Run {
    std::vector<Vec3> zombies;
    int workerUpdates = 0;
    float health = 0;
  };
  auto play = [](bool onWorker) {
    test::TestEngine t;
    EXPECT_TRUE(StartRealGame(t, "survival"));
    NavWorld& nav = t.scene().Ext<NavWorld>();
    nav.updateOnWorker = onWorker;
    t.Frames(1);
    Node* soldier = t.scene().FindTagged("Player");
    LivingEntity* life = soldier ? soldier->Get<LivingEntity>() : nullptr;
    if (life) life->health = 1e6f;  // he stands through it all
    Run r;
    for (int s = 0; s < 60; ++s) {
      t.Seconds(1);
      // Where each zombie stands, read between frames with the next update running.
      for (Enemy* e : t.scene().FindAll<Enemy>()) r.zombies.push_back(e->node().Position());
    }
    r.workerUpdates = nav.WorkerUpdates();
    r.health = life ? life->health : 0;
    EXPECT_EQ(t.engine->ErrorCount(), 0) << t.engine->LastError();
    return r;
  };
  const Run beside = play(true), inStep = play(false);
  EXPECT_GT(beside.workerUpdates, 2900);  // every step of the minute
  EXPECT_EQ(inStep.workerUpdates, 0);
  EXPECT_LT(beside.health, 1e6f);  // they reached him and struck, leaving the crowd and rejoining it
  EXPECT_GT(beside.zombies.size(), 200u);
  ASSERT_EQ(beside.zombies.size(), inStep.zombies.size());
  for (size_t i = 0; i < beside.zombies.size(); ++i)
    ASSERT_EQ(beside.zombies[i], inStep.zombies[i]) << "zombie sample " << i;
  EXPECT_EQ(beside.health, inStep.health);
}

}  // namespace
}  // namespace ds
