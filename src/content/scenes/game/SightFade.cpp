#include "content/scenes/game/SightFade.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"

namespace ds {
namespace {

// The shortest distance between segments p0-p1 and q0-q1.
float SegmentDistance(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1) {
  const Vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0, t = 0;
  if (a <= 1e-8f && e <= 1e-8f) return glm::length(r);
  if (a <= 1e-8f) {
    t = std::clamp(f / e, 0.f, 1.f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= 1e-8f) {
      s = std::clamp(-c / a, 0.f, 1.f);
    } else {
      const float b = glm::dot(d1, d2), denom = a * e - b * b;
      s = denom > 1e-8f ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.f, 1.f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.f, 1.f);
      }
    }
  }
  return glm::length((p0 + d1 * s) - (q0 + d2 * t));
}

}  // namespace

float SightFade::SightGap(const Node& blocker, const Vec3& eye, const Vec3& target) const {
  float radius = 0.4f, height = 2;
  Vec3 centre = blocker.Position();
  if (const auto* capsule = blocker.Get<CapsuleCollider>()) {
    const Mat4 m = blocker.WorldMatrix();
    const Vec3 scale{glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
    radius = capsule->radius * std::max(scale.x, scale.z);
    height = capsule->height * scale.y;
    centre = blocker.TransformPoint(capsule->center);
  }
  const float half = std::max(0.f, height * 0.5f - radius);
  const Vec3 bottom = centre - Vec3(0, half, 0), top = centre + Vec3(0, half, 0);
  float gap = 1e9f;
  for (float h : sightHeights) gap = std::min(gap, SegmentDistance(eye, target + Vec3(0, h, 0), bottom, top));
  return gap - radius;
}

std::vector<Node*> SightFade::NearTheSight(const Vec3& eye, const Vec3& target) const {
  // A sphere round the lines of sight, wide enough for a body that reaches them and for a
  // step's walking since the physics last placed the bodies: the horde's others are not read.
  Vec3 lo = eye, hi = eye;
  for (float h : sightHeights) {
    lo = glm::min(lo, target + Vec3(0, h, 0));
    hi = glm::max(hi, target + Vec3(0, h, 0));
  }
  const float reach = glm::length(hi - lo) * 0.5f + enterMargin + 0.25f;
  return Physics::TaggedWithin(scene(), (lo + hi) * 0.5f, reach, blockerTag);
}

bool SightFade::IsFaded(const Node& blocker) const {
  return std::any_of(faded_.begin(), faded_.end(), [&](const Faded& f) { return f.node.Get() == &blocker; });
}

void SightFade::OnFrame() {
  // Found once and kept, as the camera's follower keeps it: the search walks the scene's roots.
  if (!target_ || !target_->IsShown()) target_ = scene().FindTagged(targetTag);
  Node* target = target_.Get();
  const Vec3 eye = node().Position();
  const float dt = time().Delta();
  const float k = 1 - std::exp(-fadeRate * dt);
  if (target) {
    for (Node* z : NearTheSight(eye, target->Position())) {
      if (IsFaded(*z) || SightGap(*z, eye, target->Position()) >= enterMargin) continue;
      Faded f;
      f.node = z;
      faded_.push_back(std::move(f));
    }
  }
  for (auto it = faded_.begin(); it != faded_.end();) {
    Node* z = it->node.Get();
    if (!z || !z->IsShown()) {  // gone, or back in a pool: as it was
      Restore(*it);
      it = faded_.erase(it);
      continue;
    }
    const bool inTheWay = target && SightGap(*z, eye, target->Position()) < leaveMargin;
    const float want = inTheWay ? fadedAlpha : 1.f;
    it->alpha += (want - it->alpha) * k;
    if (!inTheWay && it->alpha > 0.98f) {
      Restore(*it);
      it = faded_.erase(it);
      continue;
    }
    Apply(*it);
    ++it;
  }
}

void SightFade::Apply(Faded& f) {
  // Parts added while faded (an effect parented to the zombie) join with their own alpha. The
  // parts are looked for again only when the zombie's tree gained or lost something: a crowd of
  // faded zombies is not walked every frame.
  const Node& n = *f.node;
  if (n.SubtreeLosses() != f.losses || n.SubtreeGains() != f.gains) {
    f.losses = n.SubtreeLosses();
    f.gains = n.SubtreeGains();
    f.current.clear();
    for (MeshRenderer* r : n.GetAllInChildren<MeshRenderer>(true)) {
      auto known = std::find_if(f.parts.begin(), f.parts.end(), [&](const Part& p) { return p.renderer.Get() == r; });
      if (known == f.parts.end()) {
        f.parts.push_back({r, r->transparent, r->color.a});
        known = f.parts.end() - 1;
      }
      f.current.push_back(static_cast<size_t>(known - f.parts.begin()));
    }
  }
  for (size_t i : f.current) {
    MeshRenderer* r = f.parts[i].renderer.Get();
    if (!r || r->additive) continue;  // removed since; glows stay glows
    r->transparent = true;
    r->color.a = f.parts[i].alpha * f.alpha;
  }
}

void SightFade::Restore(Faded& f) {
  for (Part& p : f.parts)
    if (MeshRenderer* r = p.renderer.Get()) {
      r->transparent = p.transparent;
      r->color.a = p.alpha;
    }
  f.parts.clear();
  f.current.clear();
  f.losses = f.gains = ~0u;
}

void SightFade::RestoreAll() {
  for (Faded& f : faded_) Restore(f);
  faded_.clear();
}

}  // namespace ds
