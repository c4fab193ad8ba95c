#pragma once
// A clip: keyframed local transforms (position, rotation, scale) of named nodes below the node
// that plays it. Clips are immutable once authored and shared by every copy of a figure.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace ds {

// How a clip behaves at its end. Default takes the playing ClipPlayer's wrap mode.
enum class WrapMode { Default, Once, Loop };

template <class T>
struct Keyframe {
  float time;
  T value;
};

// The keys of one node. `path` is relative to the playing node ("" is that node itself,
// "Hips/Spine" a grandchild); a channel without keys is left alone.
struct AnimationTrack {
  std::string path;
  std::vector<Keyframe<Vec3>> position;
  std::vector<Keyframe<Quat>> rotation;
  std::vector<Keyframe<Vec3>> scale;

  // Between each two neighbouring rotation keys, the part of the spherical interpolation that
  // does not depend on the fraction: a horde samples the same few clips every frame. Rot keeps
  // it; keys set any other way are sampled without it.
  struct RotationSpan {
    Quat to;           // the later key, on the earlier one's side of the sphere
    float angle = 0;
    float sinAngle = 0;
    bool linear = false;  // nearly equal keys: interpolated linearly
  };
  std::vector<RotationSpan> rotationSpans;

  AnimationTrack& Pos(float t, const Vec3& p);
  AnimationTrack& Rot(float t, const Vec3& eulerDegrees);
  AnimationTrack& Scale(float t, const Vec3& s);
};

struct AnimationClip {
  AnimationClip() = default;
  AnimationClip(std::string clipName, float clipLength, WrapMode clipWrap = WrapMode::Default)
      : name(std::move(clipName)), length(clipLength), wrap(clipWrap) {}

  std::string name;
  float length = 0;  // seconds at speed 1; 0 means "up to the last key"
  WrapMode wrap = WrapMode::Default;
  std::vector<AnimationTrack> tracks;

  // The track of `path`, added when missing.
  AnimationTrack& Track(const std::string& path);
  // Length after authoring: the explicit one, else the time of the last key.
  float Length() const;
};

using ClipRef = std::shared_ptr<const AnimationClip>;

// Where a time falls among a track's keys: on the first (at or before it), on the last (at or
// after it), or `u` of the way from key `index - 1` to key `index`. Tracks keyed at the same
// times share it, so a figure's joints need one search between them.
struct KeySpot {
  enum class Kind : unsigned char { First, Last, Between };
  Kind kind = Kind::First;
  size_t index = 0;
  float u = 0;
};
KeySpot FindSpot(const std::vector<Keyframe<Quat>>& keys, float t);
// Whether `keys` are at exactly the times of `like`.
bool SameTimes(const std::vector<Keyframe<Vec3>>& keys, const std::vector<Keyframe<Quat>>& like);
bool SameTimes(const std::vector<Keyframe<Quat>>& keys, const std::vector<Keyframe<Quat>>& like);

// Sampling helpers (linear for vectors, spherical for rotations; clamped at both ends). Sampled at
// a spot, keys give what they give at its time.
Vec3 SampleKeys(const std::vector<Keyframe<Vec3>>& keys, float t);
Quat SampleKeys(const std::vector<Keyframe<Quat>>& keys, float t);
Vec3 SampleKeys(const std::vector<Keyframe<Vec3>>& keys, const KeySpot& at);
// The track's rotation at `t`: SampleKeys(track.rotation, t), to the bit.
Quat SampleRotation(const AnimationTrack& track, float t);
Quat SampleRotation(const AnimationTrack& track, const KeySpot& at);

}  // namespace ds
