#pragma once
// The gun in the soldier's hands: fire mode and rate, one projectile per muzzle point, the
// magazine and its reload, kick, shell, flash, sound, camera shake and the ammunition display.
// Guns are numbered 1 to 4 by the first character of their node's name; 4 is the rocket launcher.
#include <string>
#include <vector>

#include "persistence/StoredKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Template.h"

namespace ds {

class MuzzleFlash;

class Gun : public Component {
 public:
  enum class FireMode { Auto = 0, Burst = 1, Single = 2 };

  FireMode fireMode = FireMode::Auto;
  std::vector<Weak<Node>> projectileSpawn;  // muzzle points
  Template projectile;
  Weak<Node> laserPoint;
  float msBetweenShots = 100;
  float muzzleVelocity = 35;
  int burstCount = 3;
  int projectilePerMag = 30;
  float reloadTime = 0.3f;
  float wpDamage = 1;

  // The gun loaded last decides for every projectile (the pet's too).
  static float wpAp;
  static float nowWpLv;
  static bool equipRocket;

  Template shell;
  Weak<Node> shellEjection;
  std::string shootAudio;
  std::string reloadAudio;
  std::string weaponLevelsKey = keys::kWeaponLevels;

  // State.
  Weak<MuzzleFlash> muzzleflash;
  double nextShortTime = 0;
  // A fresh gun counts as released, so its first pull fires in every mode.
  bool triggerReleaseSinceLastShot = true;
  int shortRemainingInBurst = 0;
  int projectileRemainingInMag = 0;
  bool isReloading = false;
  Vec3 recoilSmoothDampVelocity{0};
  Vec3 defaultRot{0};
  Weak<Node> gunUI;
  Weak<Node> gunUIReload;
  Weak<Node> camera;
  Vec3 defPosCamera{0};
  bool myshakeState = false;

  void OnCreate() override;
  void OnStart() override;
  void OnFixedStep() override;

  void GunShoot();
  void OnTriggerHold(int gunNum);
  void OnTriggerRelease();
  void Reload();
  void ReloadFull();
  void Aim(Vec3 /*aimpoint*/) {}

  int GunNumber() const;  // 1 to 4 from the node's name; 0 when it does not start with a digit
  static constexpr int kRocketIndex = 3;

 private:
  void LoadWpAp();
  void ShowAmmo(int count);
  double Now() const;
  Routine AnimateReload();
  Routine GunShootUIAni();
  Routine CameraShake();
  bool warnedLevels_ = false;
};

class GunController : public Component {
 public:
  Weak<Node> weaponHold;
  std::vector<Template> allGuns;  // index = gun number − 1
  Weak<Gun> equippedGun;
  int gunIndex = 0;

  void OnStart() override;
  void EquipGun(const Template& gunToEquip);
  void EquipGuns(int weaponIndex);
  void OnTriggerHold();
  void OnTriggerRelease();
  void Aim(Vec3 aimpoint);
  void Reload();
};

}  // namespace ds
