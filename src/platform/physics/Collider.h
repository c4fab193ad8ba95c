#pragma once
// Base of every collider. Disabling the component takes the collider out of ray casts, overlaps
// and contacts; so does hiding its node. Shapes are sized in the node's local units and follow
// the node's world scale. A collider on a node with a Rigidbody becomes that body's shape.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class btCollisionObject;
class btCollisionShape;
class btTransform;

namespace ds {

class PhysicsWorld;
class Rigidbody;

struct ShapeDeleter {
  void operator()(btCollisionShape* shape) const;
};
using ShapePtr = std::unique_ptr<btCollisionShape, ShapeDeleter>;

// On cache lines of its own, what the step's placing reads first: a horde's colliders are read
// every step, each on its own, and lines shared or straddled are misses for nothing.
class alignas(64) Collider : public Component {
 public:
  // The local transforms up the parent chain at the last sync, ten floats a node. The node's own
  // are kept inline, so a collider on a root node (a zombie's) is checked without reading
  // another block.
  struct PlaceKey {
    float own[10] = {};
    std::uint32_t nodes = 0;
    std::unique_ptr<float[]> up;  // the ancestors'
    const float* At(size_t i) const { return i == 0 ? own : up.get() + (i - 1) * 10; }
    float* At(size_t i) { return i == 0 ? own : up.get() + (i - 1) * 10; }
    void Resize(size_t n) {
      nodes = static_cast<std::uint32_t>(n);
      up = n > 1 ? std::make_unique<float[]>((n - 1) * 10) : nullptr;
    }
  };

 private:
  // Read by every step's placing, in the order it reads them; the shape's own size fields, in
  // the kind of collider that follows, come right after the rest.
  PlaceKey placeKey_;
  // Whether a dynamic body places the node, and whether the object is static or kinematic (one
  // the placing puts where its node is): kept here so that the placing reads neither the body
  // nor the Bullet object's flags.
  bool bodyLeads_ = false;
  bool placed_ = false;
  bool leafKnown_ = false;  // leafLo_ and leafHi_ hold the broadphase's box (crowd colliders)
  bool inWorld_ = false;
  bool isBody_ = false;  // object_ is a rigid body
  btCollisionObject* object_ = nullptr;
  std::shared_ptr<btCollisionShape> shape_;  // shared with every collider of the same shape
  Vec4 shapeKey_{-1};
  Vec3 scaledCenter_{0};
  Vec3 leafLo_{0}, leafHi_{0};
  Rigidbody* body_ = nullptr;
  PhysicsWorld* world_ = nullptr;

 public:
  Collider();
  ~Collider() override;

  bool isTrigger = false;
  Vec3 center{0};  // local offset of the shape from the node
  // One of a crowd of kinematic bodies that never meet each other (a zombie horde, which the nav
  // crowd keeps apart): crowd colliders are paired with everything else but never looked up
  // against each other. Read when the collider joins the world. A crowd body's velocity is not
  // derived from its moves, as other kinematic bodies' is: it stays at rest.
  bool crowd = false;

  // The Bullet object behind this collider (null before the node is first shown).
  btCollisionObject* object() const { return object_; }
  Rigidbody* attachedRigidbody() const { return body_; }
  // True while the collider takes part in rays, overlaps and contacts.
  bool InWorld() const { return inWorld_; }

  void OnShow() override;
  void OnHide() override;
  void OnRemove() override;
  void OnEnabledChanged(bool on) override;

  // Called by the world: rebuilds the shape when the size or world scale changed, and places a
  // static or kinematic object where its node is.
  void SyncFromNode();
  // Node position for a shape placed at `shapePos` (dynamic bodies move their node).
  Vec3 NodePositionFor(const Vec3& shapePos, const Quat& rot) const;
  // Call after changing the size fields of a live collider.
  void MarkShapeDirty() { shapeKey_ = Vec4(-1); }
  // Called by the world's broadphase with the box it keeps a crowd collider's leaf in: while the
  // shape stays inside it, a move changes nothing there and need not be passed on.
  void NoteLeafBox(const Vec3& lo, const Vec3& hi) {
    leafLo_ = lo;
    leafHi_ = hi;
    leafKnown_ = true;
  }

 protected:
  // Shape for the given world scale, and a key that changes whenever the shape must be rebuilt.
  // A bare Collider has no shape: it only marks its node and never enters the world.
  virtual ShapePtr MakeShape(const Vec3& /*worldScale*/) const { return nullptr; }
  virtual Vec4 ShapeKey(const Vec3& /*worldScale*/) const { return Vec4(0); }

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  void Create();
  void Join();
  void Leave();
  Vec3 WorldScale() const;

  // The shape for `worldScale`, whose key is `key`: the live one of the same kind and key if any.
  std::shared_ptr<btCollisionShape> SharedShape(const Vec3& worldScale, const Vec4& key) const;
  // Keeps bodyLeads_ and placed_ true to the body and the object; called wherever they change.
  void NoteKind();

  // Whether the shape placed by `tr` lies inside the broadphase's box, with the margin the world
  // adds to every box.
  bool InsideLeaf(const btTransform& tr) const;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1};
 protected:
  ShapePtr MakeShape(const Vec3& worldScale) const override;
  Vec4 ShapeKey(const Vec3& s) const override { return Vec4(size * s, 0); }
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
 protected:
  ShapePtr MakeShape(const Vec3& worldScale) const override;
  Vec4 ShapeKey(const Vec3& s) const override { return Vec4(radius, s); }
};

// Upright (along the node's y axis); `height` is the whole height including both caps.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;
 protected:
  ShapePtr MakeShape(const Vec3& worldScale) const override;
  Vec4 ShapeKey(const Vec3& s) const override { return Vec4(radius * std::max(s.x, s.z), height * s.y, 0, 1); }
};

// Components that want to hear when a trigger is entered implement this; every such component
// on both nodes of a new trigger contact is called once, after the physics step.
class TriggerListener {
 public:
  virtual ~TriggerListener() = default;
  virtual void OnTriggerEntry(Collider& other) = 0;
};

}  // namespace ds
