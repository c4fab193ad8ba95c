#include <gtest/gtest.h>

#include "state/MenuState.h"
#include "platform/input/Input.h"
#include "player/Controls.h"
#include "player/Gun.h"
#include "player/Player.h"
#include "player/PlayerController.h"
#include "state/PlayerHooks.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

// Records what the pads ask of the trigger and of the pause window.
struct Probe : Component {
  std::vector<int> pauses;
  void OnCreate() override {
    RegisterOp("GamePause", [this](const Arg& a) { pauses.push_back(std::get<int>(a)); });
  }
};

struct PadRig {
  test::TestEngine t;
  Node* player = nullptr;
  PlayerController* pc = nullptr;
  InputTouch* in = nullptr;
  JoystickCtrl* pads = nullptr;
  Probe* probe = nullptr;
  explicit PadRig(int viewMode = 0) {
    MenuState::viewMode = viewMode;
    Input::SetScreenSize({1280, 720});
    t.Start([&](Scene& s) {
      player = &s.CreateNode("Player");
      player->tag = "Player";
      player->Add<Player>();
      pc = &player->Add<PlayerController>();
      Node& hud = s.CreateNode("HUD");
      in = &hud.Add<InputTouch>();
      pads = &hud.Add<JoystickCtrl>();
      probe = &hud.Add<Probe>();
      pads->_joypads[0] = {{40, 40}, {340, 340}};
      pads->_joypads[1] = {{940, 40}, {1240, 340}};
      pads->_playerMove = player;
    });
    t.Frames(1);
  }
  // One frame with these touches.
  void Touches(std::vector<std::pair<Vec2, TouchPhase>> ts) {
    std::vector<Touch> list;
    int id = 1;
    for (auto& [p, ph] : ts) {
      Touch tt;
      tt.fingerId = id++;
      tt.position = p;
      tt.phase = ph;
      list.push_back(tt);
    }
    Input::SetTouches(list);
    t.Frames(1);
  }
  float Yaw() const { return player->EulerAngles().y; }
};

using P = TouchPhase;

TEST(Pads, TwoFingersWithTheFirstOnTheRightSplitByScreenHalf) {
  PadRig r;
  const Vec2 aim(1090, 290), move(90, 190);  // aim straight up, move straight left
  r.Touches({{aim, P::Began}, {move, P::Began}});
  r.Touches({{aim, P::Moved}, {move, P::Moved}});
  EXPECT_FALSE(r.in->_touchOne);
  EXPECT_EQ(r.pads->_touch1, move);
  EXPECT_EQ(r.pads->_touch2, aim);
  EXPECT_NEAR(r.pc->velocity.x, -5, 1e-4);
  EXPECT_NEAR(r.pc->velocity.z, 0, 1e-4);
  EXPECT_NEAR(r.Yaw(), 0, 1e-3);  // the aim pad's facing (+z), not the walking one
  EXPECT_TRUE(r.pads->_gunShootState);
}

TEST(Pads, OneFingerOnTheMovePadFacesWhereTheSoldierWalks) {
  PadRig r;
  r.Touches({{{290, 190}, P::Began}});  // right of the move pad's centre
  EXPECT_TRUE(r.in->_touchOne);
  EXPECT_NEAR(r.pc->velocity.x, 5, 1e-4);  // full speed however far the knob is pushed
  EXPECT_NEAR(r.Yaw(), 90, 1e-3);
  EXPECT_EQ(r.pc->clip, "walkAttack");
  // The knob goes at most its radius (a fifth of the pad) times the speed from the centre.
  EXPECT_NEAR(r.pads->stickPosition[0].x, 190 + 5 * 60, 1e-3);
  r.Touches({{{290, 190}, P::Ended}});
  EXPECT_EQ(r.pc->velocity, Vec3(0));
  EXPECT_EQ(r.pc->clip, "idle");
  EXPECT_EQ(r.pads->stickPosition[0], Vec3(190, 190, 0));
}

TEST(Pads, ReleasingTheAimPadStopsTheTriggerAtTheNextPhysicsStep) {
  PadRig r;
  auto& gc = r.player->Add<GunController>();
  Node& g = r.t.scene().CreateNode("1_Probe", r.player);
  auto& gun = g.Add<Gun>();
  gun.projectilePerMag = 0;  // dry: the trigger state changes, nothing fires
  gc.equippedGun = &gun;
  r.Touches({{{1090, 290}, P::Began}});
  EXPECT_TRUE(r.pads->_gunShootState);
  r.Touches({{{1090, 290}, P::Stationary}});
  EXPECT_FALSE(gun.triggerReleaseSinceLastShot);  // held on the physics steps
  r.Touches({{{1090, 290}, P::Ended}});
  EXPECT_FALSE(r.pads->_gunShootState);
  EXPECT_TRUE(gun.triggerReleaseSinceLastShot);
  r.Touches({});
  r.Touches({});
  EXPECT_TRUE(gun.triggerReleaseSinceLastShot);  // no hold after the release
}

