#include "platform/anim/ClipPlayer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderQuality.h"

namespace ds {

// ---------------------------------------------------------------- clips

AnimationTrack& AnimationTrack::Pos(float t, const Vec3& p) {
  position.push_back({t, p});
  return *this;
}
AnimationTrack& AnimationTrack::Rot(float t, const Vec3& eulerDegrees) {
  rotation.push_back({t, QuatFromEuler(eulerDegrees)});
  if (rotation.size() >= 2 && rotationSpans.size() + 2 == rotation.size()) {
    // As glm::slerp does it, up to the fraction.
    const Quat& x = rotation[rotation.size() - 2].value;
    const Quat& y = rotation.back().value;
    RotationSpan span;
    span.to = y;
    float cosTheta = glm::dot(x, y);
    if (cosTheta < 0.f) {
      span.to = -y;
      cosTheta = -cosTheta;
    }
    span.linear = cosTheta > 1.f - glm::epsilon<float>();
    if (!span.linear) {
      span.angle = std::acos(cosTheta);
      span.sinAngle = std::sin(span.angle);
    }
    rotationSpans.push_back(span);
  }
  return *this;
}
AnimationTrack& AnimationTrack::Scale(float t, const Vec3& s) {
  scale.push_back({t, s});
  return *this;
}

AnimationTrack& AnimationClip::Track(const std::string& path) {
  for (auto& tr : tracks)
    if (tr.path == path) return tr;
  tracks.push_back(AnimationTrack{path, {}, {}, {}});
  return tracks.back();
}

float AnimationClip::Length() const {
  if (length > 0) return length;
  float last = 0;
  for (auto& tr : tracks) {
    if (!tr.position.empty()) last = std::max(last, tr.position.back().time);
    if (!tr.rotation.empty()) last = std::max(last, tr.rotation.back().time);
    if (!tr.scale.empty()) last = std::max(last, tr.scale.back().time);
  }
  return last;
}

namespace {
template <class T>
KeySpot Find(const std::vector<Keyframe<T>>& keys, float t) {
  KeySpot spot;
  if (keys.size() == 1 || t <= keys.front().time) return spot;
  if (t >= keys.back().time) {
    spot.kind = KeySpot::Kind::Last;
    return spot;
  }
  auto it = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float v, const Keyframe<T>& k) { return v < k.time; });
  const auto& b = *it;
  const auto& a = *(it - 1);
  const float span = b.time - a.time;
  spot.kind = KeySpot::Kind::Between;
  spot.index = static_cast<size_t>(it - keys.begin());
  spot.u = span > 0 ? (t - a.time) / span : 1.f;
  return spot;
}

template <class T, class Mix>
T Sample(const std::vector<Keyframe<T>>& keys, const KeySpot& at, Mix mix) {
  switch (at.kind) {
    case KeySpot::Kind::First: return keys.front().value;
    case KeySpot::Kind::Last: return keys.back().value;
    case KeySpot::Kind::Between: break;
  }
  return mix(keys[at.index - 1].value, keys[at.index].value, at.u);
}

template <class T>
bool Same(const std::vector<Keyframe<T>>& keys, const std::vector<Keyframe<Quat>>& like) {
  if (keys.size() != like.size()) return false;
  for (size_t i = 0; i < keys.size(); ++i)
    if (!(keys[i].time == like[i].time)) return false;
  return true;
}

const auto kLerp = [](const Vec3& a, const Vec3& b, float u) { return a + (b - a) * u; };
const auto kSlerp = [](const Quat& a, const Quat& b, float u) { return glm::slerp(a, b, u); };
}  // namespace

KeySpot FindSpot(const std::vector<Keyframe<Quat>>& keys, float t) { return Find(keys, t); }
bool SameTimes(const std::vector<Keyframe<Vec3>>& keys, const std::vector<Keyframe<Quat>>& like) {
  return Same(keys, like);
}
bool SameTimes(const std::vector<Keyframe<Quat>>& keys, const std::vector<Keyframe<Quat>>& like) {
  return Same(keys, like);
}

