#include <gtest/gtest.h>

#include "content/scenes/Scenes.h"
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
  ASSERT_TRUE(t.engine->StartScene(kGameScene));
  t.Seconds(1);
  Node* p = t.scene().FindWithTag("Player");
  ASSERT_NE(p, nullptr);
  auto* guns = p->Get<GunController>();
  ASSERT_TRUE(guns->equippedGun);
  EXPECT_EQ(guns->equippedGun->GunNumber(), 1);
  const Vec3 start = p->Position();

  DesktopInput::SetKey(DesktopInput::Key::Right, true);
  DesktopInput::SetStick(DesktopInput::Stick::Right, {0, 1});  // aim up the screen: +z
  int shots = 0;
  for (int i = 0; i < 60; ++i) {
    DesktopInput::Sample();
    t.Frames(1);
    shots = std::max(shots, static_cast<int>(t.scene().FindAll<Projectile>().size()));
  }
  EXPECT_GT(p->Position().x, start.x + 3);  // about 5 m/s for a second
  EXPECT_NEAR(p->EulerAngles().y, 0, 1);   // facing where it aims, not where it walks
  EXPECT_GT(shots, 3);
  EXPECT_LT(guns->equippedGun->projectileRemainingInMag, 30);
  EXPECT_EQ(t.engine->ErrorCount(), 0) << t.engine->LastError();
}

}  // namespace
}  // namespace ds
