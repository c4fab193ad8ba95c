#include <gtest/gtest.h>

#include <cstdio>

#include "content/scenes/Scenes.h"
#include "level/LevelFiles.h"
#include "level/Spawner.h"
#include "menu/MenuState.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"
#include "player/Autopilot.h"
#include "player/Player.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

TEST(Autopilot, ClearsStageOneLevelOneThroughThePads) {
  test::TestEngine t;
  InstallPhysics(*t.engine);
  InstallNavigation(*t.engine);
  RegisterScenes(*t.engine);
  Autopilot& bot = InstallAutopilot(*t.engine);
  ASSERT_TRUE(SelectStageLevel(1, 1));
  ASSERT_TRUE(t.engine->StartScene(kGameScene));
  t.Frames(1);
  Spawner* spawner = t.scene().Find<Spawner>();
  ASSERT_NE(spawner, nullptr);
  int cleared = 0;
  auto sub = spawner->StageClear.Subscribe([&](int) { ++cleared; });
  Player* player = t.scene().Find<Player>();
  ASSERT_NE(player, nullptr);
  for (int s = 0; s < 240 && !cleared && !player->IsDead(); ++s) t.Seconds(1);
  EXPECT_EQ(cleared, 1) << "alive " << spawner->enemiesRemainingAlive << " to spawn " << spawner->enemiesRemainingToSpawn;
  EXPECT_FALSE(player->IsDead());
  std::printf("cleared after %.1f s, spawned %d, dead %d, health %.1f\n", t.engine->time().time, spawner->spawnedCount, Spawner::dieNum, player->health);
  t.engine->RemoveSystem(&bot);
}

// Survival never ends by itself: in the top-down view the bot keeps the soldier alive for a
// good while; behind the soldier (a harder way to dodge) it still fights.
TEST(Autopilot, LastsInSurvival) {
  struct Case {
    int view;
    double seconds;
    bool mustLive;
    int minKills;
  };
  for (const Case& c : {Case{0, 25, true, 5}, Case{1, 20, false, 3}}) {
    test::TestEngine t;
    InstallPhysics(*t.engine);
    InstallNavigation(*t.engine);
    RegisterScenes(*t.engine);
    Autopilot& bot = InstallAutopilot(*t.engine);
    MenuState::surivalMode = true;
    MenuState::viewMode = c.view;
    ASSERT_TRUE(t.engine->StartScene(kGameScene));
    t.Seconds(c.seconds);
    Player* player = t.scene().Find<Player>();
    if (c.mustLive) {
      ASSERT_NE(player, nullptr);
      EXPECT_FALSE(player->IsDead());
    }
    EXPECT_GE(Spawner::dieNum, c.minKills) << "view " << c.view;
    std::printf("view %d: %d kills in %.0f s, %s\n", c.view, Spawner::dieNum, c.seconds,
                player && !player->IsDead() ? "alive" : "dead");
    EXPECT_EQ(t.engine->ErrorCount(), 0) << t.engine->LastError();
    t.engine->RemoveSystem(&bot);
  }
}

}  // namespace
}  // namespace ds
