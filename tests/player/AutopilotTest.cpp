/*
 * Runs the bot against a live engine, with nothing but frames advancing between the setup and the
 * checks. The first test builds a small scene by hand and provokes one kit and one grenade; the
 * other two load the game scene and let the bot play a stage level and survival. The level or mode
 * is chosen through shared static state before the scene starts. Afterwards the tests read the
 * bot's counters, the player and the kill count, then remove the bot from the engine while both
 * still exist.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "state/LevelState.h"
#include "content/scenes/Scenes.h"
#include "persistence/LevelFiles.h"
#include "level/Spawner.h"
#include "state/MenuState.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"
#include "persistence/StoredKeys.h"
#include "platform/physics/Collider.h"
#include "player/Autopilot.h"
#include "player/Controls.h"
#include "player/Gun.h"
#include "player/PlayerController.h"
#include "player/Player.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

// The buttons the bot presses: a kit when hurt, a grenade into a crowd it can see.
TEST(Autopilot, UsesAKitWhenHurtAndThrowsAGrenadeIntoACrowd) {
  test::TestEngine t;
  InstallPhysics(*t.engine);
  Autopilot& bot = InstallAutopilot(*t.engine);
  // Three in stock but only two carried: the level's allowance caps what the profile load hands
  // out, so the counts below start from 2.
  t.store.SetInt(keys::kGrenadeStock, 3);
  t.store.SetInt(keys::kMedicalKitStock, 3);
  t.engine->templates().Add("Boom", [](Node&) {});
  Player* player = nullptr;
  t.Start([&](Scene& s) {
    Node& p = s.CreateNode("Player");
    p.tag = "Player";
    player = &p.Add<Player>();
    player->grenade = t.engine->templates().Get("Boom");
    p.Add<PlayerController>();
    p.Add<GunController>();
    Node& hud = s.CreateNode("HUD");
    hud.Add<InputTouch>();
    auto& pads = hud.Add<JoystickCtrl>();
    // Pad rectangles are min and max corners in screen pixels, so this one is centred on (190,
    // 190) and the aim pad on (1090, 190).
    pads._joypads[0] = {{40, 40}, {340, 340}};
    pads._joypads[1] = {{940, 40}, {1240, 340}};
    pads._playerMove = &p;
  });
  t.Seconds(0.2);  // the profile load: two of each for this level
  ASSERT_EQ(player->medicalCount, 2);
  player->TakeDamage(7);
  t.Frames(1);
  EXPECT_EQ(bot.kitsUsed, 1);
  EXPECT_FLOAT_EQ(player->health, 7);
  // Three bodies in a row 4 m ahead; the outer two are about 4.5 m from the soldier (the root of
  // 2² + 4²).
  for (float x : {-2.f, 0.f, 2.f}) {
    Node& z = t.scene().CreateNode("Zombie");
    z.tag = "enemy";
    z.localPosition = {x, 0, 4};
    z.Add<CapsuleCollider>().center = {0, 1, 0};
    z.Add<LivingEntity>().startingHealth = 50;
  }
  t.Frames(2);
  EXPECT_EQ(bot.grenadesThrown, 1);
  // Two carried minus the one thrown; the third in stock never counted for this level.
  EXPECT_EQ(player->grenadeCount, 1);
  t.Frames(30);
  EXPECT_EQ(bot.grenadesThrown, 1);  // one at a time, a few seconds apart
  t.engine->RemoveSystem(&bot);
}

// Plays a whole level in simulated time and passes on the spawner's StageClear event, not on a
// kill count.
TEST(Autopilot, ClearsStageOneLevelOneThroughThePads) {
  test::TestEngine t;
  InstallPhysics(*t.engine);
  InstallNavigation(*t.engine);
  RegisterScenes(*t.engine);
  Autopilot& bot = InstallAutopilot(*t.engine);
  ASSERT_TRUE(SelectStageLevel(1, 1));
  ASSERT_TRUE(t.engine->StartScene(kGameScene));
  // The spawner and the player are looked up only after the new scene has run a frame.
  t.Frames(1);
  Spawner* spawner = t.scene().Find<Spawner>();
  ASSERT_NE(spawner, nullptr);
  int cleared = 0;
  auto sub = spawner->StageClear.Subscribe([&](int) { ++cleared; });
  Player* player = t.scene().Find<Player>();
  ASSERT_NE(player, nullptr);
  // Gives up after 240 simulated seconds, and stops earlier on a clear or a death. Both are looked
  // at only between whole seconds.
  for (int s = 0; s < 240 && !cleared && !player->IsDead(); ++s) t.Seconds(1);
  // Demands exactly one event: a second StageClear within the same simulated second would make
  // this 2 and fail.
  EXPECT_EQ(cleared, 1) << "alive " << spawner->enemiesRemainingAlive << " to spawn " << spawner->enemiesRemainingToSpawn;
  EXPECT_FALSE(player->IsDead());
  std::printf("cleared after %.1f s, spawned %d, dead %d, health %.1f\n", t.engine->time().time, spawner->spawnedCount, LevelState::dieNum, player->health);
  t.engine->RemoveSystem(&bot);
}

// Survival never ends by itself: in the top-down view the bot keeps the soldier alive for a
// good while; behind the soldier (a harder way to dodge) it still fights.
TEST(Autopilot, LastsInSurvival) {
  // One survival run: how long it lasts and what it has to reach by the end.
  struct Case {
    int view;
    double seconds;
    // When false the soldier may die, and only the kill count and the error count are judged.
    bool mustLive;
    int minKills;
  };
  for (const Case& c : {Case{0, 25, true, 5}, Case{1, 20, false, 3}}) {
    test::TestEngine t;
    InstallPhysics(*t.engine);
    InstallNavigation(*t.engine);
    RegisterScenes(*t.engine);
    Autopilot& bot = InstallAutopilot(*t.engine);
    // Both statics are set before StartScene, so the scene comes up in the wanted mode and view.
    MenuState::surivalMode = true;
    MenuState::viewMode = c.view;
    ASSERT_TRUE(t.engine->StartScene(kGameScene));
    t.Seconds(c.seconds);
    // Looked up after the run and possibly null when the soldier need not live, which is why the
    // printout tests the pointer first.
    Player* player = t.scene().Find<Player>();
    if (c.mustLive) {
      ASSERT_NE(player, nullptr);
      EXPECT_FALSE(player->IsDead());
    }
    EXPECT_GE(LevelState::dieNum, c.minKills) << "view " << c.view;
    std::printf("view %d: %d kills in %.0f s, %s\n", c.view, LevelState::dieNum, c.seconds,
                player && !player->IsDead() ? "alive" : "dead");
    EXPECT_EQ(t.engine->ErrorCount(), 0) << t.engine->LastError();
    t.engine->RemoveSystem(&bot);
  }
}

}  // namespace
}  // namespace ds
