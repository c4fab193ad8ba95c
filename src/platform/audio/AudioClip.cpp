/*
 * Builds in-memory clips, each under a fresh id, and writes one out as a wave file. The float
 * MakeClip converts its samples and hands them to the 16-bit one, so the id is assigned in one
 * place.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace ds {
namespace {
// Starts at 1, leaving 0 to clips built without MakeClip.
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
    // Clamping first keeps the scaled value inside 16 bits: 2.0 becomes 32767 and -1 becomes
    // -32767.
    const float v = std::clamp(samples[i], -1.f, 1.f);
    pcm[i] = static_cast<std::int16_t>(std::lrint(v * 32767.f));
  }
  return MakeClip(std::move(name), sampleRate, std::move(pcm));
}

}  // namespace ds

#include <fstream>

namespace ds {

bool WriteWav(const std::string& path, const AudioClip& clip) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  // Shifting the bytes out low first gives the order RIFF needs on any host.
  auto u32 = [&](std::uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    out.write(b, 4);
  };
  auto u16 = [&](std::uint16_t v) {
    const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out.write(b, 2);
  };
  const auto bytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
  out.write("RIFF", 4);
  // The size counts what follows this field: 4 + 8 + 16 + 8 header bytes, then the samples.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(clip.sampleRate));
  u32(static_cast<std::uint32_t>(clip.sampleRate) * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (std::int16_t s : clip.samples) u16(static_cast<std::uint16_t>(s));
  return static_cast<bool>(out);
}

}  // namespace ds
