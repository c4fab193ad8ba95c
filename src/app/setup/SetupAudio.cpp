#include <chrono>

#include "app/Setup.h"
#include "content/sound/SoundContent.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace ds {

// Sound is on with a window and off headless or offscreen, unless --audio says otherwise. Without a device
// the game still plays into the silent backend, which records what was heard.
bool SetupAudio(AppContext& ctx) {
  const Options& o = ctx.options;
  const bool wanted = o.audio == "on" || (o.audio.empty() && !o.headless && !o.offscreen);

  const auto t0 = std::chrono::steady_clock::now();
  sound::Prepare();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  Log::Debug("audio: sounds and music made in ", static_cast<int>(ms), " ms");

  static AudioFrameSystem frames;
  Engine* engine = ctx.engine;
  engine->AddSystem(&frames);
  sound::InstallSceneFeedback(*engine);

  if (wanted) Audio().Open();
  ctx.AtExit([] { Audio().Close(); });
  return true;
}

}  // namespace ds
