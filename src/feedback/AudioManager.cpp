/*
 * Plays the scene's effects and music at levels that combine a channel's volume with the master
 * volume: 0.5 and 0.8 give 0.4. OnCreate builds the sources, picks a listener and reads the stored
 * levels, so it has to run before anything is played. Effects are looked up by name in the library
 * and played once, while music alternates between two looping sources whose volumes a single
 * routine moves. Static calls reach the current manager through instance and are dropped when
 * there is none.
 */
#include "feedback/AudioManager.h"

#include <algorithm>
#include <cmath>

#include "persistence/StoredKeys.h"
#include "platform/core/Node.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/store/PrefStore.h"

namespace ds {

AudioManager* AudioManager::instance = nullptr;

namespace {
// Registered during static initialisation; the bool exists to give that call a place to run.
const bool g_reset = ProcessState::Register([] { AudioManager::instance = nullptr; });

float ReadVolume(const char* key) {
  const float v = Prefs().GetFloat(key, 1.f);
  // A NaN would pass through clamp unchanged, so a value that is not finite counts as full volume.
  // A stored 1.7 becomes 1, and -0.2 becomes 0.
  return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 1.f;
}

AudioSource& AddSource(Node& parent, const char* name) {
  Node& n = parent.scene().CreateNode(name, &parent);
  return n.Add<AudioSource>();
}
}  // namespace

void AudioManager::OnCreate() {
  instance = this;
  library = Get<SoundLibrary>();
  for (int i = 0; i < 2; ++i) {
    const std::string name = "Music source " + std::to_string(i + 1);
    AudioSource& s = AddSource(node(), name.c_str());
    s.loop = true;
    musicSources[i] = &s;
  }
  sfx2DSource = &AddSource(node(), "2D Sfx source");

  // The listener is moved onto the player, so a camera never serves as it.
  for (AudioListener* l : scene().FindAll<AudioListener>())
    if (!audioListener && !l->Get<Camera>()) audioListener = &l->node();
  // Also reached when the scene's listeners all sit on cameras, since those were passed over
  // above.
  if (!audioListener) {
    Node& n = scene().CreateNode("Audio Listener", &node());
    n.Add<AudioListener>();
    audioListener = &n;
  }
  FindPlayer();

  masterVolumePercent = ReadVolume(keys::kMasterVolume);
  sfxVolumePercent = ReadVolume(keys::kSfxVolume);
  musicVolumePercent = ReadVolume(keys::kMusicVolume);
}

// The player may be built after the sound nodes: look again when the scene starts.
void AudioManager::OnStart() {
  if (!playT) FindPlayer();
}

void AudioManager::FindPlayer() { playT = scene().FindTagged("Player"); }

void AudioManager::OnFixedStep() {
  if (playT && audioListener) {
    audioListener->SetPosition(playT->Position());
    if (auto* l = audioListener->Get<AudioListener>()) l->Push();
  }
}

void AudioManager::OnRemove() {
  // A newer manager may have taken over instance already; removing the old one must not disconnect
  // it.
  if (instance == this) instance = nullptr;
}

AudioManager::~AudioManager() {
  if (instance == this) instance = nullptr;
}

void AudioManager::SetVolume(float volumePercent, int channel) {
  if (channel < 0 || channel > 2) return;
  SetVolume(volumePercent, static_cast<AudioChannel>(channel));
}

void AudioManager::SetVolume(float volumePercent, AudioChannel channel) {
  const float v = std::isfinite(volumePercent) ? std::clamp(volumePercent, 0.f, 1.f) : 1.f;
  switch (channel) {
    case AudioChannel::Master: masterVolumePercent = v; break;
    case AudioChannel::Sfx: sfxVolumePercent = v; break;
    case AudioChannel::Music: musicVolumePercent = v; break;
    default: return;
  }
  // The source that faded out stays silent: only the playing theme follows the new level.
  // While a cross-fade runs it picks the new level up on its next frame.
  const int active = activeMusicSourceIndex;
  if (musicSources[active]) musicSources[active]->SetVolume(MusicVolume());
  if (!CrossFading() && musicSources[1 - active]) musicSources[1 - active]->SetVolume(0);

  PrefStore& store = Prefs();
  store.SetFloat(keys::kMasterVolume, masterVolumePercent);
  store.SetFloat(keys::kSfxVolume, sfxVolumePercent);
  store.SetFloat(keys::kMusicVolume, musicVolumePercent);
  store.Flush();
}

bool AudioManager::CrossFading() const { return fade_ && IsRunning(fade_); }

void AudioManager::PlayMusic(const ClipPtr& clip, float fadeDuration) {
  // Flipped before use, so the index names the incoming source from here on. It starts at 0, which
  // puts the first theme on source 1 and the next on source 0.
  activeMusicSourceIndex = 1 - activeMusicSourceIndex;
  if (AudioSource* s = musicSources[activeMusicSourceIndex].Get()) {
    s->clip = clip;
    s->loop = true;
    s->SetVolume(0);
    s->Play();
  }
  // Two fades running at once would both write the volumes of the same two sources.
  if (fade_) StopRoutine(fade_);  // a newer fade takes over from where the last one stood
  fade_ = StartRoutine(AnimateMusicCrossfade(fadeDuration));
}

// With a duration of 2 and frames of 0.5 s, percent goes 0.25, 0.5, 0.75, 1; at a full level of
// 0.8 the first step sets 0.2 in and 0.6 out. The level is read anew each frame, so a volume
// change takes effect during the fade. The body runs at least once, so a duration of 0 still sets
// the final volumes. The outgoing source is turned down but not stopped.
Routine AudioManager::AnimateMusicCrossfade(float duration) {
  float percent = 0;
  do {
    percent = duration > 0 ? percent + time().deltaTime / duration : 1.f;
    const float full = MusicVolume();
    if (AudioSource* in = musicSources[activeMusicSourceIndex].Get()) in->SetVolume(Lerp(0, full, percent));
    if (AudioSource* out = musicSources[1 - activeMusicSourceIndex].Get()) out->SetVolume(Lerp(full, 0, percent));
    co_await NextFrame();
  } while (percent < 1);
}

void AudioManager::PlaySoundC(const ClipPtr& clip, const Vec3& position) {
  if (clip) Audio().PlayOnce(clip, SfxVolume(), position);
}

void AudioManager::PlaySoundN(const std::string& soundName, const Vec3& position) {
  // Without a library the clip is null, which PlaySoundC ignores.
  PlaySoundC(library ? library->GetClipFromName(soundName, "Random") : nullptr, position);
}

void AudioManager::PlaySound2D(const std::string& soundName, const std::string& numberStr) {
  ClipPtr clip = library ? library->GetClipFromName(soundName, numberStr) : nullptr;
  if (clip && sfx2DSource) sfx2DSource->PlayOneShot(clip, SfxVolume());
}

void AudioManager::Sfx2D(const std::string& soundName, const std::string& numberStr) {
  if (instance) instance->PlaySound2D(soundName, numberStr);
}
void AudioManager::SfxAt(const std::string& soundName, const Vec3& position) {
  if (instance) instance->PlaySoundN(soundName, position);
}
void AudioManager::ClipAt(const ClipPtr& clip, const Vec3& position) {
  if (instance) instance->PlaySoundC(clip, position);
}

}  // namespace ds
