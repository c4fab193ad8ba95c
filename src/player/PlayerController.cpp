#include "player/PlayerController.h"

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "player/PlayerHooks.h"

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

void PlayerController::OnFixedStep() {
  const float dt = time().Delta();
  const int mode = PlayerHooks::ViewMode();
  if (mode == 1) {
    node().Translate(velocity * dt * 1.2f);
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

void PlayerController::MoveBody(Vec3 to) { node().SetPosition(to); }

}  // namespace ds
