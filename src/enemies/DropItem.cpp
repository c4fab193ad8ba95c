/*
 * Rolls whether a drop stays and which kind it is, then gives it to the first body that can use
 * it; two smaller components here remove their own node after a delay. OnStart starts the
 * blink-out routine, and OnTriggerEntry cuts it short through Consume. The effect's material is
 * shared, so a player's pick-up sets its image before Consume spawns the effect.
 */
#include "enemies/DropItem.h"

#include "enemies/Enemy.h"
#include "state/EnemyHooks.h"
#include "enemies/ZombieSounds.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/nav/NavAgent.h"
#include "platform/render/MeshRenderer.h"

namespace ds {

float EffectLifetime(Node& effect);  // Enemy.cpp

void DropItem::OnStart() {
  player = scene().FindTagged("Player");
  if (Random::Range(0, 200) >= 100) {
    StartRoutine(Destroy(0));
    return;
  }
  const int s = Random::Range(0, 1000);
  // With s from 0 to 999, kind 0 takes 201 and up (79.9%), kind 1 takes 101 to 200 (10%), kind 3
  // takes 51 to 100 (5%) and kind 2 the rest (5.1%).
  getItem = s > 200 ? 0 : s > 100 ? 1 : s > 50 ? 3 : 2;
  if (Node* it = item.Get())
    if (auto* r = it->GetInChildren<MeshRenderer>(true); r && getItem < static_cast<int>(itemImages.size()))
      r->texture = itemImages[static_cast<size_t>(getItem)];
  StartRoutine(Destroy(1));
}

Routine DropItem::Destroy(int now) {
  if (now == 0) {
    scene().Remove(&node());
    co_return;
  }
  co_await Seconds(7);
  for (int i = 0; i < 4; ++i) {
    if (Node* it = item.Get())
      if (auto* r = it->GetInChildren<MeshRenderer>(true)) r->SetEnabled(false);
    co_await Seconds(0.2);
    if (Node* it = item.Get())
      if (auto* r = it->GetInChildren<MeshRenderer>(true)) r->SetEnabled(true);
    co_await Seconds(0.2);
  }
  scene().Remove(&node());
}

void DropItem::SetEffectImage(int index) {
  if (effectMat && index >= 0 && index < static_cast<int>(itemImages.size()))
    effectMat->image = itemImages[static_cast<size_t>(index)];
}

void DropItem::ChangeMat() { SetEffectImage(4); }

void DropItem::Consume() {
  consumed_ = true;
  if (Node* fx = scene().Spawn(effect, node().Position(), Quat(1, 0, 0, 0))) {
    if (effectMat)
      for (auto* ps : fx->GetAllInChildren<ParticleSystem>(true)) ps->settings.texture = effectMat->image;
    scene().Remove(fx, EffectLifetime(*fx));
  }
  // Stops the blink routine before starting the removal, so that the stop cannot catch the new
  // routine.
  StopAllRoutines();
  StartRoutine(Destroy(0));
}

void DropItem::OnTriggerEntry(Collider& other) {
  // Both a player and a zombie may enter in one step; the first one takes it.
  if (consumed_ || node().IsRemoving()) return;
  Node& n = other.node();
  if (n.tag == "Player") {
    EnemyHooks::playSound2D("itemEffect", "0");
    if (Node* p = player.Get()) EnemyHooks::getItem(*p, getItem);
    else EnemyHooks::getItem(n, getItem);
    SetEffectImage(getItem == 2 ? 4 : getItem);
    Consume();
    return;
  }
  if (n.tag != "enemy" || getItem != 3) return;
  Enemy* zombie = n.Get<Enemy>();
  // A grown zombie leaves the item lying, so the boosts below do not stack. Enemy::TakeHit reads
  // bigState too and spawns no drop for it.
  if (!zombie || zombie->bigState) return;
  // Counted from the starting health, not what is left: a zombie that began with 5 and is down to
  // 1 gets 20.
  zombie->health = zombie->startingHealth * 4;
  zombie->damage *= 2;
  if (NavAgent* a = zombie->pathfinder.Get()) {
    a->speed *= 2;
    a->ApplySettings();
  }
  zombie->bigState = true;
  n.localScale *= 1.5f;
  Consume();
}

void TimedVanish::OnCreate() {
  RegisterOp("Dis", [this](const Arg& a) {
    // Enemy::Freez sends an int; a float loses its fraction, 2.9 becoming 2, and other argument
    // types are ignored.
    if (auto* s = std::get_if<int>(&a)) Dis(*s);
    else if (auto* f = std::get_if<float>(&a)) Dis(static_cast<int>(*f));
  });
}

void TimedVanish::OnStart() {
  if (after > 0) scene().Remove(&node(), after);
}

void TimedVanish::Dis(int seconds) { scene().Remove(&node(), static_cast<float>(seconds)); }

void ZombieSounds::OnStart() {
  if (!audioZombie) audioZombie = Get<AudioSource>();
  if (!ZombieRiseSounds.empty()) {
    played = Random::Range(0, static_cast<int>(ZombieRiseSounds.size()));
    if (AudioSource* src = audioZombie.Get()) {
      src->clip = ZombieRiseSounds[static_cast<size_t>(played)];
      src->Play();
    }
  }
  scene().Remove(&node(), lifetime);
}

}  // namespace ds
