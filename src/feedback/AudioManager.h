#pragma once
// The scene's sound: named effects, flat or at a world position, music cross-faded between two
// sources, the listener kept on the player, and the three stored volume levels.
//
// Callers go through AudioManager::instance (the manager created last). The static helpers
// Sfx2D / SfxAt / ClipAt do the same and do nothing when the scene has no manager (tests, tools):
//
//   AudioManager::Sfx2D("Menu", "0");                    // a click
//   AudioManager::SfxAt("Enemy Attack", node().Position());
//   AudioManager::ClipAt(shootAudio, node().Position()); // a gun's own clip
#include <string>

#include "feedback/SoundLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ds {

class AudioManager : public Component {
 public:
  enum class AudioChannel { Master = 0, Sfx = 1, Music = 2 };

  static AudioManager* instance;

  // 0 to 1, read from the store when the manager is created; written through SetVolume.
  float masterVolumePercent = 1;
  float sfxVolumePercent = 1;
  float musicVolumePercent = 1;

  Weak<AudioSource> musicSources[2];
  int activeMusicSourceIndex = 0;
  Weak<AudioSource> sfx2DSource;
  Weak<Node> audioListener;
  Weak<Node> playT;
  Weak<SoundLibrary> library;

  void OnCreate() override;
  void OnStart() override;
  void OnFixedStep() override;
  void OnRemove() override;
  ~AudioManager() override;

  // Sets one channel (clamped to [0, 1]), updates the music, stores all three and flushes.
  void SetVolume(float volumePercent, AudioChannel channel);
  void SetVolume(float volumePercent, int channel);  // a channel number outside 0..2 changes nothing
  // Switches to the other music source, loops the clip there and cross-fades over fadeDuration s.
  void PlayMusic(const ClipPtr& clip, float fadeDuration);
  void PlaySoundC(const ClipPtr& clip, const Vec3& position);
  void PlaySoundN(const std::string& soundName, const Vec3& position);
  void PlaySound2D(const std::string& soundName, const std::string& numberStr);

  float SfxVolume() const { return sfxVolumePercent * masterVolumePercent; }
  float MusicVolume() const { return musicVolumePercent * masterVolumePercent; }
  bool CrossFading() const;

  static void Sfx2D(const std::string& soundName, const std::string& numberStr);
  static void SfxAt(const std::string& soundName, const Vec3& position);
  static void ClipAt(const ClipPtr& clip, const Vec3& position);

 private:
  Routine AnimateMusicCrossfade(float duration);
  void FindPlayer();
  RoutineHandle fade_;
};

}  // namespace ds