Vec3 SampleKeys(const std::vector<Keyframe<Vec3>>& keys, float t) { return Sample(keys, Find(keys, t), kLerp); }
Quat SampleKeys(const std::vector<Keyframe<Quat>>& keys, float t) { return Sample(keys, Find(keys, t), kSlerp); }
Vec3 SampleKeys(const std::vector<Keyframe<Vec3>>& keys, const KeySpot& at) { return Sample(keys, at, kLerp); }

Quat SampleRotation(const AnimationTrack& track, float t) { return SampleRotation(track, Find(track.rotation, t)); }

namespace {
// SampleRotation for a track with a span between every two keys. Inlined: returned through a call,
// the quaternion comes back in two halves that the caller's 16-byte load cannot forward from.
[[gnu::always_inline]] inline Quat SpannedRotation(const AnimationTrack& track, const KeySpot& at) {
  const auto& keys = track.rotation;
  switch (at.kind) {
    case KeySpot::Kind::First: return keys.front().value;
    case KeySpot::Kind::Last: return keys.back().value;
    case KeySpot::Kind::Between: break;
  }
  const Quat& a = keys[at.index - 1].value;
  const float u = at.u;
  const AnimationTrack::RotationSpan& s = track.rotationSpans[at.index - 1];
  // glm::slerp's own two cases, its dot product and sign already taken when the keys were set.
  if (s.linear) return Quat(glm::mix(a.w, s.to.w, u), glm::mix(a.x, s.to.x, u), glm::mix(a.y, s.to.y, u), glm::mix(a.z, s.to.z, u));
  return (std::sin((1.f - u) * s.angle) * a + std::sin(u * s.angle) * s.to) / s.sinAngle;
}

bool Spanned(const AnimationTrack& track) { return track.rotationSpans.size() + 1 == track.rotation.size(); }
}  // namespace

Quat SampleRotation(const AnimationTrack& track, const KeySpot& at) {
  return Spanned(track) ? SpannedRotation(track, at) : Sample(track.rotation, at, kSlerp);
}

// ---------------------------------------------------------------- the player

namespace {
// The clip players of one scene, for the animation system.
// Plain pointers: a player joins in OnCreate and leaves in OnRemove, which every removal of a
// created component runs, the scene's own end included.
struct ClipPlayerList : SceneExt {
  std::vector<ClipPlayer*> players;
  // Beside each player: 0 when it is posed on the next frame whatever its half, else 1 + the
  // parity of the frames it rests on (a far crowd figure), decided when it was last posed.
  std::vector<std::uint8_t> rests;
  double clock = 0;  // the clips' time, summed over the late frames
};
}  // namespace

void ClipPlayer::OnCreate() {
  static std::uint8_t next = 0;  // players made one after another fall in alternate halves
  half_ = next;
  next ^= 1;
  ClipPlayerList& list = scene().Ext<ClipPlayerList>();
  list.players.emplace_back(this);
  list.rests.push_back(0);
  clock_ = &list.clock;
  posedAt_ = list.clock;
}

void ClipPlayer::Settle() {
  const double now = clock_ ? *clock_ : 0;
  if (posedAt_ >= now) return;
  const auto dt = static_cast<float>(now - posedAt_);
  posedAt_ = now;
  Evaluate(dt, false);
}

void ClipPlayer::OnShow() {
  if (playAutomatically) Play();
}

void ClipPlayer::OnHide() {
  // Shown again, an automatic clip starts over rather than going on from where it was hidden.
  if (playAutomatically) Stop();
}

void ClipPlayer::OnRemove() {
  if (auto* list = scene().FindExt<ClipPlayerList>()) {
    const auto at = std::find(list->players.begin(), list->players.end(), this);
    if (at != list->players.end()) {
      list->rests.erase(list->rests.begin() + (at - list->players.begin()));
      list->players.erase(at);
    }
  }
  clock_ = nullptr;
}

void ClipPlayer::AddClip(ClipRef clip) {
  if (!clip) return;
  if (State* s = Find(clip->name)) {
    s->clip = std::move(clip);
    s->resolved = false;
    return;
  }
  State s;
  s.clip = std::move(clip);
  states_.push_back(std::move(s));
}

std::vector<std::string> ClipPlayer::ClipNames() const {
  std::vector<std::string> out;
  for (auto& s : states_) out.push_back(s.clip->name);
  return out;
}

