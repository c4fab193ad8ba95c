/*
 * Gives each source component one device source for its lifetime and drives it by id. The public
 * fields are plain data, so a change to `loop` or `positioned` reaches the device at the next Play
 * or PlayOneShot, when Sync copies them. OnFrame sends only the position.
 */
#include "platform/audio/AudioSource.h"

#include "platform/core/Node.h"
#include "platform/core/Time.h"

namespace ds {

AudioSource::AudioSource() : id_(Audio().CreateSource()) {}
AudioSource::~AudioSource() { Audio().DestroySource(id_); }

void AudioSource::Sync() {
  AudioDevice& a = Audio();
  a.SetLoop(id_, loop);
  a.SetVolume(id_, volume_);
  a.SetPositioned(id_, positioned);
  if (positioned) a.SetPosition(id_, node().Position());
}

void AudioSource::Play() {
  AudioDevice& a = Audio();
  if (a.Clip(id_) != clip) a.SetClip(id_, clip);
  Sync();
  a.Play(id_);
}

void AudioSource::Stop() { Audio().Stop(id_); }
bool AudioSource::IsPlaying() const { return Audio().IsPlaying(id_); }

void AudioSource::SetVolume(float v) {
  volume_ = v < 0 ? 0 : (v > 1 ? 1 : v);
  Audio().SetVolume(id_, volume_);
}

void AudioSource::PlayOneShot(const ClipPtr& oneShot, float volume) {
  // The device copies the placement when a one-shot starts, so it has to be current first.
  Sync();
  Audio().PlayOneShot(id_, oneShot, volume);
}

void AudioSource::OnStart() {
  if (playOnStart) Play();
}

void AudioSource::OnFrame() {
  if (positioned) Audio().SetPosition(id_, node().Position());
}

void AudioSource::OnHide() { Stop(); }

void AudioListener::Push() const {
  const Node& n = node();
  Audio().SetListener(n.Position(), n.Forward(), n.Up());
}

void AudioListener::OnFrame() { Push(); }

// Real time keeps the clock running while the game's time scale is 0.
void AudioFrameSystem::LateFrame(Scene&, Time& time) { Audio().Update(time.realDeltaTime); }

}  // namespace ds
