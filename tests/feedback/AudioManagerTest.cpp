// The audio manager: stored volumes, effects flat and placed, the music's cross-fade, the
// listener on the player, and the scene's music.
#include <gtest/gtest.h>

#include "content/sound/SoundContent.h"
#include "feedback/AudioManager.h"
#include "feedback/MusicManager.h"
#include "persistence/StoredKeys.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

// Holds seconds * 1000 samples at a rate of 1000, so the clip lasts as long as asked: 30 gives
// 30000 samples. The level is constant because these tests look at names and volumes, not at the
// sound.
ClipPtr Clip(const char* name, float seconds = 1) {
  return MakeClip(name, 1000, std::vector<float>(static_cast<size_t>(seconds * 1000), 0.2f));
}

struct AudioScene : ::testing::Test {
  // Members are destroyed in reverse order, so this must stay declared above t.
  AudioFrameSystem frames;  // outlives the engine, which calls it while closing
  test::TestEngine t;
  Node* player = nullptr;
  AudioManager* am = nullptr;

  // Registers the audio system before the scene starts, then fills player and am from inside the
  // scene. Both point into the scene, so they are valid only while t's engine holds it. Stored
  // volumes must be set before this call to be seen by the manager.
  void Build(const std::string& name = "Test", bool withPlayer = true) {
    t.engine->AddSystem(&frames);
    t.Start([&](Scene& s) {
      if (withPlayer) {
        player = &s.CreateNode("Soldier");
        player->tag = "Player";
      }
      Node& n = s.CreateNode("AudioManager");
      // Two variants in each group, numbered from zero: "1" in Menu is m1, and "9" has no clip.
      n.Add<SoundLibrary>().soundGroups = {{"Hit", {Clip("hit0"), Clip("hit1")}}, {"Menu", {Clip("m0"), Clip("m1")}}};
      am = &n.Add<AudioManager>();
    }, name);
  }
  AudioSource& Music(int i) { return *am->musicSources[i]; }
  // Needs at least one recorded play, since back() on an empty list is undefined. Each call
  // fetches the newest record afresh.
  const PlayRecord& Last() { return Audio().Played().back(); }
};

TEST_F(AudioScene, CreatesItsSourcesAndReadsVolumesDefaultingToOne) {
  t.store.SetFloat(keys::kSfxVolume, 0.25f);
  t.store.SetFloat(keys::kMusicVolume, 7.f);  // out of range in a damaged profile
  Build();
  EXPECT_EQ(AudioManager::instance, am);
  EXPECT_FLOAT_EQ(am->masterVolumePercent, 1);
  EXPECT_FLOAT_EQ(am->sfxVolumePercent, 0.25f);
  EXPECT_FLOAT_EQ(am->musicVolumePercent, 1);
  Node& n = am->node();
  EXPECT_TRUE(n.Find("Music source 1") && n.Find("Music source 2") && n.Find("2D Sfx source"));
  EXPECT_TRUE(am->library);
}

TEST_F(AudioScene, EffectsFlatAndPlacedAtSfxTimesMaster) {
  Build();
  am->SetVolume(0.5f, AudioManager::AudioChannel::Master);
  am->SetVolume(0.5f, AudioManager::AudioChannel::Sfx);
  AudioManager::Sfx2D("Menu", "1");
  EXPECT_EQ(Last().clip, "m1");
  EXPECT_FALSE(Last().positioned);
  // Sfx 0.5 times master 0.5.
  EXPECT_FLOAT_EQ(Last().volume, 0.25f);
  AudioManager::SfxAt("Hit", Vec3(3, 0, 4));
  // SfxAt takes no variant, so either clip of the group is right.
  EXPECT_TRUE(Last().clip == "hit0" || Last().clip == "hit1");
  EXPECT_TRUE(Last().positioned);
  EXPECT_EQ(Last().position, Vec3(3, 0, 4));
  AudioManager::ClipAt(Clip("gun"), Vec3(1, 0, 0));
  EXPECT_EQ(Last().clip, "gun");

  // An unknown group, a variant past the end and a null clip must each be ignored without adding a
  // play.
  const auto before = Audio().PlayCount();
  AudioManager::Sfx2D("Nothing", "0");
  AudioManager::Sfx2D("Menu", "9");
  AudioManager::SfxAt("Nothing", Vec3(0));
  AudioManager::ClipAt(nullptr, Vec3(0));
  EXPECT_EQ(Audio().PlayCount(), before);
}

