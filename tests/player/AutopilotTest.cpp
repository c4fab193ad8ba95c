#include <gtest/gtest.h>

#include <cstdio>

#include "content/scenes/Scenes.h"
#include "level/LevelFiles.h"
#include "level/Spawner.h"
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

}  // namespace
}  // namespace ds