ClipPlayer::State* ClipPlayer::Find(const std::string& name) {
  for (auto& s : states_)
    if (s.clip->name == name) return &s;
  return nullptr;
}
const ClipPlayer::State* ClipPlayer::Find(const std::string& name) const {
  for (auto& s : states_)
    if (s.clip->name == name) return &s;
  return nullptr;
}

std::uint64_t ClipPlayer::Bit(const State& s) const {
  const auto i = static_cast<size_t>(&s - states_.data());
  return i < 64 ? std::uint64_t(1) << i : 0;
}

void ClipPlayer::Start(State& s) {
  if (!s.playing) {
    s.playing = true;
    ++playingCount_;
    playingMask_ |= Bit(s);
    s.time = 0;
  }
}

void ClipPlayer::Halt(State& s) {
  if (s.playing) --playingCount_;
  s.playing = false;
  playingMask_ &= ~Bit(s);
  s.time = 0;
  s.weight = 0;
  s.targetWeight = 0;
  s.fadeRate = 0;
}

bool ClipPlayer::Play() { return !defaultClip.empty() && Play(defaultClip); }

bool ClipPlayer::Play(const std::string& name) {
  State* target = Find(name);
  if (!target) return false;
  Settle();
  for (auto& s : states_)
    if (&s != target && s.playing) Halt(s);
  Start(*target);
  target->weight = target->targetWeight = 1;
  target->fadeRate = 0;
  return true;
}

void ClipPlayer::Stop() {
  Settle();
  for (auto& s : states_) Halt(s);
}
void ClipPlayer::Stop(const std::string& name) {
  Settle();
  if (State* s = Find(name)) Halt(*s);
}

bool ClipPlayer::IsPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const State& s) { return s.playing; });
}
bool ClipPlayer::IsPlaying(const std::string& name) const {
  const State* s = Find(name);
  return s && s->playing;
}

void ClipPlayer::CrossFade(const std::string& name, float fadeLength) {
  State* target = Find(name);
  if (!target) return;
  Settle();
  const float rate = fadeLength > 0 ? 1.f / fadeLength : 0.f;
  for (auto& s : states_) {
    if (&s == target || !s.playing) continue;
    s.targetWeight = 0;
    s.fadeRate = rate;
    if (rate == 0) Halt(s);
  }
  if (!target->playing) {
    Start(*target);
    target->weight = 0;
  }
  target->targetWeight = 1;
  target->fadeRate = rate;
  if (rate == 0) target->weight = 1;
}

void ClipPlayer::SetSpeed(const std::string& name, float speed) {
  Settle();
  if (State* s = Find(name)) s->speed = speed;
}
float ClipPlayer::Speed(const std::string& name) const {
  const State* s = Find(name);
  return s ? s->speed : 0.f;
}
float ClipPlayer::ClipLength(const std::string& name) const {
  const State* s = Find(name);
  return s ? s->clip->Length() : 0.f;
}
float ClipPlayer::ClipTime(const std::string& name) const {
  const State* s = Find(name);
  return s ? s->time : 0.f;
}
float ClipPlayer::Weight(const std::string& name) const {
  const State* s = Find(name);
  return s && s->playing ? s->weight : 0.f;
}

WrapMode ClipPlayer::EffectiveWrap(const State& s) const {
  if (s.clip->wrap != WrapMode::Default) return s.clip->wrap;
  return wrapMode == WrapMode::Default ? WrapMode::Once : wrapMode;
}

