/*
 * Loads a whole wave file into memory, walks its chunks and returns format and samples by value.
 * Failures come back as text in `error`, so check that before using the other fields, which may be
 * partly filled by then.
 */
#pragma once
// A minimal reader of 16-bit PCM wave files, for checking what the sound device wrote.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace ds::test {

struct WavFile {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  std::vector<std::int16_t> samples;  // interleaved
  std::string error;                  // empty when the file was read
};

// A file that cannot be opened reads as empty and is reported as not RIFF/WAVE.
inline WavFile ReadWav(const std::string& path) {
  WavFile w;
  std::ifstream in(path, std::ios::binary);
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Copies bytes because chunk fields may be unaligned; the caller checks the range.
  auto u32 = [&](size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, data.data() + at, 4);
    return v;
  };
  auto u16 = [&](size_t at) {
    std::uint16_t v = 0;
    std::memcpy(&v, data.data() + at, 2);
    return v;
  };
  if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
    w.error = "not a RIFF/WAVE file";
    return w;
  }
  size_t at = 12;
  bool haveFormat = false;
  while (at + 8 <= data.size()) {
    const std::string id(data.data() + at, 4);
    size_t size = u32(at + 4);
    const size_t body = at + 8;
    if (body + size > data.size()) size = data.size() - body;  // an unfinished header
    // 16 bytes are needed because the last field read sits at offset 14.
    if (id == "fmt " && size >= 16) {
      const int format = u16(body);
      w.channels = u16(body + 2);
      w.sampleRate = static_cast<int>(u32(body + 4));
      w.bitsPerSample = u16(body + 14);
      // 1 is PCM; 0xFFFE (extensible) carries PCM in its sub-format.
      if (format != 1 && format != 0xFFFE) {
        w.error = "not PCM";
        return w;
      }
      haveFormat = true;
    } else if (id == "data") {
      // The format chunk has to come before the samples.
      if (!haveFormat || w.bitsPerSample != 16) {
        w.error = "not 16-bit PCM";
        return w;
      }
      w.samples.resize(size / 2);
      std::memcpy(w.samples.data(), data.data() + body, w.samples.size() * 2);
    }
    // Chunks are padded to even length: a 5-byte body moves on by 6.
    at = body + size + (size & 1);
  }
  if (!haveFormat) w.error = "no format chunk";
  return w;
}

}  // namespace ds::test
