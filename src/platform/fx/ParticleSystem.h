#pragma once
// Particle systems as data and simulation: start lifetime, speed and size, burst or rate
// emission, size and colour over life, gravity, duration, looping, local or world space. The
// particle system updates every live system in the late-frame phase (InstallParticles); the
// renderer draws Views() as camera-facing billboards with `texture`.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace ds {

enum class ParticleSpace { Local, World };

struct ParticleSettings {
  float duration = 1;            // seconds of one emission cycle
  bool looping = false;          // start a new cycle at the end of each
  bool playOnStart = true;       // play when the component starts
  float startLifetime = 1;       // seconds; a random value in [startLifetime, startLifetimeMax]
  float startLifetimeMax = 0;    // 0: always startLifetime
  float startSpeed = 2;          // metres per second; random in [startSpeed, startSpeedMax]
  float startSpeedMax = 0;
  float startSize = 0.2f;        // metres across
  float endSizeFactor = 1;       // size at the end of life, times the start size
  Vec4 startColor{1, 1, 1, 1};
  Vec4 endColor{1, 1, 1, 0};     // colour at the end of life (linear in between)
  float gravity = 0;             // times 9.81 m/s² downwards
  int burst = 0;                 // particles emitted at the start of each cycle
  float rate = 0;                // particles per second during a cycle
  float spreadAngle = 25;        // degrees around the node's forward (+z); 180 = every way
  float shapeRadius = 0;         // start points inside a sphere of this radius
  int maxParticles = 200;
  ParticleSpace space = ParticleSpace::World;
  bool additive = true;
  std::string texture = "particle";
};

struct Particle {
  Vec3 position{0};  // in the node's space when local, in the world otherwise
  Vec3 velocity{0};
  float age = 0;
  float lifetime = 1;
  float startSize = 0.2f;
};

// What the renderer needs of one particle.
struct ParticleView {
  Vec3 position;  // world
  float size;
  Vec4 color;
};

class ParticleSystem : public Component {
 public:
  ParticleSettings settings;

  void Play();   // starts a cycle (bursts at once)
  void Stop();   // no more emission; live particles finish their lives
  void Clear();  // removes every live particle
  void Emit(int count);
  bool IsEmitting() const { return emitting_; }
  // Emitting, or particles still alive.
  bool IsAlive() const { return emitting_ || !particles_.empty(); }
  const std::vector<Particle>& Particles() const { return particles_; }
  size_t ParticleCount() const { return particles_.size(); }
  std::vector<ParticleView> Views() const;
  // The longest a particle emitted now may live.
  float MaxLifetime() const;

  // One step of dt seconds (the particle system calls it each late frame).
  void Simulate(float dt);

  void OnCreate() override;
  void OnStart() override;

 private:
  std::vector<Particle> particles_;
  bool emitting_ = false;
  float cycleTime_ = 0;
  float emitCarry_ = 0;
};

class ParticleSystemRunner : public EngineSystem {
 public:
  ParticleSystemRunner() { order = 20; }
  void LateFrame(Scene& scene, Time& time) override;
};
// Adds the particle update to an engine (the program and tests call it; twice is harmless).
void InstallParticles(Engine& engine);
// Every live system of a scene, for the renderer.
std::vector<ParticleSystem*> LiveParticleSystems(Scene& scene);

}  // namespace ds