void ClipPlayer::Resolve(State& s) {
  const auto& tracks = s.clip->tracks;
  const auto keyed = std::find_if(tracks.begin(), tracks.end(), [](const AnimationTrack& tr) { return !tr.rotation.empty(); });
  s.sharedTimes = keyed != tracks.end();
  s.timesTrack = static_cast<std::uint32_t>(keyed - tracks.begin());
  for (const auto& tr : tracks) {
    if (!s.sharedTimes) break;
    const auto& like = keyed->rotation;
    s.sharedTimes = (tr.position.empty() || SameTimes(tr.position, like)) &&
                    (tr.rotation.empty() || (SameTimes(tr.rotation, like) && Spanned(tr))) &&
                    (tr.scale.empty() || SameTimes(tr.scale, like));
  }
  s.targets.clear();
  for (auto& tr : s.clip->tracks) s.targets.emplace_back(tr.path.empty() ? &node() : node().Find(tr.path));
  s.distinctTargets = true;
  for (size_t i = 0; i < s.targets.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (s.targets[i].Get() && s.targets[i] == s.targets[j]) s.distinctTargets = false;
  s.resolved = true;
  CheckTargets(s);
}

void ClipPlayer::CheckTargets(State& s) {
  s.posed = std::make_unique<Node*[]>(s.targets.size());
  s.posedInside = true;
  for (size_t i = 0; i < s.targets.size(); ++i) {
    Node* n = s.targets[i].Get();
    // A target moved out of the subtree could go without the player hearing of it.
    if (n && n != &node() && !n->IsDescendantOf(&node())) s.posedInside = false;
    s.posed[i] = n;
  }
}

// std::fmod(s.time, length), without its division loop on most frames: the remainder is
// s.time less a whole number of lengths, exactly representable, so one fused multiply-add with
// the right count gives it to the bit. The count is the last frame's; a wrong one lands outside
// [0, length) and is worked out again.
float ClipPlayer::LoopTime(State& s, float length) {
  const float r = std::fma(-s.loops, length, s.time);
  if (r >= 0.f && r < length) return r;
  const float at = std::fmod(s.time, length);
  s.loops = std::round((s.time - at) / length);
  return at;
}

void ClipPlayer::Evaluate(float dt, bool pose) {
  // Figures have a handful of joints: a flat list beats a hash map. One list serves every
  // player, so it stays in the cache from one to the next.
  static thread_local std::vector<Pose> scratch;
  std::vector<Pose>& poses = scratch;
  poses.clear();
  auto poseOf = [&poses](Node* n) -> Pose& {
    for (auto& p : poses)
      if (p.node == n) return p;
    poses.push_back(Pose{});
    poses.back().node = n;
    return poses.back();
  };

  if (node().SubtreeLosses() != lossesSeen_) {
    lossesSeen_ = node().SubtreeLosses();
    for (auto& s : states_)
      if (s.resolved) CheckTargets(s);
  }
  if (!pose) {
    // A once-clip holds its last pose after it stops: the advance it ends in poses.
    for (const auto& s : states_)
      if (s.playing && EffectiveWrap(s) != WrapMode::Loop && s.time + dt * s.speed >= s.clip->Length()) {
        pose = true;
        break;
      }
  }
  // The only clip playing, over nodes all different: each pose is final when taken and goes
  // straight onto its node, with the same sums as a gathered one.
  const bool alone = states_.size() <= 64 && std::has_single_bit(playingMask_);
  auto advance = [&](State& s) {
    // Fade.
    if (s.fadeRate > 0 && s.weight != s.targetWeight) {
      const float step = s.fadeRate * dt;
      s.weight = s.weight < s.targetWeight ? std::min(s.targetWeight, s.weight + step)
                                           : std::max(s.targetWeight, s.weight - step);
    }
    if (s.targetWeight <= 0 && s.weight <= 0) {
      Halt(s);
      return;
    }
    // Advance.
    s.time = std::max(0.f, s.time + dt * s.speed);
    const float length = s.clip->Length();
    float at = s.time;
    bool ended = false;
    if (EffectiveWrap(s) == WrapMode::Loop) {
      at = length > 0 ? LoopTime(s, length) : 0.f;
    } else if (s.time >= length) {
      at = length;
      ended = true;
    }
    if (!s.resolved) Resolve(s);
    if (!pose) return;
    const float w = std::max(s.weight, 1e-4f);
    const bool shared = s.sharedTimes;
    const KeySpot spot = shared ? FindSpot(s.clip->tracks[s.timesTrack].rotation, at) : KeySpot{};
    // The first clip to pose, its nodes all different: each one is a new pose, none to look for.
    const bool fresh = poses.empty() && s.distinctTargets;
    const bool direct = alone && s.distinctTargets;
    auto vec = [&](const std::vector<Keyframe<Vec3>>& keys) { return shared ? SampleKeys(keys, spot) : SampleKeys(keys, at); };
    // Inlined for the same reason as SpannedRotation.
    auto rot = [&](const AnimationTrack& tr) __attribute__((always_inline)) {
      return shared ? SpannedRotation(tr, spot) : SampleRotation(tr, at);
    };
    for (size_t i = 0; i < s.clip->tracks.size(); ++i) {
      Node* n = s.posedInside ? s.posed[i] : s.targets[i].Get();
      if (!n) continue;
      const auto& tr = s.clip->tracks[i];
      if (direct) {
        if (!tr.position.empty()) n->localPosition = (Vec3(0) + vec(tr.position) * w) / (0.f + w);
        if (!tr.rotation.empty()) n->localRotation = glm::normalize(Quat(0, 0, 0, 0) + rot(tr) * w);
        if (!tr.scale.empty()) n->localScale = (Vec3(0) + vec(tr.scale) * w) / (0.f + w);
        continue;
      }
      Pose& p = fresh ? poses.emplace_back(Pose{n}) : poseOf(n);
      if (!tr.position.empty()) {
        p.pos += vec(tr.position) * w;
        p.wp += w;
      }
      if (!tr.rotation.empty()) {
        Quat q = rot(tr);
        // Keep the sum in one hemisphere so opposite-signed equal rotations do not cancel.
        if (p.wr > 0 && glm::dot(p.rot, q) < 0) q = -q;
        p.rot += q * w;
        p.wr += w;
      }
      if (!tr.scale.empty()) {
        p.scale += vec(tr.scale) * w;
        p.ws += w;
      }
    }
    if (ended) Halt(s);
  };
  if (states_.size() <= 64) {
    // The playing clips by their bits, in the states' order: the stopped ones are not read.
    for (std::uint64_t m = playingMask_; m; m &= m - 1) advance(states_[static_cast<size_t>(std::countr_zero(m))]);
  } else {
    int ahead = playingCount_;  // playing clips not reached yet: none left, none to look for
    for (auto& s : states_) {
      if (ahead == 0) break;
      if (!s.playing) continue;
      --ahead;
      advance(s);
    }
  }

  for (auto& p : poses) {
    if (p.wp > 0) p.node->localPosition = p.pos / p.wp;
    if (p.wr > 0) p.node->localRotation = glm::normalize(p.rot);
    if (p.ws > 0) p.node->localScale = p.scale / p.ws;
  }
}

// ---------------------------------------------------------------- the system

void AnimationSystem::LateFrame(Scene& scene, Time& time) {
  auto* list = scene.FindExt<ClipPlayerList>();
  if (!list) return;
  const double before = list->clock;
  list->clock += time.deltaTime;
  // By index, up to today's count: were a player added meanwhile it would wait for the next frame.
  const size_t n = list->players.size();
  // On a short frame below high quality, the far crowd figures of one half rest.
  const Camera* camera = time.realDeltaTime <= kRestingFrame && ParamsOf(GetRenderQuality()).crowdHalfRate
                             ? Camera::Main(scene)
                             : nullptr;
  const Vec3 eye = camera ? camera->node().Position() : Vec3(0);
  const std::uint8_t restsNow = camera ? static_cast<std::uint8_t>(1 + (time.frameCount & 1)) : 0;
  for (size_t i = 0; i < n && i < list->players.size(); ++i) {
    std::uint8_t& rest = list->rests[i];
    if (restsNow && rest == restsNow) continue;  // a far figure's rest: nothing of it is read
    rest = 0;
    ClipPlayer* p = list->players[i];
    if (!p->IsActive()) {
      p->posedAt_ += time.deltaTime;  // a hidden figure's clips wait; a rest it owes is kept
      continue;
    }
    // Exactly this frame's time unless the player rested since its last pose.
    const float owed = p->posedAt_ < before ? static_cast<float>(before - p->posedAt_) : 0.f;
    p->posedAt_ = list->clock;
    p->Evaluate(time.deltaTime + owed);
    if (camera && p->crowdFigure) {
      const Vec3 away = p->node().Position() - eye;
      if (glm::dot(away, away) > kNearDistance * kNearDistance) rest = static_cast<std::uint8_t>(1 + p->half_);
    }
  }
}

void InstallAnimation(Engine& engine) {
  static AnimationSystem system;
  engine.AddSystem(&system);
}

}  // namespace ds
