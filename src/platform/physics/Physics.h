#pragma once
// The per-scene physics world on Bullet, its engine system and the queries game code uses.
// 32 layers (a node's `layer`); which layers collide is a process-wide matrix.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"

class btCollisionObject;

namespace ds {

class Collider;
class Rigidbody;

struct RaycastHit {
  Collider* collider = nullptr;
  Node* node = nullptr;
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
};

inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

class PhysicsWorld : public SceneExt {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  Vec3 gravity() const;
  void SetGravity(const Vec3& g);

  // One physics step of `dt` seconds: kinematic and static objects take their nodes' places,
  // the world steps, dynamic nodes follow their bodies, then new trigger contacts are reported.
  void Step(float dt);
  // Places every static and kinematic object where its node is now (queries do this once per step).
  void SyncTransforms();

  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                    std::uint32_t layerMask = kAllLayers, bool includeTriggers = false);
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, std::uint32_t layerMask = kAllLayers,
                                       bool includeTriggers = true);

  size_t ObjectCount() const;
  bool stepping() const { return stepping_; }

  // ---- used by colliders ----
  void Add(Collider& c);
  void Remove(Collider& c);
  // A static or kinematic collider was put somewhere new: its bounding box is brought up to date
  // at the next update (the others are left as they are).
  void Moved(Collider& c);
  // The live shape made by a collider of `type` with `key`, else `made`, kept for the next: a
  // horde's capsules share one shape, read once for all their boxes.
  std::shared_ptr<btCollisionShape> Share(const std::type_info& type, const Vec4& key, ShapePtr made);

 private:
  void SyncIfStale();
  void PlaceObjects();  // SyncTransforms without the bounding boxes
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool stepping_ = false;
  std::uint64_t syncStamp_ = ~0ull;
};

// The collider that owns a Bullet object (every object in a world is owned by one).
Collider* ColliderOf(const btCollisionObject* object);

namespace Physics {
// Whether layers a and b collide (all pairs do at program start).
void SetLayerCollision(int a, int b, bool collide);
bool LayersCollide(int a, int b);
std::uint32_t CollisionMask(int layer);

// Queries on a scene's world, or on the running engine's active scene.
std::optional<RaycastHit> Raycast(Scene& scene, const Vec3& origin, const Vec3& direction, float maxDistance,
                                  std::uint32_t layerMask = kAllLayers, bool includeTriggers = false);
std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                  std::uint32_t layerMask = kAllLayers, bool includeTriggers = false);
std::vector<Collider*> OverlapSphere(Scene& scene, const Vec3& center, float radius,
                                     std::uint32_t layerMask = kAllLayers);
std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, std::uint32_t layerMask = kAllLayers);
// The shown nodes tagged `tag` whose colliders reach the sphere, each once, in no set order: a
// search for a horde's nearby members that reads none of the others.
std::vector<Node*> TaggedWithin(Scene& scene, const Vec3& center, float radius, std::string_view tag);
}  // namespace Physics

// Steps each active scene's physics world in the fixed step. Installing twice is harmless.
class PhysicsSystem : public EngineSystem {
 public:
  PhysicsSystem() { order = 0; }
  void FixedStep(Scene& scene, Time& time) override;
};
void InstallPhysics(Engine& engine);

}  // namespace ds