TEST(Pads, ThirdPersonMovePadTurnsOnlyWhileTheAimPadDoesNot) {
  PadRig r(1);
  r.Touches({{{190, 290}, P::Began}});  // straight ahead
  EXPECT_NEAR(r.pc->velocity.z, 5, 1e-4);
  EXPECT_NEAR(r.pc->velocityRotX, 0, 1e-4);
  r.Touches({{{290, 190}, P::Moved}});  // sideways: turns by the axis' x
  EXPECT_NEAR(r.pc->velocityRotX, 5, 1e-4);
  // Now the aim pad turns too; the move pad's sideways part no longer adds.
  r.Touches({{{290, 190}, P::Moved}, {{1190, 190}, P::Began}});
  r.Touches({{{290, 190}, P::Moved}, {{1190, 190}, P::Moved}});
  EXPECT_TRUE(r.pads->lookDir);
  const float afterAim = r.pc->velocityRotX;
  EXPECT_GT(afterAim, 5);  // the aim knob right of centre adds its distance × 0.025
  r.Touches({{{290, 190}, P::Moved}, {{1190, 190}, P::Ended}});
  EXPECT_FALSE(r.pads->lookDir);
}

TEST(Pads, BackKeyPausesAndResumesAndIsReArmedBeforeTimeStops) {
  PadRig r;
  Input::SetBack(true, true);
  r.t.Frames(1);
  EXPECT_EQ(r.probe->pauses, std::vector<int>({0}));
  Input::SetBack(false, true);
  r.t.Frames(5);  // still held: disarmed
  EXPECT_EQ(r.probe->pauses.size(), 1u);
  Input::SetBack(false, false);
  r.t.Seconds(0.45);  // re-armed 0.4 s later, the pause window not yet stopping time
  Input::SetBack(true, true);
  r.t.Frames(1);
  EXPECT_EQ(r.probe->pauses, std::vector<int>({0, 0}));  // opens the pause again
  Input::SetBack(false, false);
  r.t.engine->time().timeScale = 0;  // the pause stopped time
  r.in->KeyDelay();
  Input::SetBack(true, true);
  r.t.Frames(1);
  EXPECT_EQ(r.probe->pauses, std::vector<int>({0, 0, 2}));
  EXPECT_EQ(r.t.engine->time().timeScale, 1);
  Input::SetBack(false, false);
  // A new press counts even before the key is re-armed (two quick taps).
  r.t.Frames(2);
  Input::SetBack(true, true);
  r.t.Frames(1);
  EXPECT_EQ(r.probe->pauses, std::vector<int>({0, 0, 2, 0}));
  Input::SetBack(false, false);
}

TEST(Pads, AFingerThatGoesDownOnAButtonInsideAPadPressesOnlyTheButton) {
  PadRig r;
  Input::SetUiHitTest([](Vec2 p) { return glm::length(p - Vec2(1000, 300)) < 40; });  // a button in the aim pad's corner
  r.Touches({{{1000, 300}, P::Began}});
  r.Touches({{{1010, 290}, P::Moved}});
  EXPECT_FALSE(r.pads->_gunShootState);
  r.Touches({{{1010, 290}, P::Ended}});
  r.Touches({{{1100, 200}, P::Began}});  // beside it, the pad as ever
  EXPECT_TRUE(r.pads->_gunShootState);
  Input::SetUiHitTest({});
}

TEST(Pads, AfterTheLevelEndsTouchesKeepTheirLastPositionsAndPressNothing) {
  PadRig r;
  r.Touches({{{100, 100}, P::Began}});
  // The level ends: sampling stops and the HUD lets the pads go.
  InputTouch::inputState = false;
  r.pads->End();
  r.pads->LookAtDirEnd();
  r.Touches({{{300, 300}, P::Moved}});
  EXPECT_FALSE(r.in->_touchOne);
  EXPECT_EQ(r.in->touchPosition[0], Vec2(100, 100));
  r.Touches({{{1100, 200}, P::Began}, {{200, 300}, P::Began}});
  EXPECT_EQ(r.pc->velocity, Vec3(0));  // nothing presses the pads again
  EXPECT_FALSE(r.pads->_gunShootState);
}

TEST(Pads, FollowTheWindowWhenItChangesSize) {
  PadRig r;
  r.pads->layout = [](JoystickCtrl& j, Vec2 screen) {
    j._joypads[0] = {{0, 0}, {screen.y / 2, screen.y / 2}};
    j._joypads[1] = {{screen.x - screen.y / 2, 0}, {screen.x, screen.y / 2}};
  };
  r.Touches({{{100, 100}, P::Began}});
  Input::SetScreenSize({2000, 1000});
  r.Touches({{{100, 100}, P::Moved}});
  EXPECT_EQ(r.pads->screenHalf, 1000);
  EXPECT_EQ(r.pads->_defaultCenter[1], Vec3(1750, 250, 0));
  EXPECT_FLOAT_EQ(r.pads->_radius[1], 500);
  ASSERT_NE(Input::Pads(), nullptr);
  EXPECT_EQ(Input::Pads()->aim.min, Vec2(1500, 0));
  EXPECT_EQ(r.pc->velocity, Vec3(0));  // the old press let go
}

}  // namespace
}  // namespace ds
