#pragma once
// Start-up work that runs on worker threads while the window opens and the shaders compile: the
// sounds and music are synthesised and the sound device is opened (the window's set-up starts
// them, the audio set-up waits for them).
namespace ds {

struct Options;

bool AudioWanted(const Options& o);  // with a window, unless --audio says otherwise
void StartSoundSynthesis();          // once; later calls do nothing
void AwaitSoundSynthesis();          // synthesises here when nothing started it (headless)
void StartAudioOpen();               // opens the sound device, once
void AwaitAudioOpen();               // opens it here when nothing started it
}  // namespace ds
