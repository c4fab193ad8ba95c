#include <chrono>
#include <future>

#include "app/Setup.h"
#include "app/setup/Background.h"
#include "content/sound/SoundContent.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace ds {
namespace {
std::future<void> g_sounds;
std::future<void> g_device;
}  // namespace

bool AudioWanted(const Options& o) { return o.audio == "on" || (o.audio.empty() && !o.headless && !o.offscreen); }

void StartSoundSynthesis() {
  if (g_sounds.valid()) return;
  g_sounds = std::async(std::launch::async, [] {
    const auto t0 = std::chrono::steady_clock::now();
    sound::Prepare();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    Log::Debug("audio: sounds and music made in ", static_cast<int>(ms), " ms");
  });
}

void AwaitSoundSynthesis() {
  StartSoundSynthesis();
  g_sounds.get();
}

void StartAudioOpen() {
  if (!g_device.valid()) g_device = std::async(std::launch::async, [] { Audio().Open(); });
}

void AwaitAudioOpen() {
  StartAudioOpen();
  g_device.get();
}

// Sound is on with a window and off headless or offscreen, unless --audio says otherwise. Without a device
// the game still plays into the silent backend, which records what was heard.
bool SetupAudio(AppContext& ctx) {
  const Options& o = ctx.options;
  const bool wanted = AudioWanted(o);

  AwaitSoundSynthesis();

  static AudioFrameSystem frames;
  Engine* engine = ctx.engine;
  engine->AddSystem(&frames);
  sound::InstallSceneFeedback(*engine);

  if (wanted) AwaitAudioOpen();
  ctx.AtExit([] { Audio().Close(); });
  return true;
}

}  // namespace ds
