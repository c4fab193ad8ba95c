/*
 * Plays keyframed clips on the animator's own node. AddClip sorts the keys by time, Play picks a
 * clip and shows its first frame, and OnFrame advances the clock and passes it to Sample, which
 * writes the interpolated values to the layout and the node. An empty playing name means nothing
 * is running.
 */
#include "platform/ui/UiAnimator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/ui/RectLayout.h"

namespace ds {
namespace {
// Needs at least one key, sorted by time; outside the keys the nearest end value holds. With 10 at
// 1 s and 20 at 3 s, t = 1.5 gives f = 0.25 and the value 12.5.
template <class K, class V>
V SampleKeys(const std::vector<K>& keys, float t) {
  if (keys.size() == 1 || t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const K& a = keys[i - 1];
      const K& b = keys[i];
      const float span = b.time - a.time;
      const float f = span > 0 ? (t - a.time) / span : 1.f;
      return a.value + (b.value - a.value) * f;
    }
  }
  return keys.back().value;
}
}  // namespace

float UiClip::Length() const {
  if (length > 0) return length;
  float l = 0;
  for (auto& k : position) l = std::max(l, k.time);
  for (auto& k : scale) l = std::max(l, k.time);
  for (auto& k : alpha) l = std::max(l, k.time);
  for (auto& k : rotation) l = std::max(l, k.time);
  return l;
}

void UiAnimator::AddClip(UiClip clip) {
  auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
  std::sort(clip.position.begin(), clip.position.end(), byTime);
  std::sort(clip.scale.begin(), clip.scale.end(), byTime);
  std::sort(clip.alpha.begin(), clip.alpha.end(), byTime);
  std::sort(clip.rotation.begin(), clip.rotation.end(), byTime);
  // Without a default set beforehand, the first named clip added becomes it.
  if (defaultClip.empty()) defaultClip = clip.name;
  clips_[clip.name] = std::move(clip);
}

bool UiAnimator::Play(const std::string& name) {
  const std::string& n = name.empty() ? defaultClip : name;
  if (!clips_.count(n)) return false;
  playing_ = n;
  time_ = 0;
  Sample(n, 0);
  return true;
}

// Leaves the node at the values last sampled.
void UiAnimator::Stop() { playing_.clear(); }

float UiAnimator::ClipLength(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? 0.f : it->second.Length();
}

void UiAnimator::Sample(const std::string& name, float t) {
  auto it = clips_.find(name);
  if (it == clips_.end()) return;
  const UiClip& c = it->second;
  auto* rt = node().Get<RectLayout>();
  if (!c.position.empty() && rt) rt->SetAnchoredPosition(SampleKeys<UiKey2, Vec2>(c.position, t));
  // Tracks without keys are skipped, so whatever else sets those values keeps control of them.
  if (!c.scale.empty()) {
    const Vec2 s = SampleKeys<UiKey2, Vec2>(c.scale, t);
    node().localScale.x = s.x;
    node().localScale.y = s.y;
  }
  if (!c.alpha.empty() && rt) rt->alpha = SampleKeys<UiKey1, float>(c.alpha, t);
  if (!c.rotation.empty()) node().localRotation = QuatFromEuler({0, 0, SampleKeys<UiKey1, float>(c.rotation, t)});
}

void UiAnimator::OnFrame() {
  if (playing_.empty()) return;
  auto it = clips_.find(playing_);
  if (it == clips_.end()) {
    playing_.clear();
    return;
  }
  time_ += unscaledTime ? time().realDeltaTime : time().deltaTime;
  const float len = it->second.Length();
  if (it->second.loop && len > 0) {
    // Keeps the overshoot: 2.5 s into a 1 s loop continues at 0.5 s.
    time_ = std::fmod(time_, len);
  } else if (time_ >= len) {
    // A frame can step past the end, so the final values are set exactly before playing stops.
    Sample(playing_, len);
    playing_.clear();
    return;
  }
  Sample(playing_, time_);
}

}  // namespace ds
