/*
 * A simple enemy that walks to the player and bites, built from the templates registered at the
 * end. StartUp finds the player and OnFixedStep then chases and bites until either dies. A killing
 * hit passes from TakeHit through the base class into Die. Ordinary zombies announce it through
 * EnemyEvents::OnDeathStatic, while bosses call the spawner's OnEnemyDeath instead.
 */
#include "level/PlaceholderZombie.h"

#include "level/Spawner.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace ds {

// Has to run before StartUp for the health to count, because that is where startingHealth is
// copied into health; the speed takes effect at any time.
void PlaceholderZombie::SetCharacteristics(float speed, int /*hitsToKillPlayer*/, float h, Vec4 /*skinColor*/) {
  moveSpeed = speed;
  startingHealth = h;
  if (auto* agent = Get<NavAgent>()) {
    agent->speed = speed;
    agent->ApplySettings();
  }
}

void PlaceholderZombie::StartUp() {
  LivingEntity::StartUp();
  if (Node* p = scene().FindTagged("Player")) {
    target_ = p;
    targetEntity_ = p->GetInChildren<LivingEntity>(true);
  }
  // Applies moveSpeed even if SetCharacteristics was never called.
  if (auto* agent = Get<NavAgent>()) {
    agent->speed = moveSpeed;
    agent->ApplySettings();
  }
}

void PlaceholderZombie::TakeHit(float dmg, Vec3 hitPoint, Vec3 hitDirection) {
  // Raised once, for the hit that kills.
  const bool lethal = !dead && health - dmg <= 0;
  LivingEntity::TakeHit(dmg, hitPoint, hitDirection);
  if (lethal && !isBoss) EnemyEvents::OnDeathStatic.Raise();
}

void PlaceholderZombie::Die() {
  LivingEntity::Die();
  // The body stays in the scene until its delayed removal, so the agent is switched off to keep it
  // from walking on.
  if (auto* agent = Get<NavAgent>()) agent->SetEnabled(false);
  if (isBoss)
    if (auto* spawner = scene().Find<Spawner>()) spawner->OnEnemyDeath();
}

void PlaceholderZombie::OnFixedStep() {
  if (dead || !target_) return;
  const double now = time().fixedTime;
  if (now >= nextRetarget_) {
    // Limits path requests to one per retargetInterval instead of one per physics step.
    nextRetarget_ = now + retargetInterval;
    if (auto* agent = Get<NavAgent>()) agent->SetDestination(target_->Position());
  }
  // The wait restarts only on a bite, so a zombie that reaches the player after it has run out
  // bites at once.
  if (targetEntity_ && !targetEntity_->IsDead() && now >= nextBite_ &&
      glm::length(target_->Position() - node().Position()) <= biteRange) {
    nextBite_ = now + biteInterval;
    targetEntity_->TakeDamage(damage);
  }
}

void RegisterPlaceholderZombies(Engine& engine) {
  auto build = [](std::string name, bool boss, float scale, Vec4 colour) {
    // Captures by copy because the builder is stored and runs after build has returned.
    return [=](Node& root) {
      root.name = name;
      root.tag = "enemy";
      root.localScale = Vec3(scale);
      auto& cap = root.Add<CapsuleCollider>();
      cap.radius = 0.3f;
      cap.height = 1.8f;
      // Half the height of 1.8, which puts the capsule's bottom at the node's origin.
      cap.center = Vec3(0, 0.9f, 0);
      root.Add<Rigidbody>().isKinematic = true;
      auto& agent = root.Add<NavAgent>();
      agent.radius = 0.3f;
      agent.height = 1.8f;
      auto& z = root.Add<PlaceholderZombie>();
      z.isBoss = boss;
      z.startingHealth = boss ? 60.f : 10.f;
      Node& body = root.scene().CreateNode("Body", &root);
      body.localPosition = Vec3(0, 0.9f, 0);
      body.localScale = Vec3(0.6f, 0.9f, 0.6f);
      auto& look = body.Add<MeshRenderer>();
      look.mesh = "capsule";
      look.color = colour;
    };
  };
  engine.templates().Add("Zombie", build("Zombie", false, 1, {0.45f, 0.6f, 0.4f, 1}));
  // Boss1 to Boss4 grow from scale 1.5 to 1.8.
  for (int s = 1; s <= 4; ++s)
    engine.templates().Add("Boss" + std::to_string(s), build("Boss" + std::to_string(s), true, 1.4f + 0.1f * s, {0.6f, 0.2f, 0.2f, 1}));
}

}  // namespace ds
