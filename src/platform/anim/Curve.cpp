/*
 * Keeps float keys in ascending time with no two at the same time, and samples them by binary
 * search, which gives right answers only while that order holds.
 */
#include "platform/anim/Curve.h"

#include <algorithm>

namespace ds {

Curve::Curve(std::initializer_list<Key> keys) {
  for (const Key& k : keys) Add(k.time, k.value, k.toNext);
}

Curve& Curve::Add(float time, float value, Interp toNext) {
  auto at = std::lower_bound(keys_.begin(), keys_.end(), time, [](const Key& k, float t) { return k.time < t; });
  if (at != keys_.end() && at->time == time)
    *at = {time, value, toNext};
  else
    keys_.insert(at, {time, value, toNext});
  return *this;
}

float Curve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (!(time > keys_.front().time)) return keys_.front().value;  // NaN reads the first key too
  if (time >= keys_.back().time) return keys_.back().value;
  // The first key after `time`; the one before it starts the segment.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& k) { return t < k.time; });
  const Key& a = *(next - 1);
  const Key& b = *next;
  if (a.toNext == Interp::Hold) return a.value;
  // The two times differ because Add replaces on an equal time. Keys (0, 2) and (4, 10) read at 1
  // give u = 0.25 and a value of 4.
  const float u = (time - a.time) / (b.time - a.time);
  return a.value + (b.value - a.value) * u;
}

}  // namespace ds
