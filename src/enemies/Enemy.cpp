#include "enemies/Enemy.h"

#include <algorithm>

#include "enemies/EnemyAnimation.h"
#include "state/EnemyHooks.h"
#include "enemies/HealthBar.h"
#include "persistence/StoredKeys.h"
#include "state/Lookup.h"
#include "platform//core/Node.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/store/PrefStore.h"

namespace ds {

Event<>& Enemy::OnDeathStatic = EnemyEvents::OnDeathStatic;
Event<> Enemy::OnHitDamage;

namespace {
const bool kReset = ProcessState::Register([] { Enemy::OnHitDamage.Clear(); });

float CapsuleRadius(const Node& n) {
  if (auto* c = n.Get<CapsuleCollider>()) return c->radius;
  return 0.5f;
}

// The camera of a named node, or null.
Camera* CameraNamed(Scene& s, const char* name) {
  if (Node* n = s.FindByPath(name))
    if (auto* c = n->Get<Camera>()) return c;
  return nullptr;
}
}  // namespace

Vec3 BodyCentre(const Node& n) {
  if (auto* c = n.Get<Collider>()) return n.TransformPoint(c->center);
  return n.Position();
}

namespace {
// A point of a node's own space in the world; a node at the top of the tree needs no matrix.
Vec3 PointOf(const Node& n, const Vec3& p) {
  if (n.Parent()) return n.TransformPoint(p);
  return n.localPosition + n.localRotation * (n.localScale * p);
}

// The soldier's middle as last worked out, with what it was worked out from: every zombie
// measures to him each step, and he is one node at the top of the tree. The answer depends on
// nothing but the key, so a key that matches is the answer, whoever moved him meanwhile.
struct CentreMemo {
  const Node* node = nullptr;
  Vec3 position{0}, scale{0}, center{0};
  Quat rotation{1, 0, 0, 0};
  Vec3 centre{0};
  bool Matches(const Node& n, const Vec3& c) const {
    return node == &n && position == n.localPosition && rotation == n.localRotation && scale == n.localScale &&
           center == c;
  }
};
CentreMemo g_targetCentre;

// A node's collider, kept between steps: finding it walks every component of the soldier, and
// every zombie measures to him each step. Components are only ever appended, so the first
// collider stays the first until it is gone, and then the handle is empty.
Collider* KnownCollider(const Node& n, Weak<Collider>& known) {
  Collider* c = known.Get();
  if (!c || &c->node() != &n) known = c = n.Get<Collider>();
  return c;
}

Vec3 BodyCentre(const Node& n, Weak<Collider>& known) {
  Collider* c = KnownCollider(n, known);
  return c ? PointOf(n, c->center) : n.Position();
}

// The same for the one body the whole horde measures to.
Vec3 TargetCentre(const Node& n, Weak<Collider>& known) {
  Collider* c = KnownCollider(n, known);
  if (!c || n.Parent()) return BodyCentre(n, known);
  CentreMemo& m = g_targetCentre;
  if (!m.Matches(n, c->center)) m = {&n, n.localPosition, n.localScale, c->center, n.localRotation, PointOf(n, c->center)};
  return m.centre;
}
}  // namespace

// Seconds a spawned effect stays: its particles' longest life, else one second.
float EffectLifetime(Node& effect) {
  float longest = 0;
  for (auto* ps : effect.GetAllInChildren<ParticleSystem>(true)) longest = std::max(longest, ps->MaxLifetime());
  return longest > 0 ? longest : 1.f;
}

void Enemy::SetAgent(bool on) {
  if (NavAgent* a = pathfinder.Get()) a->SetEnabled(on);
}

void Enemy::OnCreate() {
  pathfinder = Get<NavAgent>();
  if (Node* c0 = node().Child(0))
    if (Node* c00 = c0->Child(0)) enemyAnimation = c00->Get<EnemyAnimation>();
  if (Node* p = scene().FindTagged("Player")) {
    player = p;
    hasTarget = true;
    target = p;
    targetEntity = p->Get<LivingEntity>();
    myCollisionRadius = CapsuleRadius(node());
    targetCollisionRadius = CapsuleRadius(*p);
  }
  if (!heads.empty() && heads[0]) heads[0]->Hide();
  if (!bodies.empty() && bodies[0]) bodies[0]->Hide();
  RegisterOp("SetEnemy", [this] { SetEnemy(); });
  RegisterRoutine("Freez", [this] { return Freez(); });
}

void Enemy::SetCharacteristics(float moveSpeed, int /*hitsToKillPlayer*/, float enemyHealth, Vec4 /*skinColor*/) {
  if (NavAgent* a = pathfinder.Get() ? pathfinder.Get() : Get<NavAgent>()) {
    a->speed = moveSpeed;
    a->ApplySettings();
  }
  startingHealth = enemyHealth;
}

void Enemy::StartUp() {
  LivingEntity::StartUp();
  if (effects.size() > 1)
    if (Node* hold = RequirePath(scene(), "Canvas/HPHold", "Enemy")) {
      healthBar = scene().Spawn(effects[1], hold);
      if (healthBar) healthBar->Hide();
    }
  if (EnemyHooks::viewMode() == 1) playerCam = CameraNamed(scene(), "Camera_player");
  if (hasTarget) {
    currentState = State::Chasing;
    if (LivingEntity* e = targetEntity.Get()) Listen(e->OnDeath, [this] { OnTargetDeath(); });
    StartRoutine(UpdatePath());
    if (!EnemyHooks::riseState() && !isThisBoss) StartRoutine(Drop());
  }
  SetAgent(false);
  if (isThisBoss) {
    if (Node* p = player.Get()) node().SetPosition(EnemyHooks::playerSetPosition(*p));
    if (effects.size() > 2) {
      const Vec3 at = node().Position();
      scene().Spawn(effects[2], {at.x, 0, at.z}, Quat(1, 0, 0, 0));
    }
  }
  Schedule("SetEnemy", 0.1f);
}

void Enemy::SetEnemy() {
  const int h = static_cast<int>(heads.size());
  const int b = static_cast<int>(bodies.size());
  if (!bodies.empty()) {
    const int hard = EnemyHooks::hardStateNum();
    if (hard == 0) {
      addValue = -8;
    } else if (hard == 1) {
      addValue = -static_cast<int>(static_cast<float>(b) / 1.5f);
    } else {
      startValue = b / 2;
      addValue = -b;
    }
  }
  // A range that runs backwards yields its start (Random::Range does); the index stays in the list.
  rndModelHead = std::clamp(Random::Range(startValue, h + addValue + 1), 0, std::max(0, h - 1));
  rndModelBody = std::clamp(Random::Range(startValue, b + addValue + 1), 0, std::max(0, b - 1));
  if (rndModelHead < h && heads[rndModelHead]) heads[rndModelHead]->Show();
  if (rndModelBody < b && bodies[rndModelBody]) bodies[rndModelBody]->Show();
  if (isThisBoss)
    if (NavAgent* a = pathfinder.Get()) {
      a->speed = 2.5f;
      a->ApplySettings();
    }
}

Vec3 Enemy::ChaseDestination(const Vec3& here, const Vec3& there) const {
  Vec3 dir = there - here;
  const float len = glm::length(dir);
  dir = len > 1e-5f ? dir / len : Vec3(0);
  return there - dir * (myCollisionRadius + targetCollisionRadius + attackDistanceThreshold * 0.5f);
}

Routine Enemy::UpdatePath() {
  SetAgent(false);
  co_await Seconds(2.5);
  SetAgent(true);
  while (hasTarget) {
    if (currentState == State::Chasing && freezDis) {
      if (Node* t = target.Get()) {
        const Vec3 here = node().Position();
        const Vec3 there = t->Position();
        if (!dead) {
          if (NavAgent* a = pathfinder.Get()) a->SetDestination(ChaseDestination(here, there));
          if (!stateMove && glm::length(there - here) > 2.5f) {
            stateMove = true;
            WalkAnimation("cross");
          }
        }
      }
    }
    co_await Seconds(0.5);
  }
}

void Enemy::WalkAnimation(const std::string& mode) {
  if (!hasTarget) return;
  const float speed = EnemyHooks::requestMode() && EnemyHooks::hardModWalkSpeedState() == 1 ? 2.f : 1.5f;
  if (EnemyAnimation* a = enemyAnimation.Get()) a->AnimationActive("walk", "loop", speed, mode == "cross" ? "cross" : "");
}

void Enemy::OnFixedStep() {
  if (!hasTarget) return;
  if (time().time > nextAttackTime && target) {
    const Vec3 d = TargetCentre(*target, targetBody_) - BodyCentre(node(), ownBody_);
    const float reach = attackDistanceThreshold + myCollisionRadius + targetCollisionRadius;
    if (glm::dot(d, d) < reach * reach && freezDis) {
      nextAttackTime = static_cast<float>(time().time) + timeBetweenAttack;
      EnemyHooks::playSoundAt("Enemy Attack", node().Position());
      StartRoutine(Attack());
    }
  }
  UpdateHealthBar();
}

void Enemy::UpdateHealthBar() {
  // Until the first hit shows the bar (and scales and places it) a step leaves it alone, without
  // reading it: a horde of unhit zombies costs no bar.
  if (!barShown_) return;
  Node* bar = healthBar.Get();
  if (!bar) return;
  Vec3 offset(0);
  Camera* cam = HealthBarCamera(scene(), EnemyHooks::viewMode(), playerCam.Get(), &offset);
  ds::UpdateHealthBar(*bar, node(), health, startingHealth, cam, offset);
}

Routine Enemy::Attack() {
  currentState = State::Attacking;
  SetAgent(false);
  const float attackSpeed = 3;
  float progress = 0;
  bool applied = false;
  stateMove = false;
  if (EnemyAnimation* a = enemyAnimation.Get()) a->AnimationActive("attack", "once", 1, "");
  while (progress <= 1) {
    if (progress >= 0.5f && !applied) {
      applied = true;
      if (LivingEntity* e = targetEntity.Get()) e->TakeDamage(damage);
      if (OnHitDamage.HasSubscribers()) {
        OnHitDamage.Raise();
        if (Node* p = player.Get()) EnemyHooks::hitDamageEff(*p, node().Position());
      }
    }
    progress += time().deltaTime * attackSpeed;
    co_await Seconds(0.01);
  }
  currentState = State::Chasing;
  SetAgent(true);
}

void Enemy::TakeHit(float dmg, Vec3 hitPoint, Vec3 hitDirection) {
  EnemyHooks::playSound2D("Impact", "Random");
  // Only the hit that kills runs the death steps: a second hit on a dying zombie in the same
  // frame must not count a second kill or leave a second item.
  if (dmg >= health && !dead) {
    if (OnDeathStatic.HasSubscribers()) OnDeathStatic.Raise();
    // The spawner counts a boss only through this report, so it must not hang on whether anyone
    // listens to the kill event: without it the level could never end.
    if (isThisBoss) EnemyHooks::reportEnemyDeath(scene());
    SetAgent(false);
    hasTarget = false;
    if (Node* bar = healthBar.Get()) scene().Remove(bar);
    if (deathEffect) {
      const float len = glm::length(hitDirection);
      const Quat rot = len > 1e-5f ? LookRotation(hitDirection / len) : Quat(1, 0, 0, 0);
      if (Node* fx = scene().Spawn(deathEffect, hitPoint, rot)) scene().Remove(fx, EffectLifetime(*fx));
    }
    if (EnemyAnimation* a = enemyAnimation.Get()) a->AnimationActive("die", "once", 1, "");
    if (!bigState && !isThisBoss && dropItem) scene().Spawn(dropItem, node().Position(), Quat(1, 0, 0, 0));
    StartRoutine(DieDisapeer(4, 0.2f));
  }
  if (Node* bar = healthBar.Get()) {
    bar->Show();
    barShown_ = true;
    UpdateHealthBar();
  }
  LivingEntity::TakeHit(dmg, hitPoint, hitDirection);
  if (Prefs().GetInt(keys::kPrestigeLevel, 0) >= 1 && !isThisBoss && Random::Range(0, 100) <= 7)
    StartRoutine("Freez");
  if (hasTarget && !isThisBoss && freezDis && Random::Range(0, 100) >= 51) {
    if (EnemyAnimation* a = enemyAnimation.Get()) a->AnimationActive("damage", "once", 1, "");
    SetAgent(false);
    StartRoutine(StopWalk());
  }
}

Routine Enemy::StopWalk() {
  co_await Seconds(0.5);
  SetAgent(true);
  WalkAnimation("cross");
}

Routine Enemy::Freez() {
  if (EnemyAnimation* a = enemyAnimation.Get()) a->Stop();
  SetAgent(false);
  freezDis = false;
  const int p = Prefs().GetInt(keys::kPrestigeLevel, 0);
  if (!effects.empty()) {
    const Quat turn = QuatFromEuler({0, static_cast<float>(Random::Range(0, 360)), 0});
    ice = scene().Spawn(effects[0], node().Position() + Vec3(0, -1, 0), turn);
    if (Node* i = ice.Get()) i->Send("Dis", p + 2);
  }
  co_await Seconds(p + 2);
  WalkAnimation("cross");
  SetAgent(true);
  freezDis = true;
}

Routine Enemy::Drop() {
  Vec3 p = node().Position();
  node().SetPosition({p.x, 15, p.z});
  while (node().Position().y >= 0.9f) {
    node().Translate({0, -20 * time().deltaTime, 0}, true);
    co_await NextFrame();
  }
  p = node().Position();
  node().SetPosition({p.x, 1, p.z});
}

void Enemy::ShowModel(bool on) {
  if (rndModelHead < static_cast<int>(heads.size()))
    if (Node* h = heads[rndModelHead].Get()) h->SetShown(on);
  if (rndModelBody < static_cast<int>(bodies.size()))
    if (Node* b = bodies[rndModelBody].Get()) b->SetShown(on);
}

Routine Enemy::DieDisapeer(int times, float delay) {
  EnemyHooks::playSound2D("Enemy Death", "Random");
  co_await Seconds(2);
  for (int i = 0; i < times; ++i) {
    ShowModel(false);
    co_await Seconds(delay);
    ShowModel(true);
    co_await Seconds(delay);
  }
}

void Enemy::OnTargetDeath() {
  hasTarget = false;
  currentState = State::Idle;
}

}  // namespace ds
