// The silent backend keeps the same bookkeeping as the real one: clips end after their length,
// one-shots are reclaimed, and every start is recorded.
#include <gtest/gtest.h>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

// A constant half-scale signal at 1000 samples a second, so 0.5 s gives 500 samples and lengths
// stay exact to the millisecond.
ClipPtr Tone(const char* name, float seconds) {
  return MakeClip(name, 1000, std::vector<float>(static_cast<size_t>(seconds * 1000), 0.5f));
}

TEST(AudioClip, FloatSamplesAreClampedToFullScale) {
  ClipPtr c = MakeClip("c", 100, std::vector<float>{2.f, -3.f, 0.5f, 0.f});
  // Full scale is symmetric, so -3 becomes -32767 and not -32768; 0.5 * 32767 = 16383.5 is rounded
  // up to 16384.
  EXPECT_EQ(c->samples, (std::vector<std::int16_t>{32767, -32767, 16384, 0}));
  EXPECT_FLOAT_EQ(c->Length(), 0.04f);
  EXPECT_NE(c->id, MakeClip("d", 100, std::vector<float>{})->id);
}

TEST(SilentAudio, OneShotsEndAfterTheirLengthAndAreReclaimed) {
  ResetProcessState();
  AudioDevice dev;
  dev.PlayOnce(Tone("a", 0.5f), 0.7f, Vec3(1, 2, 3));
  dev.PlayOnce(Tone("b", 0.1f), 0.2f);
  ASSERT_EQ(dev.Played().size(), 2u);
  EXPECT_EQ(dev.Played()[0].clip, "a");
  EXPECT_TRUE(dev.Played()[0].positioned);
  EXPECT_EQ(dev.Played()[0].position, Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(dev.Played()[0].volume, 0.7f);
  EXPECT_FALSE(dev.Played()[1].positioned);
  // 0.2 s is past the end of b (0.1 s) but not of a (0.5 s); the next update brings the total to
  // 0.6 s and ends a too.
  dev.Update(0.2);
  EXPECT_EQ(dev.ActiveTemporaryCount(), 1);
  dev.Update(0.4);
  EXPECT_EQ(dev.ActiveTemporaryCount(), 0);
  // A null clip is ignored and not recorded, so the count stays at 2.
  dev.PlayOnce(nullptr, 1);
  EXPECT_EQ(dev.PlayCount(), 2u);
}

TEST(SilentAudio, TooManyOneShotsRetireTheOldest) {
  AudioDevice dev;
  ClipPtr c = Tone("c", 10);
  // The clip lasts 10 s and no Update runs, so none can end by itself: the ten extra starts must
  // each displace an older one, while PlayCount still counts them.
  for (int i = 0; i < AudioDevice::kMaxTemporary + 10; ++i) dev.PlayOnce(c, 1);
  EXPECT_EQ(dev.ActiveTemporaryCount(), AudioDevice::kMaxTemporary);
  EXPECT_EQ(dev.PlayCount(), static_cast<std::uint64_t>(AudioDevice::kMaxTemporary + 10));
}

TEST(SilentAudio, LoopingSourcesPlayUntilStoppedAndVolumesClamp) {
  AudioDevice dev;
  auto id = dev.CreateSource();
  dev.SetClip(id, Tone("loop", 0.1f));
  dev.SetLoop(id, true);
  dev.SetVolume(id, 3);
  EXPECT_FLOAT_EQ(dev.Volume(id), 1);
  dev.Play(id);
  // Fifty times the clip's length, so only looping can keep it playing.
  dev.Update(5);
  EXPECT_TRUE(dev.IsPlaying(id));
  EXPECT_TRUE(dev.Played().back().loop);
  dev.Stop(id);
  EXPECT_FALSE(dev.IsPlaying(id));
  dev.DestroySource(id);
  EXPECT_FALSE(dev.IsPlaying(id));
  dev.Play(id);  // a gone source is ignored
  EXPECT_EQ(dev.PlayCount(), 1u);
}

TEST(AudioSourceComponent, PositionedSourceFollowsItsNodeAndStopsWhenHidden) {
  test::TestEngine t;
  AudioSource* src = nullptr;
  Node* holder = nullptr;
  t.Start([&](Scene& s) {
    holder = &s.CreateNode("holder");
    src = &holder->Add<AudioSource>();
    src->clip = Tone("hum", 1);
    src->loop = true;
    src->positioned = true;
    src->playOnStart = true;
  });
  t.Frames(1);
  EXPECT_TRUE(src->IsPlaying());
  holder->SetPosition(Vec3(5, 0, -2));
  // The move reaches the source during a frame, so one must run before the position is read
  // through the one-shot below.
  t.Frames(1);
  ASSERT_FALSE(Audio().Played().empty());
  EXPECT_EQ(Audio().Played().back().clip, "hum");
  src->PlayOneShot(Tone("blip", 0.1f), 0.5f);
  EXPECT_EQ(Audio().Played().back().position, Vec3(5, 0, -2));
  EXPECT_FLOAT_EQ(src->Volume(), 1);  // a one-shot leaves the source's own volume alone
  // Hiding stops the sound at once, with no frame in between.
  holder->Hide();
  EXPECT_FALSE(src->IsPlaying());
}

}  // namespace
}  // namespace ds
