/*
 * Runs a boss as routines that share a few flags. UpdatePath chases the target, OnFixedStep
 * measures dist and starts a strike, UseWeapon rolls for a skill, and TakeHit begins the death.
 * stateMove marks a chase that may turn into a strike, weaponActive holds back the chase and new
 * strikes during a skill, and clearing hasTarget lets the chase and skill loops end. OnCreate has
 * to set hasTarget before StartUp, which starts the routines on that condition.
 */
#include "enemies/EnemyBoss.h"

#include "enemies/DropItem.h"
#include "enemies/Enemy.h"
#include "state/EnemyHooks.h"
#include "enemies/HealthBar.h"
#include "persistence/StoredKeys.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/PrefStore.h"
#include "state/PlayerState.h"

namespace ds {

namespace {
constexpr float kStrikeReach = 2.5f;

// The clip player below `root` (hidden nodes too) that has a clip called `clip`.
ClipPlayer* PlayerWithClip(Node& root, const std::string& clip) {
  for (auto* p : root.GetAllInChildren<ClipPlayer>(true))
    if (p->HasClip(clip)) return p;
  return nullptr;
}
}  // namespace

ClipPlayer* EnemyBoss::Clips() const { return clips_.Get(); }

void EnemyBoss::SetAgent(bool on) {
  if (NavAgent* a = pathfinder.Get()) a->SetEnabled(on);
}

void EnemyBoss::PlayClip(size_t index) {
  ClipPlayer* c = clips_.Get();
  // An index past the list changes nothing, so a boss with two clips keeps playing its current one
  // through a skill or its death.
  if (!c || index >= animationClip.size()) return;
  c->defaultClip = animationClip[index];
  c->Play();
}

void EnemyBoss::OnCreate() {
  pathfinder = Get<NavAgent>();
  // The figure's own clip player is the one with "walk"; the weapons carry their own.
  clips_ = PlayerWithClip(node(), "walk");
  if (Node* p = scene().FindTagged("Player")) {
    player = p;
    target = p;
    hasTarget = true;
    targetEntity = p->Get<LivingEntity>();
    node().SetPosition(EnemyHooks::playerSetPosition(*p));
  }
  // Registered under a name so that TakeHit can stop the skill loop by that name, even in the
  // middle of a skill.
  RegisterRoutine("UseWeapon", [this] { return UseWeapon(); });
}

void EnemyBoss::StartUp() {
  LivingEntity::StartUp();
  if (effects.size() > 1) scene().Spawn(effects[1], node().Position(), Quat(1, 0, 0, 0));
  if (!effects.empty())
    if (Node* canvas = scene().FindByPath("Canvas")) {
      healthBar = scene().Spawn(effects[0], canvas);
      if (healthBar) healthBar->Hide();
    }
  if (EnemyHooks::viewMode() == 1)
    if (Node* cam = scene().FindByPath("Camera_player")) playerCam = cam->Get<Camera>();
  if (hasTarget) {
    if (LivingEntity* e = targetEntity.Get()) Listen(e->OnDeath, [this] { OnTargetDeath(); });
    if (number == 2)
      if (ClipPlayer* c = clips_.Get()) c->SetSpeed("walk", 1.5f);
    StartRoutine("UseWeapon");
    StartRoutine(UpdatePath());
    SetCharacteristics();
  }
  // UpdatePath turns the agent on after half a second; a boss with no target never runs it and
  // keeps the agent off.
  SetAgent(false);
}

// Raises startingHealth by half the player's level times the stored factor: level 10 and factor 4
// add 20. With no stored factor the default 0 adds nothing. A second call would add the amount
// again.
void EnemyBoss::SetCharacteristics() {
  const std::string key = menuText.empty() ? std::string(keys::kBossHealthFactor) : menuText[0];
  startingHealth += static_cast<float>(PlayerState::playerLvStatic) * 0.5f * static_cast<float>(Prefs().GetInt(key, 0));
}

Routine EnemyBoss::UpdatePath() {
  SetAgent(false);
  co_await Seconds(0.5);
  SetAgent(true);
  while (hasTarget) {
    if (!dead && !weaponActive && dist > kStrikeReach)
      if (Node* t = target.Get()) {
        if (NavAgent* a = pathfinder.Get()) a->SetDestination(t->Position());
        // One blend per chase: without this flag a new CrossAnimation would start at each pass of
        // the loop. The flag also lets OnFixedStep strike once the target is within reach.
        if (!stateMove) {
          stateMove = true;
          StartRoutine(CrossAnimation());
        }
      }
    co_await Seconds(0.5);
  }
}

Routine EnemyBoss::CrossAnimation() {
  if (ClipPlayer* c = clips_.Get(); c && animationClip.size() > 1) c->defaultClip = animationClip[1];
  float t = 0;
  while (t < 1.f) {
    if (!dead && !weaponActive)
      if (ClipPlayer* c = clips_.Get()) c->CrossFade("walk");
    co_await NextFrame();
    t += time().deltaTime;
  }
}

void EnemyBoss::OnFixedStep() {
  if (!hasTarget) return;
  if (Node* t = target.Get()) dist = glm::distance(BodyCentre(*t), BodyCentre(node()));
  // A strike needs a chase before it (stateMove) and a pause of timeBetweenAttack since the last
  // one started here; repeats at close range come from Attack itself.
  if (stateMove && dist < kStrikeReach && !weaponActive && time().time > nextAttackTime) {
    stateMove = false;
    nextAttackTime = static_cast<float>(time().time) + timeBetweenAttack;
    StartRoutine(Attack());
  }
  UpdateHealthBar();
}

void EnemyBoss::UpdateHealthBar() {
  Node* bar = healthBar.Get();
  if (!bar) return;
  // Hidden, the bar is only scaled: placing it is a projection nobody sees. TakeHit places it as it
  // shows it.
  if (!bar->IsShownSelf()) {
    ds::UpdateHealthBar(*bar, node(), health, startingHealth, nullptr, Vec3(0));
    return;
  }
  Vec3 offset(0);
  Camera* cam = HealthBarCamera(scene(), EnemyHooks::viewMode(), playerCam.Get(), &offset);
  ds::UpdateHealthBar(*bar, node(), health, startingHealth, cam, offset);
}

// Advances progress by three times the frame time, so a deltaTime of 0.02 adds 0.06 a pass: the
// damage lands on the tenth pass, at 0.54, and the swing ends once progress goes past 1.
Routine EnemyBoss::Attack() {
  SetAgent(false);
  const float attackSpeed = 3;
  float progress = 0;
  bool applied = false;
  stateMove = false;
  PlayClip(1);
  EnemyHooks::playSoundAt("Enemy Attack", node().Position());
  while (progress <= 1) {
    if (progress >= 0.5f && !applied) {
      applied = true;
      if (LivingEntity* e = targetEntity.Get()) e->TakeDamage(damage);
      if (Node* p = player.Get()) EnemyHooks::hitDamageEff(*p, node().Position());
    }
    progress += time().deltaTime * attackSpeed;
    co_await Seconds(0.01);
  }
  if (weaponActive) co_return;  // the skill enables the agent again
  if (dist > kStrikeReach) {
    stateMove = false;
  } else {
    co_await Seconds(attackTiming);
    StartRoutine(Attack());
  }
  SetAgent(true);
}

Routine EnemyBoss::UseWeapon() {
  for (;;) {
    if (dead || !hasTarget) co_return;
    const int a = Random::Range(0, 100);
    if (!weaponActive && number == 2) {
      // About one roll in five passes, with a roll each second while no skill runs; a target
      // within 5 units sets off no skill.
      if (a <= 19 && dist > 5) {
        weaponActive = true;
        SetAgent(false);
        if (ClipPlayer* c = clips_.Get()) {
          c->Stop();
          c->wrapMode = WrapMode::Once;
        }
        PlayClip(2);
        if (Node* w = weapons[0].Get()) {
          if (ClipPlayer* s = PlayerWithClip(*w, "scale")) s->SetSpeed("scale", 0.8f);
          if (Node* c1 = w->Child(1))
            if (ClipPlayer* r = PlayerWithClip(*c1, "rotation")) r->SetSpeed("rotation", 5);
          w->Show();
        }
        co_await Seconds(1.3);
        // Measured after the wait, so a player who is 9.5 or more away by then takes nothing. A
        // damage of 2 costs 3 here.
        if (dist < 9.5f)
          if (LivingEntity* e = targetEntity.Get()) e->TakeDamage(damage * 1.5f);
        StartRoutine(Impact(weapons[1]));
        EnemyHooks::vibrate(100);
        if (Node* w = weapons[0].Get()) w->Hide();
        co_await Seconds(0.5);
        if (ClipPlayer* c = clips_.Get()) c->wrapMode = WrapMode::Loop;
        SetAgent(true);
        weaponActive = false;
        PlayClip(0);
      }
    } else if (number == 3) {
      if (a <= 19 && dist > 5) {
        weaponActive = true;
        SetAgent(false);
        if (ClipPlayer* c = clips_.Get()) c->Stop();
        PlayClip(2);
        co_await Seconds(1.6);
        if (DropItem* d = changeMaterial.Get()) d->ChangeMat();
        Weak<Node> heal = scene().Spawn(healEffect, node().Position() + Vec3(0, -1, 0), Quat(1, 0, 0, 0));
        // Has no upper limit: 150 of 200 becomes 250, and the bar's x scale 1.25. A boss killed
        // during the wait above gains nothing, as TakeHit stops this routine.
        health += 100;
        co_await Seconds(1);
        SetAgent(true);
        weaponActive = false;
        if (Node* h = heal.Get()) scene().Remove(h, 1);
        PlayClip(0);
      }
    }
    co_await Seconds(1);
  }
}

Routine EnemyBoss::Impact(Weak<Node> obj) {
  Node* o = obj.Get();
  if (!o) co_return;
  auto tint = [this](const Vec4& c) {
    if (Node* ring = weapons[1].Get())
      for (auto* r : ring->GetAllInChildren<MeshRenderer>(true)) r->tint = c;
  };
  // Taken off the boss so that the wave stays where it started while the boss moves on; it is put
  // back below for the next throw.
  o->SetParent(nullptr, true);
  o->Show();
  EnemyHooks::playSound2D("Impact", "Random");
  const Vec3 s0 = o->localScale;
  o->SetPosition(node().Position());
  o->localScale = s0 * 0.2f;
  tint({1, 0.5f, 0, 1});
  co_await Seconds(0.05);
  int k = 0;
  // Alpha falls from 0.5 to 0.01 while x and y lose 0.1 a pass, 4.9 by the last: a ring of 5 ends
  // at 0.1. The weak reference is read again after each wait because the ring may be gone.
  for (int i = 50; i >= 1; --i) {
    tint({1, 0.5f, 0, static_cast<float>(i) * 0.01f});
    if (Node* r = obj.Get()) r->localScale = {s0.x - 0.1f * k, s0.y - 0.1f * k, 0};
    ++k;
    co_await Seconds(0.01);
  }
  if (Node* r = obj.Get()) {
    const Vec3 here = node().Position();
    r->SetPosition({here.x, r->Position().y, here.z});
    r->SetParent(&node(), true);
    r->localScale = s0;
    r->Hide();
  }
}

void EnemyBoss::TakeHit(float dmg, Vec3 hitPoint, Vec3 hitDirection) {
  EnemyHooks::playSound2D("Impact", "Random");
  // A hit on a boss that is already dying must not report its death a second time.
  if (dmg >= health && !dead) {
    if (auto* c = Get<Collider>()) c->SetEnabled(false);
    SetAgent(false);
    hasTarget = false;
    if (Node* bar = healthBar.Get()) scene().Remove(bar);
    StopRoutine("UseWeapon");
    StartRoutine(DieDisapeer(4, 0.2f));
  }
  if (Node* bar = healthBar.Get()) {
    bar->Show();
    UpdateHealthBar();
  }
  LivingEntity::TakeHit(dmg, hitPoint, hitDirection);
}

Routine EnemyBoss::DieDisapeer(int times, float delay) {
  if (auto* c = Get<Collider>()) c->SetEnabled(false);
  EnemyHooks::playSound2D("Enemy Death", "Random");
  PlayClip(3);
  co_await Seconds(2);
  // Reported ahead of the blinking, which takes another 1.6 s with 4 times and a delay of 0.2 s.
  EnemyHooks::reportEnemyDeath(scene());
  for (int i = 0; i < times; ++i) {
    MeshRenderer* r = GetInChildren<MeshRenderer>();
    if (r) r->SetEnabled(false);
    co_await Seconds(delay);
    if (r) r->SetEnabled(true);
    co_await Seconds(delay);
  }
}

void EnemyBoss::OnTargetDeath() { hasTarget = false; }

}  // namespace ds
