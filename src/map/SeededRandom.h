#pragma once
// Knuth's subtractive generator in one fixed form, so a seed gives the same warehouse on every
// machine. Integer arithmetic wraps like 32-bit two's complement.
#include <array>
#include <cstdint>

namespace ds {

class SeededRandom {
 public:
  explicit SeededRandom(int seed);
  int NextRaw();              // one step, in [0, M)
  double NextDouble();        // [0, 1)
  int Next(int min, int max); // [min, max)

  static constexpr std::int32_t kM = 2147483647;

 private:
  std::array<std::int32_t, 56> state_{};
  int inext_ = 0;
  int inextp_ = 21;
};

}  // namespace ds
