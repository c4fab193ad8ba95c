#include <gtest/gtest.h>

#include "content/scenes/Scenes.h"
#include "persistence/LevelFiles.h"
#include "platform/input/DesktopInput.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "player/Controls.h"
#include "player/Gun.h"
#include "player/Player.h"
#include "player/Projectile.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

// The real Game scene's soldier, driven through the desktop mapping as a player would.
TEST(GameSoldier, WalksAndFiresThroughTheDesktopPads) {
  test::TestEngine t;
  InstallPhysics(*t.engine);
  RegisterScenes(*t.engine);
  ASSERT_TRUE(SelectStageLevel(1, 1));
  ASSERT_TRUE(t.engine->StartScene(kGameScene));
  t.Seconds(1);
  Node* p = t.scene().FindTagged("Player");
  ASSERT_NE(p, nullptr);
  auto* guns = p->Get<GunController>();
  ASSERT_TRUE(guns->equippedGun);
  EXPECT_EQ(guns->equippedGun->GunNumber(), 1);
  const Vec3 start = p->Position();

  DesktopInput::SetKey(DesktopInput::Key::Right, true);
  DesktopInput::SetStick(DesktopInput::Stick::Right, {0, 1});  // aim up the screen: +z
  for (int i = 0; i < 60; ++i) {
    DesktopInput::Sample();
    t.Frames(1);
  }
  EXPECT_GT(p->Position().x, start.x + 0.5f);  // walking right until a box may stop it
  EXPECT_NEAR(p->EulerAngles().y, 0, 1);      // facing where it aims, not where it walks
  EXPECT_LE(guns->equippedGun->projectileRemainingInMag, 30 - 8);  // a shot every 110 ms
  EXPECT_EQ(t.engine->ErrorCount(), 0) << t.engine->LastError();
}

}  // namespace
}  // namespace ds
