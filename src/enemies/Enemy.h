#pragma once
// The ordinary zombie, and the stage-1 boss (a zombie with isThisBoss). It finds the player by
// its tag, walks to it over the nav mesh, strikes when close, staggers or freezes when hit,
// leaves a drop item and blinks away when killed.
#include <string>
#include <vector>

#include "level/LivingEntity.h"
#include "level/Spawnable.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace ds {

class NavAgent;
class Camera;
class Collider;
class EnemyAnimation;

// The middle of a body: its collider's centre, else its node's position. Strikes measure between
// middles: the soldier's node stands at his feet, a zombie's at its waist.
Vec3 BodyCentre(const Node& n);

class Enemy : public LivingEntity, public Spawnable {
 public:
  enum class State : int { Idle = 0, Chasing = 1, Attacking = 2 };

  // A zombie took a lethal hit (the level's kill event, which the score keeper counts); a zombie's
  // strike landed. Process-wide: subscribers remove themselves (a Subscription or Listen does).
  static Event<>& OnDeathStatic;
  static Event<> OnHitDamage;

  // First, together: what every zombie's step reads.
  bool hasTarget = false;
  bool freezDis = true;
  float nextAttackTime = 0;
  float attackDistanceThreshold = 0.5f;
  float myCollisionRadius = 0;
  float targetCollisionRadius = 0;
  Weak<Node> target;

 private:
  Weak<Collider> ownBody_, targetBody_;  // the colliders the strike reach is measured between
  bool barShown_ = false;                 // the first hit shows the health bar

 public:
  State currentState = State::Idle;
  bool stateMove = false;
  Template deathEffect;
  Weak<NavAgent> pathfinder;
  Weak<LivingEntity> targetEntity;
  float timeBetweenAttack = 1;
  float damage = 1;
  Template dropItem;
  bool bigState = false;
  std::vector<Weak<Node>> heads;
  std::vector<Weak<Node>> bodies;
  bool isThisBoss = false;
  std::vector<Template> effects;  // [0] ice, [1] health bar, [2] boss arrival
  Weak<Node> healthBar;
  Weak<Camera> playerCam;
  Weak<EnemyAnimation> enemyAnimation;
  Weak<Node> player;
  int addValue = 0;
  int startValue = 0;
  int rndModelHead = 0;
  int rndModelBody = 0;
  Weak<Node> ice;

  // Called by the spawner right after creating the zombie, before its start step.
  void SetCharacteristics(float moveSpeed, int hitsToKillPlayer, float enemyHealth, Vec4 skinColor) override;
  float GetDamage() const override { return damage; }
  void SetDamage(float d) override { damage = d; }
  void TakeHit(float damage, Vec3 hitPoint, Vec3 hitDirection) override;
  // Where the chase walks to from `here`: short of `there` by both bodies and half the reach.
  Vec3 ChaseDestination(const Vec3& here, const Vec3& there) const;

  void OnCreate() override;
  void StartUp() override;
  void OnFixedStep() override;


 private:
  void SetEnemy();
  Routine UpdatePath();
  Routine Attack();
  Routine Freez();
  Routine Drop();
  Routine StopWalk();
  Routine DieDisapeer(int times, float delay);
  void WalkAnimation(const std::string& mode);
  void OnTargetDeath();
  void UpdateHealthBar();
  void SetAgent(bool on);
  void ShowModel(bool on);
};

}  // namespace ds
