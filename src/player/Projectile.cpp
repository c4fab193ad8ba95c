/*
 * Flies bullets and rockets, throws grenades and deals their damage. A Projectile fixes its damage
 * and spread in OnStart, then each physics step casts a ray over the way ahead before it moves. An
 * overlap at the start and a ray hit both end in OnHitObject, where hit_ lets only the first
 * count. A Grenade goes from a scheduled throw to a fuse routine. Rocket and grenade explosions
 * share Blast, which treats zombies and the soldier differently.
 */
#include "player/Projectile.h"

#include "state/PlayerState.h"
#include "level/LivingEntity.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "player/Gun.h"
#include "player/Layers.h"
#include "player/Player.h"
#include "state/MenuState.h"
#include "state/PlayerHooks.h"
#include "player/PlyMount.h"

namespace ds {
namespace {

void HideRenderers(Node& n) {
  for (auto* r : n.GetAllInChildren<MeshRenderer>(true)) r->SetEnabled(false);
}

// Pushes, damages and flashes for one blast around `center`; zombies take `enemyDamage`, the
// soldier `playerShare` of the health left.
void Blast(Scene& scene, Vec3 center, float radius, float enemyDamage, Vec3 hitDirection, float playerShare) {
  for (Collider* c : Physics::OverlapSphere(scene, center, radius, kAllLayers)) {
    Weak<Collider> alive(c);
    if (!alive) continue;
    Node& n = c->node();
    const bool enemy = n.tag == "enemy";
    const bool player = n.tag == "Player";
    if (!enemy && !player) continue;
    if (auto* rb = n.Get<Rigidbody>()) rb->AddBlastForce(5, center, radius, 0);
    if (enemy) {
      if (auto* d = n.Get<IDamageable>()) d->TakeHit(enemyDamage, center, hitDirection);
    } else if (auto* e = n.Get<LivingEntity>()) {
      // The soldier loses a share of the health left, not a fixed amount: at 100 health a share of
      // 0.34 costs 34, at 50 it costs 17. Health at or below zero gives 0 damage.
      const float h = e->health;
      e->TakeDamage(h > 0 ? h * playerShare : 0);
      if (Node* canvas = scene.FindByPath("Canvas")) canvas->Send("HitDamage");
    }
  }
}

}  // namespace

void Projectile::SetSpeed(float newSpeed) {
  speed = newSpeed;
  scene().Remove(&node(), 2.f);
}

void Projectile::OnStart() {
  scene().Remove(&node(), 3.f);
  // Replaces whatever damage was set before the start.
  damage = Gun::wpAp + 2;
  // A higher value means a tighter spread. Weapon level 3 without the laser gives 6, so each angle
  // is drawn from -54 to 64 and scaled to -5.4 to 6.4 degrees. With the laser, level 6 gives 60
  // and a spread of 0 to 1 degree.
  pointRate = (PlyMount::laserPointState ? 10.f : 2.f) * Gun::nowWpLv;
  if (Gun::equipRocket) {
    player = scene().Find<Player>();
  } else {
    // Above 70 the two ends of the random range would swap places; the cap holds it at 0 to 10.
    if (pointRate >= 60) pointRate = 60;
    const float a = Random::Range(pointRate - 60, 70 - pointRate);
    const float b = Random::Range(pointRate - 60, 70 - pointRate);
    node().SetRotation(node().Rotation() * QuatFromEuler({a * 0.1f, b * 0.1f, 0}));
  }
  if (MenuState::viewMode == 1) {
    Player* p = scene().Find<Player>();
    cameraPos = p ? p->ReturnViewCam() : Vec3(0, 24, -13);
  } else {
    cameraPos = Vec3(0, 24, -13);
  }
  // Catches a target the projectile already overlaps where it spawns, before any step is taken.
  const auto inside = Physics::OverlapSphere(scene(), node().Position(), 0.1f, collisioMask);
  if (!inside.empty()) OnHitObject(*inside.front(), node().Position());
}

void Projectile::OnFixedStep() {
  if (hit_) return;  // gone at the end of this frame; a second step must not hit again
  const float moveDistance = speed * time().Delta();
  CheckCollisions(moveDistance);
  if (hit_) return;
  node().Translate(kForward * moveDistance);
}

void Projectile::CheckCollisions(float moveDistance) {
  // The ray covers this step's movement plus skinWidth: at speed 10 and a step of 0.02 s that is
  // 0.2 + 0.1 = 0.3 units.
  auto hit = Physics::Raycast(scene(), node().Position(), node().Forward(), skinWidth + moveDistance, collisioMask, true);
  if (!hit || !hit->collider) return;
  // Read before the hit is handled, so the spark's tint does not depend on what the hit does to
  // the target.
  const bool obstacle = hit->node && hit->node->tag == "Obstacle";
  OnHitObject(*hit->collider, hit->point);
  if (bulletTrail) {
    Node* spark = scene().Spawn(bulletTrail, node().Position(), LookRotation(cameraPos, kUp));
    if (obstacle)
      if (Node* first = spark->Child(0))
        if (auto* r = first->Get<MeshRenderer>()) r->color = Vec4(0.9f, 0.8f, 0, 1);
  }
}

void Projectile::OnHitObject(Collider& c, Vec3 hitPoint) {
  if (hit_) return;
  hit_ = true;
  // Only the direct hit adds attackValueStatic; the rocket's blast below works from damage alone.
  if (auto* d = c.node().Get<IDamageable>()) d->TakeHit(damage + PlayerState::attackValueStatic, hitPoint, node().Forward());
  // Removal takes effect at the end of the frame, so Explosion can still use the node.
  scene().Remove(&node());
  if (Gun::equipRocket) Explosion();
}

void Projectile::Explosion() {
  if (light) {
    light->SetEnabled(true);
    light->intensity = 6;
  }
  if (explosionEffect) scene().Remove(scene().Spawn(explosionEffect, node().Position(), node().Rotation()), 2.5f);
  Blast(scene(), node().Position(), kExplosionRadius, damage * 0.8f, node().Forward(), 0.34f);
  HideRenderers(node());
}

// ---- Grenade ----

void Grenade::OnCreate() {
  layers::ConfigurePlayerLayers();
  // The name must match the one OnStart schedules.
  RegisterOp("ThrowGrenade", [this] { ThrowGrenade(); });
}

void Grenade::OnStart() {
  player = scene().Find<Player>();
  Schedule("ThrowGrenade", 0.01f);
}

void Grenade::ThrowGrenade() {
  if (light) light->intensity = 0;
  if (auto* rb = Get<Rigidbody>()) {
    // Thrown the way the soldier faces, or along the world's forward axis when no soldier is
    // found.
    const Vec3 forward = player ? player->node().Forward() : kForward;
    rb->AddForce(forward * 500.f);
    rb->AddTorque(Random::PointInUnitBall() * 125.f);
  }
  StartRoutine(Explosion());
}

// The fuse starts at the throw. Zombies take the player level plus 15, so 20 at level 5, and the
// soldier loses a third of the health left.
Routine Grenade::Explosion() {
  co_await Seconds(kFuse);
  if (light) light->intensity = 6;
  const Vec3 at = node().Position();
  Node* fx = explosionEffect ? scene().Spawn(explosionEffect, at, node().Rotation()) : nullptr;
  PlayerHooks::Vibrate(300);
  // The hit direction is the grenade's own position vector, not the way to the zombie.
  Blast(scene(), at, kRadius, static_cast<float>(PlayerState::playerLvStatic) + 15.f, at, 1.f / 3.f);
  // The body disappears with the blast, while the node lives on for half a second.
  HideRenderers(node());
  if (fx) scene().Remove(fx, 2.5f);
  scene().Remove(&node(), 0.5f);
}

// ---- Effects ----

void Effects::Delay(int t) { StartRoutine(Dis(static_cast<float>(t))); }

// Waits t seconds, starts the "dis" animation and gives it 0.4 seconds before the node goes.
Routine Effects::Dis(float t) {
  co_await Seconds(t);
  PlayerHooks::PlayAnim(&node(), "dis", 1);
  scene().Remove(&node(), 0.4f);
}

}  // namespace ds
