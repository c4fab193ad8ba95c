// Vibration and camera shake: each behind its own switch, the shake on the camera in use, in
// real time, back where it started.
#include <gtest/gtest.h>

#include "state/FeedbackSwitches.h"
#include "feedback/Vibration.h"
#include "platform/device/Vibration.h"
#include "platform/render/Camera.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

struct ShakeScene : ::testing::Test {
  test::TestEngine t;
  Node* top = nullptr;
  Node* own = nullptr;
  Vibration* vib = nullptr;
  std::vector<std::pair<float, int>> rumbles;

  void SetUp() override {
    t.Start([&](Scene& s) {
      top = &s.CreateNode("Main Camera");
      top->Add<Camera>();
      top->SetPosition(Vec3(0, 10, -5));
      Node& soldier = s.CreateNode("Soldier");
      own = &s.CreateNode("Camera_player", &soldier);
      own->Add<Camera>().SetEnabled(false);
      own->SetPosition(Vec3(0, 2, -3));
      vib = &s.CreateNode("Vibration").Add<Vibration>();
    }, "Game");
    t.Frames(1);
  }
  void TearDown() override {
    SetRumbleFunction(nullptr);
    Vibration::viewModeSource = nullptr;
  }
  // Runs the shake to its end, noting the largest offset of `cam` from where it began.
  float RunShake(Node* cam, long ms = 300) {
    const Vec3 start = cam->Position();
    Vibration::Run(ms);
    float most = 0;
    for (int i = 0; i < 30; ++i) {
      const Vec3 d = cam->Position() - start;
      most = std::max({most, std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
      t.Frames(1);
    }
    EXPECT_EQ(cam->Position(), start) << "the shake must end where it began";
    return most;
  }
};

TEST_F(ShakeScene, FindsItsCamerasAndBecomesTheInstance) {
  EXPECT_EQ(Vibration::instance, vib);
  EXPECT_EQ(vib->cams[0].Get(), top);
  EXPECT_EQ(vib->cams[1].Get(), own);
}

TEST_F(ShakeScene, EachSwitchGatesItsOwnEffect) {
  const struct {
    bool vibration, shake;
  } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "vibration " << c.vibration << " shake " << c.shake);
    FeedbackSwitches::vibrationState = c.vibration;
    FeedbackSwitches::shakeState = c.shake;
    const int before = Vibrator::Count();
    const float moved = RunShake(top);
    EXPECT_EQ(Vibrator::Count() - before, c.vibration ? 1 : 0);
    EXPECT_EQ(moved > 0, c.shake);
    EXPECT_LE(moved, 0.15f + 1e-4f);
  }
}

TEST_F(ShakeScene, RumbleTakesTheVibrationElseItIsLogged) {
  Vibration::Run(100);
  EXPECT_TRUE(t.Logged("vibrate 100 ms"));
  t.logLines.clear();
  SetRumbleFunction([&](float strength, int ms) {
    rumbles.push_back({strength, ms});
    return true;
  });
  Vibration::Run(300);
  ASSERT_EQ(rumbles.size(), 1u);
  EXPECT_EQ(rumbles[0].second, 300);
  EXPECT_FALSE(t.Logged("vibrate"));
  SetRumbleFunction([](float, int) { return false; });  // the pad went away
  Vibration::Run(50);
  EXPECT_TRUE(t.Logged("vibrate 50 ms"));
}

TEST_F(ShakeScene, ShakeRunsInPauseOnRealTime) {
  t.engine->time().timeScale = 0;
  const Vec3 start = top->Position();
  Vibration::Run(300);
  EXPECT_NE(top->Position(), start);
  t.Seconds(0.25);
  EXPECT_EQ(top->Position(), start);
}

TEST_F(ShakeScene, ShakesTheCameraInUse) {
  // Without the view-mode hook: the camera the renderer draws through.
  Vibration::viewModeSource = nullptr;
  EXPECT_GT(RunShake(top), 0);
  own->Get<Camera>()->SetEnabled(true);
  own->Get<Camera>()->depth = 1;
  EXPECT_GT(RunShake(own), 0);
  // With it: the player's own view shakes the player camera, not the top-down one.
  own->Get<Camera>()->depth = -1;
  Vibration::viewModeSource = [] { return 1; };
  const Vec3 topStart = top->Position();
  EXPECT_GT(RunShake(own), 0);
  EXPECT_EQ(top->Position(), topStart);
}

TEST(VibrationNone, RunWithoutAComponentDoesNothing) {
  test::TestEngine t;
  const int before = Vibrator::Count();
  Vibration::Run(300);
  EXPECT_EQ(Vibrator::Count(), before);
}

}  // namespace
}  // namespace ds
