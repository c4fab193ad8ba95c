#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/ClipPlayer.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderQuality.h"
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

// However many clips a player holds, the last one added blends with the first and takes over:
// the playing ones are found by their place, up to and past the 64th.
TEST(ClipPlayerClips, TheLastOfManyClipsBlendsAndTakesOver) {
  for (const int clips : {3, 64, 70}) {
    test::TestEngine t;
    InstallAnimation(*t.engine);
    Figure f;
    t.Start([&](Scene& s) { f = MakeFigure(s); });
    for (int i = 2; i < clips - 1; ++i) {
      AnimationClip filler("filler" + std::to_string(i), 1.f);
      filler.Track("Arm").Pos(0, {0, -1, 0});
      f.player->AddClip(std::move(filler));
    }
    AnimationClip far("far", 1.f);
    far.Track("Arm").Pos(0, {0, 0, 3}).Pos(1, {0, 0, 3});
    f.player->AddClip(std::move(far));
    ASSERT_EQ(f.player->ClipNames().size(), static_cast<size_t>(clips));
    f.player->wrapMode = WrapMode::Loop;
    f.player->Play("swing");
    t.Frames(2);
    f.player->CrossFade("far");
    t.Seconds(0.15);
    EXPECT_GT(f.arm->localPosition.x, 0.05f) << clips;  // both contribute
    EXPECT_GT(f.arm->localPosition.z, 0.5f) << clips;
    t.Seconds(0.3);
    EXPECT_FALSE(f.player->IsPlaying("swing")) << clips;
    EXPECT_FLOAT_EQ(f.arm->localPosition.z, 3.f) << clips;
    EXPECT_FLOAT_EQ(f.arm->localPosition.y, 0.f) << clips;  // no filler ever posed
  }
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

// The player keeps its targets as plain pointers between checks: a target that leaves the figure
// is still posed wherever it went, and one removed after posing, inside the figure or out of it,
// is dropped (under ASan a stale pointer would be a use after free).
TEST_F(ClipPlayerTest, TargetsMovedOutOrRemovedAfterPosingAreFollowedThenDropped) {
  Node& hand = t.scene().CreateNode("Hand", f.root);
  AnimationClip both("both", 1.f);
  both.Track("Arm").Pos(0, {0, 0, 0}).Pos(1, {1, 0, 0});
  both.Track("Hand").Pos(0, {0, 0, 0}).Pos(1, {0, 0, 1});
  f.player->AddClip(std::move(both));
  f.player->wrapMode = WrapMode::Loop;
  f.player->Play("both");
  t.Seconds(0.25);
  EXPECT_GT(hand.localPosition.z, 0.1f);

  Node& elsewhere = t.scene().CreateNode("Elsewhere");
  hand.SetParent(&elsewhere, false);
  hand.localPosition = {};
  t.Seconds(0.25);
  EXPECT_GT(hand.localPosition.z, 0.3f);  // still posed, out of the figure

  t.scene().Remove(&elsewhere);
  t.scene().Remove(f.arm);
  t.Frames(3);
  EXPECT_TRUE(f.player->IsPlaying("both"));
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

// Rot keeps part of each slerp between its keys; a pose sampled that way must be the very one
// glm::slerp gives: short and long ways round, nearly equal keys (the linear case), a lone key,
// both ends, and keys filled in by hand (sampled without the spans).
TEST(RotationSampling, TheKeptSpansGiveSlerpToTheBit) {
  AnimationTrack tracks[4];
  tracks[0].Rot(0, {0, 0, 0}).Rot(0.4f, {-80, 10, 0}).Rot(0.9f, {170, -120, 35}).Rot(1.3f, {-170, 100, 5});
  tracks[1].Rot(0, {12, 0, 4}).Rot(1, {12, 0, 4.001f}).Rot(2, {12.0005f, 0, 4});  // all but equal
  tracks[2].Rot(0.5f, {30, 60, 90});
  tracks[3].Rot(0, {0, 0, 0}).Rot(1, {90, 0, 0});
  tracks[3].rotation.push_back({2, QuatFromEuler({0, 179, 0})});  // by hand: no span for it
  ASSERT_EQ(tracks[3].rotationSpans.size(), 1u);
  for (const AnimationTrack& tr : tracks) {
    for (float t = -0.25f; t <= 2.25f; t += 0.0125f) {
      const Quat want = SampleKeys(tr.rotation, t);
      const Quat got = SampleRotation(tr, t);
      for (int i = 0; i < 4; ++i) ASSERT_EQ(got[i], want[i]) << "t " << t << " component " << i;
    }
  }
}

// A figure keyed pose by pose (every joint at the same times) has one key search for all its
// joints; it must pose each joint exactly as that joint's keys sampled alone do, and so must a
// clip whose joints are keyed at times of their own.
TEST(RotationSampling, JointsKeyedTogetherOrApartArePosedAsTheirOwnKeysSay) {
  test::TestEngine t;
  InstallAnimation(*t.engine);
  Node *root = nullptr, *hips = nullptr, *head = nullptr;
  AnimationClip together("together", 1.2f, WrapMode::Once);
  for (int k = 0; k <= 4; ++k) {
    const float at = 0.3f * static_cast<float>(k), a = 35.f * static_cast<float>(k % 3);
    together.Track("Hips").Pos(at, {0, 0.1f * a, 0}).Rot(at, {a, -a, 0});
    together.Track("Hips/Head").Rot(at, {-a, 10, a * 0.5f});
  }
  AnimationClip apart = together;
  apart.name = "apart";
  apart.tracks[1] = AnimationTrack{"Hips/Head", {}, {}, {}};
  apart.tracks[1].Rot(0, {0, 0, 0}).Rot(0.5f, {80, 0, 20}).Rot(1.1f, {-40, 60, 0});
  AnimationClip looping = together;  // round and round: its time taken back into the clip each frame
  looping.name = "looping";
  looping.wrap = WrapMode::Loop;
  t.Start([&](Scene& s) {
    root = &s.CreateNode("Figure");
    hips = &s.CreateNode("Hips", root);
    head = &s.CreateNode("Head", hips);
    auto& player = root->Add<ClipPlayer>();
    player.AddClip(together);
    player.AddClip(apart);
    player.AddClip(looping);
  });
  for (const AnimationClip* clip : {&together, &apart, &looping}) {
    auto* player = root->Get<ClipPlayer>();
    player->Play(clip->name);
    for (int frame = 0; frame < 250; ++frame) {
      t.Frames(1);
      const float time = player->ClipTime(clip->name);
      const float at = clip->wrap == WrapMode::Loop ? std::fmod(time, clip->Length()) : std::min(time, clip->Length());
      if (!player->IsPlaying(clip->name)) break;
      const Quat hipsWant = glm::normalize(SampleRotation(clip->tracks[0], at));
      const Quat headWant = glm::normalize(SampleRotation(clip->tracks[1], at));
      const Vec3 posWant = SampleKeys(clip->tracks[0].position, at);
      for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(hips->localRotation[i], hipsWant[i]) << clip->name << " at " << at;
        ASSERT_EQ(head->localRotation[i], headWant[i]) << clip->name << " at " << at;
      }
      for (int i = 0; i < 3; ++i) ASSERT_EQ(hips->localPosition[i], posWant[i]) << clip->name << " at " << at;
    }
  }
}

// Crowd figures far from the camera rest on every other frame, half of them on each, and pose
// with the rested time next: they stay in step with a figure posed every frame. Near ones,
// figures of no crowd, long frames and high quality are posed every frame, and a figure that
// comes near is posed from its next frame on.
TEST(CrowdFigures, FarOnesRestEveryOtherFrameAndKeepTheirClipsTime) {
  test::TestEngine t;
  InstallAnimation(*t.engine);
  std::vector<Figure> figs;
  t.Start([&](Scene& s) {
    s.CreateNode("Main Camera").Add<Camera>();  // at the origin
    for (float z : {30.f, 31.f, 5.f, 32.f}) {
      figs.push_back(MakeFigure(s));
      figs.back().root->localPosition = {0, 0, z};
    }
  });
  for (size_t i = 0; i < figs.size(); ++i) {
    figs[i].player->crowdFigure = i < 3;  // the last is no crowd's
    figs[i].player->wrapMode = WrapMode::Loop;
    figs[i].player->Play("swing");
  }
  ASSERT_NE(figs[0].player->CrowdHalf(), figs[1].player->CrowdHalf());
  // Which figures moved on each of `n` frames of `dt`, as a string per frame ("0123" all).
  auto moved = [&](int n, float dt) {
    std::vector<std::string> out;
    for (int k = 0; k < n; ++k) {
      std::vector<float> before;
      for (auto& f : figs) before.push_back(f.arm->localPosition.x);
      t.engine->RunFrames(1, dt);
      std::string m;
      for (size_t i = 0; i < figs.size(); ++i)
        if (figs[i].arm->localPosition.x != before[i]) m += static_cast<char>('0' + i);
      out.push_back(m);
    }
    return out;
  };
  // A rest is decided when a figure is posed, for its next resting frame: the first frame
  // poses every figure.
  EXPECT_EQ(moved(1, 1.f / 60), (std::vector<std::string>{"0123"}));
  const std::vector<std::string> sixtieths = moved(4, 1.f / 60);
  ASSERT_EQ(sixtieths.size(), 4u);
  EXPECT_TRUE((sixtieths == std::vector<std::string>{"023", "123", "023", "123"}) ||
              (sixtieths == std::vector<std::string>{"123", "023", "123", "023"}))
      << sixtieths[0] << " " << sixtieths[1];
  // Posed after its rest, a far figure stands where the one posed every frame does.
  moved(1, 1.f / 60);
  const Figure& posedNow = sixtieths[0] == "023" ? figs[0] : figs[1];
  EXPECT_NEAR(posedNow.arm->localPosition.x, figs[3].arm->localPosition.x, 1e-5f);
  figs[0].root->localPosition = {0, 0, 4};  // walks up to the camera
  const std::vector<std::string> nearing = moved(4, 1.f / 60);
  for (size_t k = 1; k < nearing.size(); ++k) EXPECT_NE(nearing[k].find('0'), std::string::npos) << k;
  figs[0].root->localPosition = {0, 0, 30};
  EXPECT_EQ(moved(2, 1.f / 30), (std::vector<std::string>{"0123", "0123"}));
  SetRenderQuality(RenderQuality::High);
  EXPECT_EQ(moved(2, 1.f / 60), (std::vector<std::string>{"0123", "0123"}));
  SetRenderQuality(RenderQuality::Medium);
}

// A clip that ends in a far figure's rest shows its last pose when the figure is brought up to
// date by a call, though it stops there.
TEST(CrowdFigures, AClipEndingInARestShowsItsLastPose) {
  test::TestEngine t;
  InstallAnimation(*t.engine);
  Figure f;
  t.Start([&](Scene& s) {
    s.CreateNode("Main Camera").Add<Camera>();  // at the origin
    f = MakeFigure(s);
    f.root->localPosition = {0, 0, 30};
  });
  f.player->crowdFigure = true;
  constexpr float kFrame = test::TestEngine::kFrame;
  // Frame by frame until one leaves the arm where it was with a frame of the clip to go: that
  // frame was a rest, and the clip ends inside the rest it owes. Which frames a figure rests on
  // is its half's; started a frame later, the clip's end falls on the other parity.
  bool rested = false;
  for (int start = 0; start < 2 && !rested; ++start) {
    f.player->Stop();
    t.Frames(start + 2);
    ASSERT_TRUE(f.player->Play("lift"));
    for (int i = 0; i < 40 && !rested && f.player->IsPlaying(); ++i) {
      const float before = f.arm->localPosition.y;
      t.Frames(1);
      rested = f.arm->localPosition.y == before && f.player->IsPlaying() &&
               f.player->ClipTime("lift") + kFrame >= 0.5f - 1e-4f;
    }
  }
  ASSERT_TRUE(rested);
  ASSERT_LT(f.arm->localPosition.y, 2.f);
  f.player->Stop();
  EXPECT_FLOAT_EQ(f.arm->localPosition.y, 2.f);
  EXPECT_FALSE(f.player->IsPlaying());
}
