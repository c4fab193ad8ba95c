// A closest-hit ray among 500 upright capsules through Physics::Raycast, beside Bullet's own
// rayTest on the same world; and one physics step of 500 kinematic capsules that move.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace ds {
namespace {

// Measures ray queries and physics steps over 500 capsules in a 25 by 20 grid. Crowd builds them
// as kinematic bodies in an engine scene and runs one frame before handing out its physics world.
// The raw ray benchmark lays out the same grid in a plain Bullet collision world, so grid, capsule
// size and ray path must be changed in both places together.
struct Crowd {
  Engine engine;
  std::vector<Node*> bodies;
  Crowd() {
    ResetProcessState();
    Log::SetLevel(Log::Level::Error);
    InstallPhysics(engine);
    engine.RegisterScene("Bench", 0, [&](Scene& s) {
      for (int i = 0; i < 500; ++i) {
        Node& n = s.CreateNode("c");
        // x runs from -12 to 12 and z from -10 to 9; body 499 lands at (12, 9).
        n.localPosition = {static_cast<float>(i % 25) - 12, 0, static_cast<float>(i / 25) - 10};
        auto& c = n.Add<CapsuleCollider>();
        c.radius = 0.3f;
        c.height = 1.8f;
        n.Add<Rigidbody>().isKinematic = true;
        bodies.push_back(&n);
      }
    });
    engine.StartScene("Bench");
    engine.Frame(0.02f);
  }
  PhysicsWorld& world() { return engine.ActiveScene()->Ext<PhysicsWorld>(); }
};

void BM_Raycast(benchmark::State& state) {
  Crowd c;
  // Fetched once, so the look-up through the active scene stays out of the timed loop.
  PhysicsWorld& w = c.world();
  int i = 0;
  for (auto _ : state) {
    // Cycles through 24 values, -11.5 to 11.5, so successive rays take different lines.
    const float x = static_cast<float>(i++ % 24) - 11.5f;
    benchmark::DoNotOptimize(w.Raycast({x, 0.5f, -30}, {0, 0, 1}, 100));
  }
}
BENCHMARK(BM_Raycast);

void BM_RawBulletRay(benchmark::State& state) {
  Crowd c;
  // Bullet's own world, built the same way: 500 capsules, closest-hit callback.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &config);
  // Bullet's capsule height leaves out the round caps: 1.8 - 2 × 0.3 = 1.2.
  btCapsuleShape shape(0.3f, 1.2f);
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  for (int k = 0; k < 500; ++k) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(&shape);
    // Bullet places a capsule by its middle, so y = 0.9, half the full height, puts its foot at 0.
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                     btVector3(static_cast<float>(k % 25) - 12, 0.9f, static_cast<float>(k / 25) - 10)));
    world.addCollisionObject(o.get());
    objects.push_back(std::move(o));
  }
  world.updateAabbs();
  int i = 0;
  for (auto _ : state) {
    const float x = static_cast<float>(i++ % 24) - 11.5f;
    // rayTest wants end points where Raycast takes a direction and length: -30 + 100 = 70.
    btVector3 from(x, 0.5f, -30), to(x, 0.5f, 70);
    // Needed fresh for each ray, since it keeps the closest hit fraction found so far and would
    // cut the next ray short.
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    world.rayTest(from, to, cb);
    benchmark::DoNotOptimize(cb.m_collisionObject);
  }
}
BENCHMARK(BM_RawBulletRay);

void BM_PhysicsStep500Kinematic(benchmark::State& state) {
  Crowd c;
  float t = 0;
  for (auto _ : state) {
    t += 0.02f;
    // The steps cancel out over a sine period of about 314 iterations, so the bodies sway within
    // about 0.1 and do not drift away.
    for (Node* n : c.bodies) n->localPosition.x += 0.001f * std::sin(t);
    // Steps the world directly, leaving the rest of an engine frame out of the time.
    c.world().Step(0.02f);
  }
}
BENCHMARK(BM_PhysicsStep500Kinematic)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ds

BENCHMARK_MAIN();
