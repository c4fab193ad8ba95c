/*
 * Simulates particles on the CPU and offers them to the renderer as billboards. Each component
 * enters itself in a list kept on its scene when created; the runner steps the active ones in the
 * late frame, and the billboard source reads the same list when drawing. Play and Simulate both
 * create particles through Emit, which enforces the particle limit.
 */
#include "platform/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/Billboards.h"

namespace ds {

namespace {
// Weak references, so the list does not keep components alive; LiveParticleSystems drops the dead
// ones.
struct ParticleSystemList : SceneExt {
  std::vector<Weak<ParticleSystem>> systems;
};

// A maximum at or below the minimum means no range, so the default maximum of 0 yields `a` itself.
float Between(float a, float b) { return b > a ? Random::Range(a, b) : a; }

// A unit direction within `spread` degrees of +z.
Vec3 ConeDirection(float spread) {
  const float cosMax = std::cos(glm::radians(std::clamp(spread, 0.f, 180.f)));
  // Drawing z evenly, rather than the angle, spreads directions evenly over the sphere's cap. A
  // spread of 0 gives z = 1, straight ahead; 180 gives z from -1 to 1, the whole sphere.
  const float z = Random::Range(cosMax, 1.f);
  const float phi = Random::Range(0.f, 6.2831853f);
  const float r = std::sqrt(std::max(0.f, 1 - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}
}  // namespace

void ParticleSystem::OnCreate() { scene().Ext<ParticleSystemList>().systems.emplace_back(this); }

void ParticleSystem::OnStart() {
  if (settings.playOnStart) Play();
}

// Restarts the cycle but keeps particles still alive, which count towards the limit for the new
// burst.
void ParticleSystem::Play() {
  emitting_ = true;
  cycleTime_ = 0;
  emitCarry_ = 0;
  Emit(settings.burst);
}

void ParticleSystem::Stop() { emitting_ = false; }
void ParticleSystem::Clear() { particles_.clear(); }

float ParticleSystem::MaxLifetime() const { return std::max(settings.startLifetime, settings.startLifetimeMax); }

void ParticleSystem::Emit(int count) {
  const bool world = settings.space == ParticleSpace::World;
  // Particles beyond maxParticles are dropped, not saved for later.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < settings.maxParticles; ++i) {
    Particle p;
    Vec3 dir = ConeDirection(settings.spreadAngle);
    Vec3 pos = settings.shapeRadius > 0 ? Random::PointInUnitBall() * settings.shapeRadius : Vec3(0);
    const float speed = Between(settings.startSpeed, settings.startSpeedMax);
    // World particles are placed through the node once, at birth, and then no longer follow it.
    // Local ones stay in node space until Views converts them.
    if (world) {
      pos = node().TransformPoint(pos);
      dir = node().TransformDirection(dir);
    }
    p.position = pos;
    p.velocity = dir * speed;
    // The floor keeps the lifetime above zero, since Views divides by it.
    p.lifetime = std::max(1e-3f, Between(settings.startLifetime, settings.startLifetimeMax));
    p.startSize = settings.startSize;
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  // Age and move; gravity pulls down the world's y (the node's own y in local space).
  Vec3 down{0, -9.81f * settings.gravity, 0};
  if (settings.space == ParticleSpace::Local) down = glm::inverse(node().Rotation()) * down;
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity += down * dt;
    p.position += p.velocity * dt;
  }
  // Expired particles go before emission, which frees room under the limit. New ones come after
  // the ageing loop, so they start at age 0.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!emitting_) return;
  const float before = cycleTime_;
  cycleTime_ += dt;
  // Only the part of the step inside the cycle counts: with a duration of 1, a step from 0.9 to
  // 1.1 gives 0.1 seconds.
  const float inCycle = std::min(cycleTime_, settings.duration) - std::min(before, settings.duration);
  if (settings.rate > 0 && inCycle > 0) {
    // Fractions carry over between steps. At 10 per second and steps of 0.016, each adds 0.16; the
    // seventh reaches 1.12, emits one and keeps 0.12.
    emitCarry_ += settings.rate * inCycle;
    const int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
  }
  if (cycleTime_ >= settings.duration) {
    if (settings.looping) {
      // Keeps the overshoot, so cycles stay in time with the clock. The minimum avoids fmod by
      // zero, which would give NaN.
      cycleTime_ = std::fmod(cycleTime_, std::max(settings.duration, 1e-3f));
      Emit(settings.burst);
    } else {
      // Emission ends by itself here; the remaining particles still age on later steps, as they do
      // after Stop.
      emitting_ = false;
    }
  }
}

std::vector<ParticleView> ParticleSystem::Views() const {
  std::vector<ParticleView> out;
  out.reserve(particles_.size());
  const bool local = settings.space == ParticleSpace::Local;
  for (auto& p : particles_) {
    const float u = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    // Linear in age: a start size of 0.2 with an end factor of 3 is 0.4 at half life.
    const float size = p.startSize * (1 + (settings.endSizeFactor - 1) * u);
    const Vec4 colour = settings.startColor + (settings.endColor - settings.startColor) * u;
    out.push_back({local ? node().TransformPoint(p.position) : p.position, size, colour});
  }
  return out;
}

void ParticleSystemRunner::LateFrame(Scene& scene, Time& time) {
  for (ParticleSystem* s : LiveParticleSystems(scene)) s->Simulate(time.deltaTime);
}

// Inactive systems stay listed but are left out of the result, so they are neither stepped nor
// drawn until active again. The pointers do not own the components, so fetch them afresh for each
// use.
std::vector<ParticleSystem*> LiveParticleSystems(Scene& scene) {
  std::vector<ParticleSystem*> out;
  auto* list = scene.FindExt<ParticleSystemList>();
  if (!list) return out;
  std::erase_if(list->systems, [](const Weak<ParticleSystem>& w) { return !w; });
  for (auto& w : list->systems)
    if (ParticleSystem* s = w.Get(); s && s->IsActive()) out.push_back(s);
  return out;
}

void InstallParticles(Engine& engine) {
  // The statics are shared by every engine passed in, and the billboard source is added only on
  // the first call.
  static ParticleSystemRunner runner;
  engine.AddSystem(&runner);
  // The renderer asks for the live particles every frame it draws (never headless).
  static const int source = AddBillboardSource([](Scene& scene, std::vector<Billboard>& out) {
    for (ParticleSystem* s : LiveParticleSystems(scene))
      for (const ParticleView& v : s->Views())
        out.push_back(Billboard{v.position, v.size, v.color, s->settings.additive, s->settings.texture, 0});
  });
  (void)source;
}

}  // namespace ds
