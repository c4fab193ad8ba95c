// Plays a scripted stretch of a level through OpenAL Soft's wave writer and checks the file: the
// music and effects are audible, nothing clips, and a sound to the listener's right is louder on
// the right. The wave back end is chosen at the first OpenAL call, which this test makes.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "content/sound/SoundContent.h"
#include "feedback/AudioManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "support/TestEngine.h"
#include "support/WavFile.h"

namespace ds {
namespace {

struct Stats {
  double rms = 0;
  int clipped = 0;
};

// Over interleaved frames [from, to) of one channel (or all with channel < 0).
Stats Measure(const test::WavFile& w, double fromS, double toS, int channel = -1) {
  Stats st;
  const size_t ch = static_cast<size_t>(w.channels);
  const size_t frames = w.samples.size() / ch;
  const size_t a = std::min(frames, static_cast<size_t>(fromS * w.sampleRate));
  const size_t b = std::min(frames, static_cast<size_t>(toS * w.sampleRate));
  double sum = 0;
  size_t n = 0;
  for (size_t f = a; f < b; ++f) {
    for (size_t c = 0; c < ch; ++c) {
      if (channel >= 0 && c != static_cast<size_t>(channel)) continue;
      const int s = w.samples[f * ch + c];
      if (s >= 32767 || s <= -32767) ++st.clipped;
      sum += static_cast<double>(s) * s;
      ++n;
    }
  }
  st.rms = n ? std::sqrt(sum / n) / 32768.0 : 0;
  return st;
}

TEST(WaveOutput, ALevelStretchIsAudibleUnclippedAndPlaced) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("ds_wave_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path wav = dir / "out.wav";
  const fs::path conf = dir / "alsoft.conf";
  {
    std::ofstream c(conf);
    c << "[general]\ndrivers = wave\nsample-type = int16\nchannels = stereo\n[wave]\nfile = " << wav.string() << "\n";
  }
  ::setenv("ALSOFT_CONF", conf.c_str(), 1);
  ::setenv("ALSOFT_DRIVERS", "wave", 1);

  AudioFrameSystem frames;  // outlives the engine, which calls it while closing
  test::TestEngine t;
  t.engine->AddSystem(&frames);
  sound::InstallSceneFeedback(*t.engine);
  sound::Prepare();
  // The program has the level themes ready before a level starts; here they would otherwise be
  // rendered at the scene's start, after the file began, and shift the music late.
  sound::LevelThemes();
  ASSERT_TRUE(Audio().Open()) << "the wave back end did not open";

  Node* player = nullptr;
  t.Start([&](Scene& s) {
    player = &s.CreateNode("Player");
    player->tag = "Player";
  }, "Game", 2);
  ASSERT_NE(AudioManager::instance, nullptr);

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto at = [&](double s) { return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s)); };
  // A scripted stretch: fights, a death, a pickup, the level's end, then one snarl to the right.
  struct Cue {
    double time;
    std::function<void()> play;
  };
  const Vec3 p(0, 0, 0);
  std::vector<Cue> cues = {
      {0.6, [] { AudioManager::Sfx2D("Menu", "0"); }},
      {0.8, [&] { AudioManager::ClipAt(sound::GunShot(1), p); }},
      {0.95, [&] { AudioManager::ClipAt(sound::GunShot(1), p); }},
      {1.0, [] { AudioManager::Sfx2D("Impact", "Random"); }},
      {1.1, [&] { AudioManager::SfxAt("Enemy Attack", Vec3(2, 0, 3)); }},
      {1.3, [&] { AudioManager::ClipAt(sound::GunShot(3), p); }},
      {1.5, [] { AudioManager::Sfx2D("Enemy Death", "Random"); }},
      {1.7, [&] { AudioManager::ClipAt(sound::GunReload(2), p); }},
      {1.9, [] { AudioManager::Sfx2D("itemEffect", "0"); }},
      {2.1, [&] { AudioManager::ClipAt(sound::GunShot(4), p); }},
      {2.4, [] { AudioManager::Sfx2D("Level Completed", "Random"); }},
      {3.3, [] { AudioManager::instance->SetVolume(0, AudioManager::AudioChannel::Music); }},
      {3.5, [&] { AudioManager::SfxAt("Enemy Attack", Vec3(6, 0, 0)); }},
  };
  // Frames follow the wall clock, as with a window, so the file and the game agree on time
  // even on a loaded machine.
  size_t next = 0;
  auto last = Clock::now();
  while (Clock::now() < at(4.2)) {
    while (next < cues.size() && Clock::now() >= at(cues[next].time)) cues[next++].play();
    const auto now = Clock::now();
    t.engine->Frame(std::min(0.1f, std::chrono::duration<float>(now - last).count()));
    last = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(next, cues.size());
  EXPECT_EQ(t.engine->ErrorCount(), 0);
  Audio().Close();  // finishes the file's header

  const test::WavFile w = test::ReadWav(wav.string());
  ASSERT_TRUE(w.error.empty()) << w.error;
  ASSERT_EQ(w.channels, 2);
  const double seconds = static_cast<double>(w.samples.size()) / w.channels / w.sampleRate;
  ASSERT_GT(seconds, 3.5);

  const Stats all = Measure(w, 0, seconds);
  EXPECT_EQ(all.clipped, 0);
  // The music alone (after its one-second fade-in) and the fight are both well above silence.
  EXPECT_GT(Measure(w, 0.35, 0.55).rms, 0.01);
  EXPECT_GT(Measure(w, 0.8, 2.8).rms, 0.03);
  // With the music off, the snarl six metres to the right leans right.
  const double r = Measure(w, 3.55, 4.1, 1).rms, l = Measure(w, 3.55, 4.1, 0).rms;
  EXPECT_GT(r, 0.005);
  EXPECT_GT(r, l * 1.3) << "left " << l << " right " << r;

  t.engine.reset();
  t.engine = std::make_unique<Engine>();
  // DS_KEEP_WAVE=1 keeps the file to listen to (its path is printed).
  if (std::getenv("DS_KEEP_WAVE"))
    std::printf("wave file kept: %s\n", wav.c_str());
  else
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ds