TEST_F(AudioScene, SetVolumeClampsStoresAndFlushes) {
  Build();
  // Counted after Build, so that only the flushes of the SetVolume calls are measured: one for
  // each accepted call, none for the unknown channel.
  const int flushes = t.store.flushCount();
  am->SetVolume(0.3f, AudioManager::AudioChannel::Music);
  am->SetVolume(-2.f, AudioManager::AudioChannel::Sfx);
  EXPECT_FLOAT_EQ(t.store.GetFloat(keys::kMusicVolume), 0.3f);
  EXPECT_FLOAT_EQ(t.store.GetFloat(keys::kSfxVolume), 0.f);
  EXPECT_FLOAT_EQ(t.store.GetFloat(keys::kMasterVolume), 1.f);
  EXPECT_EQ(t.store.flushCount(), flushes + 2);
  am->SetVolume(0.1f, 3);  // no such channel
  EXPECT_FLOAT_EQ(am->masterVolumePercent, 1);
  EXPECT_FLOAT_EQ(am->musicVolumePercent, 0.3f);
  EXPECT_EQ(t.store.flushCount(), flushes + 2);
}

TEST_F(AudioScene, MusicCrossFadesAndTheOldThemeStaysSilent) {
  Build();
  // The first theme goes to source 1 and the next to source 0, as each PlayMusic switches the
  // active index. With a fade of 1 s the volume is about 0.5 after half a second and full by 1.1
  // s.
  am->PlayMusic(Clip("first", 30), 1);
  EXPECT_EQ(am->activeMusicSourceIndex, 1);
  EXPECT_TRUE(Music(1).IsPlaying());
  t.Seconds(0.5);
  EXPECT_NEAR(Music(1).Volume(), 0.5f, 0.05f);
  t.Seconds(0.6);
  EXPECT_FLOAT_EQ(Music(1).Volume(), 1);
  EXPECT_FALSE(am->CrossFading());

  // Over 2 s the two sources cross: after 1 s both stand near 0.5, and after 2.1 s they have
  // reached 1 and 0.
  am->PlayMusic(Clip("second", 30), 2);
  EXPECT_EQ(am->activeMusicSourceIndex, 0);
  t.Seconds(1);
  EXPECT_NEAR(Music(0).Volume(), 0.5f, 0.05f);
  EXPECT_NEAR(Music(1).Volume(), 0.5f, 0.05f);
  t.Seconds(1.1);
  EXPECT_FLOAT_EQ(Music(0).Volume(), 1);
  EXPECT_FLOAT_EQ(Music(1).Volume(), 0);
  EXPECT_TRUE(Music(1).IsPlaying());  // faded out, not stopped

  am->SetVolume(0.6f, AudioManager::AudioChannel::Music);
  EXPECT_FLOAT_EQ(Music(0).Volume(), 0.6f);
  EXPECT_FLOAT_EQ(Music(1).Volume(), 0);  // the faded theme does not come back
}

TEST_F(AudioScene, MasterAtZeroSilencesMusicAtOnceAndLaterEffectsOnly) {
  Build();
  // A fade of zero seconds has to reach full volume within the two frames stepped below.
  am->PlayMusic(Clip("theme", 30), 0);
  t.Frames(2);
  EXPECT_FLOAT_EQ(Music(am->activeMusicSourceIndex).Volume(), 1);
  AudioManager::Sfx2D("Menu", "0");
  // Kept as an index, not a reference, because the list grows with the next effect and may move
  // its records.
  const size_t earlier = Audio().Played().size() - 1;
  am->SetVolume(0, AudioManager::AudioChannel::Master);
  EXPECT_FLOAT_EQ(Music(am->activeMusicSourceIndex).Volume(), 0);
  AudioManager::Sfx2D("Menu", "0");
  EXPECT_FLOAT_EQ(Last().volume, 0);
  EXPECT_FLOAT_EQ(Audio().Played()[earlier].volume, 1);
}

