#pragma once
// The soldier: a living entity on the node tagged "Player". At level start it picks the view
// camera, loads the gun in use and the grenades and kits it may carry, drops in from the sky and
// shows its health; in play it applies pickups, throws grenades, uses kits and shows hits.
#include <string>
#include <vector>

#include "level/LivingEntity.h"
#include "platform/core/Template.h"
#include "state/PlayerState.h"

namespace ds {

class PlayerController;
class GunController;

class Player : public LivingEntity {
 public:
  // The process-wide values (level, attack, defence, bag) live in PlayerState.

  float moveSpeed = 5;
  Template damageEffect;
  float damageEffectLifetime = 0.6f;  // the hit effect's start lifetime
  Weak<Node> cameraPlayer;            // the third-person camera
  Weak<Node> viewCamera;              // the camera in use
  Weak<PlayerController> controller;
  Weak<GunController> gunController;
  Template grenade;
  Weak<Node> grenadeUI;
  Weak<Node> MedicalUI;
  // [0] the profile-load step, [1] itemsInUse, [2] grenadeStock, [3] medicalKitStock,
  // [4] healthBonusPoints (keys of the stored values).
  std::vector<std::string> tempText;
  std::string prestigeKey;
  std::string attackBonusKey;
  float readDefaultHealth = 0;
  Weak<Node> characterBody;
  Weak<Node> playerHealth;
  Vec3 setPosition{0};
  int dropC = 0;
  int grenadeCount = 0;
  int medicalCount = 0;

  Player();
  void OnCreate() override;
  void OnStart() override;

  void PlayerProfileLoad();
  void RecordPosition();
  void ChangeWeapon(int weaponIndex);
  void Die() override;
  void HitDamageEff(Vec3 dirDamage);
  void GetItem(int item);
  void Grenade();
  void Medical();
  Vec3 ReturnViewCam() const;

  static constexpr int kGunCount = 4;

 private:
  Routine Penetration();
  void ShowHealth();
  void Heal(float fraction);
  void ShowCount(Node* button, int count);
  const std::string& Key(size_t i) const;
};

}  // namespace ds
