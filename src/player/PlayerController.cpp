#include "player/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "state/MenuState.h"
#include "player/Layers.h"
#include "state/PlayerHooks.h"

namespace ds {

void PlayerController::OnStart() {
  walkAttackSpeed = 2;
  Play("idle");
}

void PlayerController::Play(const std::string& name) {
  clip = name;
  PlayerHooks::PlayAnim(character.Get(), name, name == "walkAttack" ? walkAttackSpeed : 1.f);
}

void PlayerController::Move(Vec3 v) {
  velocity = v;
  if (v.x == 0 && v.z == 0) {
    Play("idle");
    return;
  }
  const float yaw = character ? character->EulerAngles().y : node().EulerAngles().y;
  const bool facingLeft = yaw > 180 && yaw < 360;
  if (facingLeft)
    walkAttackSpeed = v.x < 0 ? 2.f : -2.f;
  else
    walkAttackSpeed = v.x < 0 ? -2.f : 2.f;
  Play("walkAttack");
}

void PlayerController::Rot(float velocityX, bool /*moveState*/) { velocityRotX += velocityX; }

void PlayerController::LookAt(Vec3 lookPoint) {
  node().LookAt({lookPoint.x, node().Position().y, lookPoint.z});
}

// The kinematic body has no gravity of its own: it comes down onto the floor below it (the
// level places the soldier one unit above its first tile).
void PlayerController::SettleOnGround(float dt) {
  const Vec3 p = node().Position();
  auto hit = Physics::Raycast(scene(), p + Vec3(0, kBodyHeight, 0), -kUp, kBodyHeight + 4, layers::kShotMask, false);
  if (!hit || hit->collider->attachedRigidbody()) return;
  const float ground = hit->point.y;
  if (ground > p.y + 0.3f || std::abs(ground - p.y) < 1e-4f) return;  // no climbing onto things
  const float y = ground > p.y ? ground : std::max(ground, p.y - kFallSpeed * dt);
  if (auto* rb = Get<Rigidbody>()) rb->MovePosition({p.x, y, p.z});
  else node().SetPosition({p.x, y, p.z});
}

void PlayerController::OnFixedStep() {
  const float dt = time().Delta();
  const int mode = MenuState::viewMode;
  SettleOnGround(dt);
  if (mode == 1) {
    MoveBody(node().Position() + node().Rotation() * (velocity * dt * 1.2f));
    node().SetRotation(QuatFromEuler({0, velocityRotX + node().Rotation().y, 0}));
  } else if (mode == 0) {
    MoveBody(node().Position() + velocity * dt);
    if (mainCamera) {
      const Vec3 p = mainCamera->Position();
      const Vec3 to = p + Vec3(0.015f * velocity.x, 0, 0.015f * velocity.z);
      mainCamera->SetPosition(glm::mix(p, to, Clamp01(10 * dt)));
    }
  }
}

// The soldier's body is kinematic (it keeps the facing the pads give it), so the static world
// (boxes, walls) is kept out here: a step into it slides along the free axis or stays.
bool PlayerController::Blocked(Vec3 at) const {
  for (Collider* c : Physics::OverlapSphere(scene(), at + Vec3(0, kBodyHeight, 0), kBodyRadius, kAllLayers)) {
    if (c->isTrigger || c->attachedRigidbody() || c->node().IsDescendantOf(&node()) || &c->node() == &node()) continue;
    return true;
  }
  return false;
}

void PlayerController::MoveBody(Vec3 to) {
  const Vec3 from = node().Position();
  Vec3 target = to;
  // Already inside something (placed there, or it appeared around the soldier): walk out freely.
  // A step to where the soldier stands cannot be blocked without him being inside already, so
  // standing still asks the physics nothing.
  if (to != from && !Blocked(from) && Blocked(target)) {
    const Vec3 alongX(to.x, to.y, from.z), alongZ(from.x, to.y, to.z);
    if (!Blocked(alongX)) target = alongX;
    else if (!Blocked(alongZ)) target = alongZ;
    else target = from;
  }
  if (auto* rb = Get<Rigidbody>()) rb->MovePosition(target);
  else node().SetPosition(target);
}

}  // namespace ds
