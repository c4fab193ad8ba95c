/*
 * Prepares the soldier for a level and spends what it carries. OnCreate registers the operations
 * by name, so that timers and messages from other nodes can reach them; OnStart then sets up
 * camera and health and schedules the profile load, which equips guns and sets the grenade and kit
 * allowances. Each use counts down both the stored stock and the level's allowance, and is refused
 * when either is at zero. Pickups and kits share Heal, which depends on the full health recorded
 * in OnStart.
 */
#include "player/Player.h"

#include <cmath>
#include <sstream>

#include "persistence/StoredKeys.h"
#include "state/Lookup.h"
#include "platform//core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/store/PrefStore.h"
#include "player/Gun.h"
#include "player/PlayerController.h"
#include "state/MenuState.h"
#include "state/PlayerHooks.h"

namespace ds {

namespace {
// An empty string gives no entries, and a trailing comma adds none: "1,0," gives two.
std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string p; std::getline(in, p, ',');) out.push_back(p);
  return out;
}
}  // namespace

Player::Player()
    : tempText{"PlayerProfileLoad", keys::kItemsInUse, keys::kGrenadeStock, keys::kMedicalKitStock,
               keys::kHealthBonusPoints},
      prestigeKey(keys::kPrestigeLevel),
      attackBonusKey(keys::kAttackBonusPoints) {}

const std::string& Player::Key(size_t i) const {
  // Static because a reference to it is returned; a plain local would be gone by then.
  static const std::string none;
  return i < tempText.size() ? tempText[i] : none;
}

void Player::OnCreate() {
  RegisterOp("PlayerProfileLoad", [this] { PlayerProfileLoad(); });
  RegisterOp("RecordPosition", [this] { RecordPosition(); });
  RegisterOp("Grenade", [this] { Grenade(); });
  RegisterOp("Medical", [this] { Medical(); });
  // What zombie strikes and drop items send to the soldier's node.
  RegisterOp("HitDamageEff", [this](const Arg& a) {
    if (auto* v = std::get_if<Vec3>(&a)) HitDamageEff(*v);
  });
  RegisterOp("GetItem", [this](const Arg& a) {
    if (auto* i = std::get_if<int>(&a)) GetItem(*i);
  });
}

void Player::OnStart() {
  if (!Key(4).empty()) healthBonusKey = Key(4);
  StartUp();
  controller = Get<PlayerController>();
  gunController = Get<GunController>();

  Node* mainCamera = scene().FindByPath("Main Camera");
  if (MenuState::viewMode == 0 || !cameraPlayer) {
    viewCamera = mainCamera;
  } else {
    if (mainCamera) mainCamera->Hide();
    cameraPlayer->Show();
    viewCamera = cameraPlayer;
  }
  // Key(0) is the name of an operation, not a store key, and must match the one registered in
  // OnCreate.
  Schedule(Key(0), 0.1f);
  dropC = 0;
  // Heal uses this as its ceiling and as the base of its fractions, so it is taken before play can
  // lower health.
  readDefaultHealth = health;
  PlayerState::attackValueStatic = static_cast<float>(Prefs().GetInt(prestigeKey, 0) + Prefs().GetInt(attackBonusKey, 0));
  Log::Debug("health : ", readDefaultHealth);
  StartRoutine(Penetration());
  playerHealth = RequirePath(scene(), "Canvas/HealthBar/PlayerEng_Text", "Player");
  ShowHealth();
}

void Player::ShowHealth() {
  if (!playerHealth) return;
  // Appending a zero shows ten points for each whole point of health, so 7.6 reads 70.
  PlayerHooks::SetText(playerHealth.Get(), health > 0 ? std::to_string(static_cast<int>(health)) + "0" : "0");
}

void Player::ShowCount(Node* button, int count) {
  if (!button) return;
  PlayerHooks::SetText(button, std::to_string(count));
}

void Player::PlayerProfileLoad() {
  const std::string inUse = PlayerHooks::Decode(Prefs().GetString(Key(1), ""));
  std::vector<std::string> flags = Split(inUse);
  if (flags.size() < kGunCount) {
    // Nothing stored yet is a fresh profile, not a damaged one.
    if (!inUse.empty())
      Log::Warn("stored in-use list has ", flags.size(), " entries, fewer than the ", kGunCount,
              " guns; the missing ones read as 0");
    flags.resize(kGunCount, "0");
  }
  // Each flag that is set equips its gun in turn, so with several set the highest index is
  // equipped last.
  for (int i = 0; i < kGunCount; ++i)
    if (flags[static_cast<size_t>(i)] == "1") ChangeWeapon(i);

  const int g = Prefs().GetInt(Key(2), 0);
  const int m = Prefs().GetInt(Key(3), 0);
  if (g > 0) {
    // A stock of one allows one bag's worth, a larger stock two: with getDoubleBag at 1, a stock
    // of 5 gives 2 throws. The allowance can exceed the stock when the bag is larger, which is why
    // Grenade checks both.
    grenadeCount = g == 1 ? PlayerState::getDoubleBag : 2 * PlayerState::getDoubleBag;
    if (grenadeUI) grenadeUI->Show();
    ShowCount(grenadeUI.Get(), grenadeCount);
  }
  if (m > 0) {
    medicalCount = m == 1 ? PlayerState::getDoubleBag : 2 * PlayerState::getDoubleBag;
    if (MedicalUI) MedicalUI->Show();
    ShowCount(MedicalUI.Get(), medicalCount);
  }
  Schedule("RecordPosition", 10.f);
}

