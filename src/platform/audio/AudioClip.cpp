#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace ds {
namespace {
std::atomic<std::uint64_t> g_nextClipId{1};
}

ClipPtr MakeClip(std::string name, int sampleRate, std::vector<std::int16_t> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = sampleRate;
  clip->samples = std::move(samples);
  clip->id = g_nextClipId++;
  return clip;
}

ClipPtr MakeClip(std::string name, int sampleRate, const std::vector<float>& samples) {
  std::vector<std::int16_t> pcm(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const float v = std::clamp(samples[i], -1.f, 1.f);
    pcm[i] = static_cast<std::int16_t>(std::lrint(v * 32767.f));
  }
  return MakeClip(std::move(name), sampleRate, std::move(pcm));
}

}  // namespace ds
