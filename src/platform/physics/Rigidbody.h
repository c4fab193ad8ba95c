#pragma once
// A simulated body. Dynamic bodies move their node after each physics step; kinematic bodies
// follow their node. The body uses the first collider on its node (add both in one build).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class btRigidBody;

namespace ds {

class Collider;
class PhysicsWorld;

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;
  float mass = 1;
  bool isKinematic = false;
  bool useGravity = true;
  bool freezeRotation = false;
  float drag = 0;
  float angularDrag = 0.05f;

  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& v);
  // A force (newtons) acting over the next physics step.
  void AddForce(const Vec3& force);
  void AddTorque(const Vec3& torque);
  // A force that pushes away from `position`, falling off linearly to nothing at `radius`
  // (0: no fall-off); the push is computed from a point `upwardsModifier` below `position`,
  // which lifts what it hits. Acts over the next physics step, like AddForce.
  void AddBlastForce(float force, const Vec3& position, float radius, float upwardsModifier = 0);
  // Kinematic: the node (and the body, at the next step) goes to `p`. Dynamic: a teleport.
  void MovePosition(const Vec3& p);
  // Re-reads kinematic, mass, gravity, rotation freeze and damping after changing them on a live body.
  void ApplySettings();

  btRigidBody* body() const { return body_; }
  Collider* collider() const { return collider_; }

 private:
  friend class Collider;
  friend class PhysicsWorld;
  btRigidBody* body_ = nullptr;
  Collider* collider_ = nullptr;
};

}  // namespace ds
