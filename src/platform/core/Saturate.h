#pragma once
// Counter arithmetic that stops at the ends of int instead of overflowing: totals, stocks and
// balances that a long play or a damaged profile can push past the largest int.
#include <climits>
#include <cmath>

namespace ds {

// a + b, held to [INT_MIN, INT_MAX].
constexpr int SatAdd(int a, long long b) {
  if (b > static_cast<long long>(INT_MAX) - a) return INT_MAX;
  if (b < static_cast<long long>(INT_MIN) - a) return INT_MIN;
  return static_cast<int>(a + b);
}

// A real number as an int, toward zero, held to [INT_MIN, INT_MAX]; NaN gives `nanValue`.
inline int SatInt(double v, int nanValue = 0) {
  if (std::isnan(v)) return nanValue;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace ds
