#pragma once
// A sound clip: mono 16-bit PCM kept in memory. The device uploads it to a buffer on first play.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ds {

struct AudioClip {
  std::string name;
  int sampleRate = 22050;
  std::vector<std::int16_t> samples;  // mono
  std::uint64_t id = 0;               // unique per clip, keys the device's buffer cache

  float Length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.f; }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// Float samples in [-1, 1] (clamped) become a clip with a fresh id.
ClipPtr MakeClip(std::string name, int sampleRate, const std::vector<float>& samples);
ClipPtr MakeClip(std::string name, int sampleRate, std::vector<std::int16_t> samples);

}  // namespace ds

namespace ds {
// Writes the clip as a 16-bit mono wave file; false when the file cannot be written.
bool WriteWav(const std::string& path, const AudioClip& clip);
}  // namespace ds
