#pragma once
// The sound output: OpenAL Soft when a device opened, otherwise a silent backend that keeps the
// same bookkeeping. Both record every play, so tests can check what was heard.
//
// Coordinates are the game's (yaw 0 faces +z, +x to the right); the conversion to OpenAL's
// right-handed frame happens inside. Volumes are gains in [0, 1].
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

namespace ds {

// One start of a clip, as recorded for tests and diagnostics.
struct PlayRecord {
  std::string clip;
  float volume = 0;
  bool positioned = false;
  Vec3 position{0};
  bool loop = false;
  double time = 0;  // the device clock (real seconds fed to Update)
};

class AudioDevice {
 public:
  using SourceId = std::uint32_t;  // 0 is no source

  AudioDevice();
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens the default output (or the named one). False, and silent, when none opens. The OpenAL
  // back end is chosen at the first call into it: set ALSOFT_DRIVERS / ALSOFT_CONF before.
  bool Open(const char* deviceName = nullptr);
  // Closes the device (a wave file is finished here); afterwards the backend is silent again.
  void Close();
  bool IsOpen() const;

  // Long-lived sources (music, the flat effect source, a node's source).
  SourceId CreateSource();
  void DestroySource(SourceId id);
  void SetClip(SourceId id, ClipPtr clip);
  ClipPtr Clip(SourceId id) const;
  void SetLoop(SourceId id, bool loop);
  void SetVolume(SourceId id, float volume);
  float Volume(SourceId id) const;
  // Positioned sources fade with distance from the listener; flat ones play as they are.
  void SetPositioned(SourceId id, bool positioned);
  void SetPosition(SourceId id, const Vec3& position);
  void Play(SourceId id);
  void Stop(SourceId id);
  bool IsPlaying(SourceId id) const;
  // Plays a clip once on a source without replacing its own clip (overlapping one-shots).
  void PlayOneShot(SourceId id, const ClipPtr& clip, float volume);

  // A clip once on a temporary source: flat, or at a world position.
  void PlayOnce(const ClipPtr& clip, float volume, std::optional<Vec3> position = std::nullopt);

  void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up);
  Vec3 ListenerPosition() const;

  // Once a frame: the device clock moves on and finished temporary sources are reclaimed.
  void Update(double realDelta);
  double Now() const;

  // What was started, oldest first (the oldest are dropped past a few thousand entries).
  const std::vector<PlayRecord>& Played() const;
  std::uint64_t PlayCount() const;  // every start since the last ClearRecord
  void ClearRecord();
  int ActiveTemporaryCount() const;

  // At most this many temporary sources sound at once; the oldest gives way.
  static constexpr int kMaxTemporary = 48;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The process-wide device the game plays through (silent until opened).
AudioDevice& Audio();

}  // namespace ds
