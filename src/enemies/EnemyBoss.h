#pragma once
// The boss of stages 2 and later: its own chase and strike, a skill chosen by `number`
// (2: a thrown weapon that lands with a shock wave; 3: self-healing), clips by position, and a
// death it reports to the spawner itself 2 s after the lethal hit.
#include <string>
#include <vector>

#include "level/LivingEntity.h"
#include "level/Spawnable.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace ds {

class NavAgent;
class Camera;
class ClipPlayer;
class DropItem;

class EnemyBoss : public LivingEntity, public Spawnable {
 public:
  bool stateMove = false;
  float attackTiming = 0.5f;
  float timeBetweenAttack = 0.9f;
  float damage = 1;
  std::vector<std::string> menuText;  // [0] the key of the stored boss health factor
  // [0] the thrown weapon (clip "scale" below it, clip "rotation" below its child 1),
  // [1] the shock-wave ring (its MeshRenderer's tint is animated).
  Weak<Node> weapons[2];
  Template healEffect;  // the healing effect (the third weapon)
  Weak<DropItem> changeMaterial;
  int number = 0;  // 2 thrower, 3 healer, anything else: no skill
  float nextAttackTime = 0;
  Weak<NavAgent> pathfinder;
  Weak<LivingEntity> targetEntity;
  Weak<Node> target;
  bool hasTarget = false;
  Weak<Node> player;
  std::vector<std::string> animationClip;  // [0] walk loop, [1] strike, [2] skill, [3] death
  std::vector<Template> effects;           // [0] health bar, [1] arrival
  Weak<Node> healthBar;
  Weak<Camera> playerCam;
  float dist = 0;
  bool weaponActive = false;

  void SetCharacteristics();
  // The spawner sets only a boss's damage; the wave's speed and health are not a boss's.
  void SetCharacteristics(float, int, float, Vec4) override {}
  float GetDamage() const override { return damage; }
  void SetDamage(float d) override { damage = d; }
  void TakeHit(float damage, Vec3 hitPoint, Vec3 hitDirection) override;

  void OnCreate() override;
  void StartUp() override;
  void OnFixedStep() override;

  ClipPlayer* Clips() const;

 private:
  Routine Attack();
  Routine UseWeapon();
  Routine UpdatePath();
  Routine CrossAnimation();
  Routine DieDisapeer(int times, float delay);
  Routine Impact(Weak<Node> obj);
  void OnTargetDeath();
  void SetAgent(bool on);
  void PlayClip(size_t index);
  void UpdateHealthBar();
  Weak<ClipPlayer> clips_;
};

}  // namespace ds
