/*
 * Draws come from one shared generator state, so the same seed and the same order of calls give
 * the same numbers. Next yields 32 raw bits and advances the state; the integer and float draws
 * build on it. Static initialisation seeds the state, and ResetProcessState puts the same default
 * seed back.
 */
#include "platform/core/Random.h"

#include "platform/core/ProcessState.h"

namespace ds::Random {
namespace {
// xoshiro128** with a splitmix64 seeder: small, fast and the same on every platform.
struct State {
  std::uint32_t s[4];
};
State g_state;

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

constexpr std::uint64_t kDefaultSeed = 0x5EEDull;
const bool g_registered = (Seed(kDefaultSeed), ProcessState::Register([] { Seed(kDefaultSeed); }));
}  // namespace

void Seed(std::uint64_t seed) {
  std::uint64_t x = seed;
  std::uint64_t a = SplitMix(x), b = SplitMix(x);
  g_state.s[0] = static_cast<std::uint32_t>(a);
  g_state.s[1] = static_cast<std::uint32_t>(a >> 32);
  g_state.s[2] = static_cast<std::uint32_t>(b);
  g_state.s[3] = static_cast<std::uint32_t>(b >> 32);
  // From an all-zero state the xors and shifts in Next could only give zero again, for good.
  if ((g_state.s[0] | g_state.s[1] | g_state.s[2] | g_state.s[3]) == 0) g_state.s[0] = 1;
}

std::uint32_t Next() {
  auto& s = g_state.s;
  const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const std::uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

int Range(int a, int b) {
  if (b <= a) return a;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  // Rejection keeps the draw unbiased.
  const std::uint64_t limit = (0x100000000ull / span) * span;
  // For a span of 10 the limit is 4294967290: the last six raw values are drawn again, as they
  // would favour 0 to 5.
  std::uint64_t r;
  do {
    r = Next();
  } while (r >= limit);
  return static_cast<int>(a + static_cast<std::int64_t>(r % span));
}

// The top 24 bits fit a float exactly; dividing by 2^24 - 1, not 2^24, lets the result reach 1.
float Value() { return static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1); }

float Range(float a, float b) { return a + (b - a) * Value(); }

glm::vec3 PointInUnitBall() {
  for (;;) {
    glm::vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.f) return p;
  }
}

}  // namespace ds::Random
