#include <gtest/gtest.h>

#include "platform/anim/ClipPlayer.h"
#include "support/TestEngine.h"

using namespace ds;

namespace {

// A figure with one arm and two clips: "swing" moves the arm along x from 0 to 1 in 1 s,
// "lift" moves it along y from 0 to 2 in 0.5 s.
struct Figure {
  Node* root = nullptr;
  Node* arm = nullptr;
  ClipPlayer* player = nullptr;
};

Figure MakeFigure(Scene& s) {
  Figure f;
  f.root = &s.CreateNode("Figure");
  f.arm = &s.CreateNode("Arm", f.root);
  f.player = &f.root->Add<ClipPlayer>();
  AnimationClip swing("swing", 1.f);
  swing.Track("Arm").Pos(0, {0, 0, 0}).Pos(1, {1, 0, 0});
  AnimationClip lift("lift", 0);
  lift.Track("Arm").Pos(0, {0, 0, 0}).Pos(0.5f, {0, 2, 0});
  f.player->AddClip(std::move(swing));
  f.player->AddClip(std::move(lift));
  return f;
}

class ClipPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallAnimation(*t.engine);
    t.Start([this](Scene& s) { f = MakeFigure(s); });
  }
  test::TestEngine t;
  Figure f;
};

}  // namespace

TEST_F(ClipPlayerTest, LengthsComeFromTheClipOrItsLastKey) {
  EXPECT_FLOAT_EQ(f.player->ClipLength("swing"), 1.f);
  EXPECT_FLOAT_EQ(f.player->ClipLength("lift"), 0.5f);
  EXPECT_FLOAT_EQ(f.player->ClipLength("missing"), 0.f);
  EXPECT_FALSE(f.player->Play("missing"));
  EXPECT_FALSE(f.player->Play());  // no default clip
}

TEST_F(ClipPlayerTest, OnceHoldsTheLastPoseAndStopsLoopWraps) {
  f.player->defaultClip = "swing";
  ASSERT_TRUE(f.player->Play());
  t.Seconds(0.5);
  EXPECT_NEAR(f.arm->localPosition.x, 0.5f, 0.03f);
  t.Seconds(0.6);
  EXPECT_FALSE(f.player->IsPlaying());
  EXPECT_FLOAT_EQ(f.arm->localPosition.x, 1.f);

  f.player->wrapMode = WrapMode::Loop;
  f.player->Play("swing");
  t.Seconds(1.25);
  EXPECT_TRUE(f.player->IsPlaying("swing"));
  EXPECT_NEAR(f.arm->localPosition.x, 0.25f, 0.03f);
}

TEST_F(ClipPlayerTest, SpeedScalesProgressAndPlayDoesNotRewindAPlayingClip) {
  f.player->SetSpeed("swing", 2.f);
  f.player->Play("swing");
  t.Seconds(0.25);
  EXPECT_NEAR(f.arm->localPosition.x, 0.5f, 0.04f);
  f.player->Play("swing");  // already playing: goes on
  t.Frames(1);
  EXPECT_GT(f.arm->localPosition.x, 0.5f);
  f.player->Stop();  // rewinds
  EXPECT_FLOAT_EQ(f.player->ClipTime("swing"), 0.f);
  f.player->Play("swing");
  t.Frames(1);
  EXPECT_LT(f.arm->localPosition.x, 0.1f);
}

TEST_F(ClipPlayerTest, PlayStopsTheOthersCrossFadeBlendsThemOut) {
  f.player->wrapMode = WrapMode::Loop;
  f.player->Play("swing");
  t.Frames(3);
  f.player->Play("lift");
  EXPECT_FALSE(f.player->IsPlaying("swing"));

  f.player->Play("swing");
  f.player->CrossFade("lift");
  t.Seconds(0.15);
  EXPECT_NEAR(f.player->Weight("lift"), 0.5f, 0.05f);
  EXPECT_GT(f.arm->localPosition.x, 0.05f);  // both clips contribute
  EXPECT_GT(f.arm->localPosition.y, 0.05f);
  t.Seconds(0.2);
  EXPECT_FALSE(f.player->IsPlaying("swing"));
  EXPECT_FLOAT_EQ(f.player->Weight("lift"), 1.f);
}

TEST_F(ClipPlayerTest, RepeatedCrossFadesKeepFadingAndAZeroFadeSwitchesAtOnce) {
  f.player->wrapMode = WrapMode::Loop;
  f.player->Play("swing");
  for (int i = 0; i < 9; ++i) {
    f.player->CrossFade("lift");
    t.Frames(1);
  }
  EXPECT_NEAR(f.player->Weight("lift"), 0.5f, 0.05f);
  f.player->CrossFade("swing", 0);
  EXPECT_FALSE(f.player->IsPlaying("lift"));
  EXPECT_FLOAT_EQ(f.player->Weight("swing"), 1.f);
}

TEST_F(ClipPlayerTest, AWaitOfTheClipLengthSeesTheClipEnd) {
  struct Waiter : Component {
    ClipPlayer* p = nullptr;
    bool playingAfter = true;
    Routine Run() {
      p->Play("lift");
      co_await Seconds(p->ClipLength("lift") + 0.02f);
      playingAfter = p->IsPlaying();
    }
  };
  auto& w = f.root->Add<Waiter>();
  w.p = f.player;
  w.StartRoutine(w.Run());
  t.Seconds(0.6);
  EXPECT_FALSE(w.playingAfter);
}

TEST_F(ClipPlayerTest, HiddenFiguresAndRemovedTargetsAreSkipped) {
  f.player->wrapMode = WrapMode::Loop;
  f.player->Play("swing");
  f.root->Hide();
  t.Seconds(0.5);
  EXPECT_FLOAT_EQ(f.arm->localPosition.x, 0.f);
  f.root->Show();
  t.scene().Remove(f.arm);
  t.Frames(3);  // no crash, no error
  EXPECT_EQ(t.engine->ErrorCount(), 0);
}

TEST_F(ClipPlayerTest, AnAutomaticClipStartsOverEachTimeItsNodeIsShown) {
  f.player->defaultClip = "swing";
  f.player->playAutomatically = true;
  f.root->Hide();
  f.root->Show();
  EXPECT_TRUE(f.player->IsPlaying("swing"));
  t.Seconds(0.5);
  f.root->Hide();
  EXPECT_FALSE(f.player->IsPlaying());
  f.root->Show();
  t.Frames(1);
  EXPECT_LT(f.player->ClipTime("swing"), 0.05f);
}
