/*
 * Produces repeatable numbers from 55 state slots, read by two indices that start 21 apart and
 * walk round them. Slot 0 stays unused.
 */
#include "map/SeededRandom.h"

#include <climits>
#include <cstdlib>

namespace ds {
namespace {
// Goes through unsigned because signed overflow is undefined in C++.
std::int32_t Sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t Add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
}  // namespace

SeededRandom::SeededRandom(int seed) {
  // The sign is dropped, so 5 and -5 give the same sequence; INT_MIN has no positive counterpart
  // and needs its own case.
  const std::int32_t t = seed == INT_MIN ? kM : std::abs(seed);
  std::int32_t mj = Sub(161803398, t);
  state_[55] = mj;
  std::int32_t mk = 1;
  for (int i = 1; i < 55; ++i) {
    // Steps of 21 modulo 55 (21, 42, 8, ...) fill slots 1 to 54 once each.
    const int ii = (21 * i) % 55;
    state_[ii] = mk;
    mk = Sub(mj, mk);
    if (mk < 0) mk = Add(mk, kM);
    mj = state_[ii];
  }
  for (int k = 0; k < 4; ++k)
    for (int i = 1; i < 56; ++i) {
      state_[i] = Sub(state_[i], state_[1 + (i + 30) % 55]);
      if (state_[i] < 0) state_[i] = Add(state_[i], kM);
    }
}

int SeededRandom::NextRaw() {
  if (++inext_ >= 56) inext_ = 1;
  if (++inextp_ >= 56) inextp_ = 1;
  std::int32_t r = Sub(state_[inext_], state_[inextp_]);
  // Keeps the result below kM, and so NextDouble below 1.
  if (r == kM) --r;
  if (r < 0) r = Add(r, kM);
  state_[inext_] = r;
  return r;
}

double SeededRandom::NextDouble() { return NextRaw() * (1.0 / kM); }

int SeededRandom::Next(int min, int max) {
  return min + static_cast<int>(NextDouble() * (static_cast<double>(max) - static_cast<double>(min)));
}

}  // namespace ds