void Player::RecordPosition() { setPosition = node().Position(); }

void Player::ChangeWeapon(int weaponIndex) {
  if (gunController) gunController->EquipGuns(weaponIndex);
}

Routine Player::Penetration() {
  co_await Seconds(0.02);
  const Vec3 p = node().Position();
  Node* shaft = scene().FindByPath("Quad Gradi");
  if (shaft) shaft->SetPosition({p.x, shaft->Position().y, p.z});
  if (characterBody) {
    characterBody->SetPosition({p.x, 15, p.z});
    const float fallSpeed = 20;
    // At 20 units per second the drop from 15 takes about 0.75 s. The body is tested again after
    // every frame because it may be removed while the routine is suspended.
    while (characterBody && characterBody->Position().y >= 0.1f) {
      characterBody->SetPosition(characterBody->Position() - Vec3(0, fallSpeed * time().deltaTime, 0));
      co_await NextFrame();
    }
    // Where the soldier stands now: it may have walked while the body fell.
    const Vec3 now = node().Position();
    if (characterBody) characterBody->SetPosition({now.x, 0, now.z});
  }
  co_await Seconds(0.4);
  // The routine has been suspended since the raw pointer was found, so the node is looked up again
  // before it is used.
  if (shaft) shaft = scene().FindByPath("Quad Gradi");
  if (shaft) shaft->Hide();
}

void Player::GetItem(int item) {
  switch (item) {
    case 0:
      // Drops add up over the level, and the total is published each time. At player level 3 the
      // fixed part is 15.
      dropC += Random::Range(5, 25) + 5 * PlayerState::playerLvStatic;
      MenuState::addzhdls = dropC;
      break;
    case 1:
      node().Broadcast("ReloadFull");
      break;
    case 2:
      Heal(0.2f);
      break;
    case 3:
      Heal(0.4f);
      break;
    default:
      break;
  }
}

void Player::Heal(float fraction) {
  // With a full health of 10, a 0.4 heal at 8 would reach 12 and is cut to 10.
  health = std::min(readDefaultHealth, health + fraction * readDefaultHealth);
  ShowHealth();
}

void Player::Grenade() {
  int g = Prefs().GetInt(Key(2), 0);
  // A level's allowance is spent even while stock remains: then the button is gone, and a
  // stray press (the bot, a late tap) must not throw more than the level allows.
  if (g <= 0 || grenadeCount <= 0) {
    if (grenadeUI) grenadeUI->Hide();
  } else {
    scene().Spawn(grenade, node().Position(), Quat(1, 0, 0, 0));
    --grenadeCount;
    ShowCount(grenadeUI.Get(), grenadeCount);
    --g;
    if (grenadeCount == 0 && grenadeUI) grenadeUI->Hide();
  }
  // A refused throw writes back the number it read, so the stored stock stays as it was.
  Prefs().SetInt(Key(2), g);
}

void Player::Medical() {
  int m = Prefs().GetInt(Key(3), 0);
  if (m <= 0 || medicalCount <= 0) {
    if (MedicalUI) MedicalUI->Hide();
  } else {
    Heal(0.4f);
    --medicalCount;
    ShowCount(MedicalUI.Get(), medicalCount);
    --m;
    if (medicalCount == 0 && MedicalUI) MedicalUI->Hide();
  }
  Prefs().SetInt(Key(3), m);
}

// Takes no health away itself; it only spawns the effect facing along the given direction and
// refreshes the display.
void Player::HitDamageEff(Vec3 dirDamage) {
  if (damageEffect) {
    Node* fx = scene().Spawn(damageEffect, node().Position(), LookRotation(dirDamage));
    scene().Remove(fx, damageEffectLifetime);
  }
  ShowHealth();
}

void Player::Die() {
  PlayerHooks::PlayGroup("Player Death", node().Position());
  MenuState::tempCG.clear();
  LivingEntity::Die();
}

Vec3 Player::ReturnViewCam() const { return cameraPlayer ? cameraPlayer->Position() : node().Position(); }

}  // namespace ds
