#pragma once
// Scene-side sound: a source that sits on a node (and follows it when positioned), the node that
// hears (the listener), and the frame hook that keeps the device's clock and pool up to date.
#include "platform/audio/AudioDevice.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace ds {

class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  ClipPtr clip;
  bool loop = false;
  bool positioned = false;  // false: flat, heard the same wherever the listener is
  bool playOnStart = false;

  void Play();
  void Stop();
  bool IsPlaying() const;
  void SetVolume(float v);
  float Volume() const { return volume_; }
  // The clip once on top of whatever this source is playing, at `volume` (the source's own
  // volume is left alone).
  void PlayOneShot(const ClipPtr& oneShot, float volume);
  AudioDevice::SourceId id() const { return id_; }

  void OnStart() override;
  void OnFrame() override;
  void OnHide() override;

 private:
  void Sync();
  AudioDevice::SourceId id_;
  float volume_ = 1;
};

// The node whose position and facing the device hears from. The newest shown one wins.
class AudioListener final : public Component {
 public:
  void OnFrame() override;
  void Push() const;
};

// Moves the device's clock with real time and reclaims finished one-shots; add it once to an
// engine that plays sound.
class AudioFrameSystem : public EngineSystem {
 public:
  void LateFrame(Scene& scene, Time& time) override;
};

}  // namespace ds