TEST_F(AudioScene, ListenerFollowsThePlayerEveryFixedStep) {
  Build();
  ASSERT_TRUE(am->audioListener);
  // Moved after the start, so a listener placed just once would fail. Both the listener node and
  // the audio device must report the new position.
  player->SetPosition(Vec3(4, 0, -7));
  t.Frames(2);
  EXPECT_EQ(am->audioListener->Position(), Vec3(4, 0, -7));
  EXPECT_EQ(Audio().ListenerPosition(), Vec3(4, 0, -7));
}

TEST_F(AudioScene, HelpersDoNothingOnceTheSceneIsGone) {
  Build();
  // Destroys the scene along with the engine, which leaves am and player dangling; from here only
  // the static helpers may be used.
  t.engine.reset();
  EXPECT_EQ(AudioManager::instance, nullptr);
  const auto before = Audio().PlayCount();
  AudioManager::Sfx2D("Menu", "0");
  AudioManager::SfxAt("Hit", Vec3(0));
  EXPECT_EQ(Audio().PlayCount(), before);
  // Gives t an engine again before the fixture is torn down.
  t.engine = std::make_unique<Engine>();
}

// The scene's music: the menu theme in the Menu scene, a level theme drawn anew each level.
TEST(SceneMusic, MenuThemeInTheMenuAndARandomLevelThemeInAGame) {
  std::set<std::string> drawn;
  for (int run = 0; run < 12; ++run) {
    for (const char* name : {"Menu", "Game"}) {
      test::TestEngine t;
      // A different seed for each run (1, 7920, 15839 and so on) makes the draws vary between runs
      // yet repeat exactly from one test run to the next.
      Random::Seed(static_cast<std::uint64_t>(run) * 7919u + 1u);
      sound::InstallSceneFeedback(*t.engine);
      t.Start([](Scene&) {}, name);
      t.Frames(1);
      // Music is told from effects by its loop flag. The last looping record wins, and the name
      // stays empty if nothing loops.
      std::string looping;
      for (const auto& r : Audio().Played())
        if (r.loop) looping = r.clip;
      if (std::string(name) == "Menu") {
        EXPECT_EQ(looping, sound::MenuTheme()->name);
      } else {
        ASSERT_FALSE(looping.empty());
        EXPECT_NE(looping, sound::MenuTheme()->name);
        drawn.insert(looping);
      }
    }
  }
  // Twelve game scenes must yield at least two different themes, which a fixed choice could not.
  EXPECT_GE(drawn.size(), 2u);
}

TEST(SceneFeedback, EachSceneGetsItsNodesOnce) {
  test::TestEngine t;
  sound::InstallSceneFeedback(*t.engine);
  const struct {
    const char* scene;
    bool music, vibration;
  } cases[] = {{"Intro", false, false}, {"Menu", true, false}, {"Game", true, true}};
  for (const auto& c : cases) {
    // The same engine goes through all three scenes, so nodes or an instance left over from the
    // scene before would show up in the checks below.
    Scene& s = t.Start([](Scene&) {}, c.scene);
    sound::AddSceneFeedback(s);  // a second call adds nothing
    SCOPED_TRACE(c.scene);
    EXPECT_EQ(s.FindAll<AudioManager>().size(), 1u);
    EXPECT_EQ(s.FindAll<MusicManager>().size(), c.music ? 1u : 0u);
    EXPECT_EQ(s.FindByPath("Vibration") != nullptr, c.vibration);
    EXPECT_EQ(AudioManager::instance, s.Find<AudioManager>());
  }
}

}  // namespace
}  // namespace ds
