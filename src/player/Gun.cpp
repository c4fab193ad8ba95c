/*
 * Fires, reloads and animates the soldier's gun, and swaps which gun he holds. A held trigger
 * passes from GunController to the equipped Gun, whose GunShoot checks the reload, the shot clock,
 * the magazine and the fire mode before it spawns projectiles. The fixed step eases the recoil out
 * and starts a reload once the magazine is empty; letting the trigger go rearms single shots and
 * bursts and reads the weapon levels again. Damage, level and the rocket flag are statics, so they
 * describe the gun that loaded its levels last.
 */
#include "player/Gun.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "state/PlayerState.h"
#include "state/Lookup.h"
#include "platform//core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/store/PrefStore.h"
#include "player/GunParts.h"
#include "player/Player.h"
#include "state/PlayerHooks.h"
#include "player/PlyMount.h"
#include "player/Projectile.h"

namespace ds {

float Gun::wpAp = 0;
float Gun::nowWpLv = 1;
bool Gun::equipRocket = false;

namespace {
const bool g_registered = ProcessState::Register([] {
  Gun::wpAp = 0;
  Gun::nowWpLv = 1;
  Gun::equipRocket = false;
});

// Critically damped smoothing toward a target, the velocity carried between calls.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
  const float omega = 2.f / smoothTime;
  const float x = omega * dt;
  const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  const Vec3 change = current - target;
  const Vec3 temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  return target + (change + temp) * decay;
}

// One whole decimal number, nothing else; false leaves `out` alone.
bool ParseNumber(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  // The parse must end at the string's terminator, so "3x" is refused rather than read as 3.
  if (end == s.c_str() || *end != '\0') return false;
  out = v;
  return true;
}
}  // namespace

void Gun::OnCreate() {
  RegisterOp("GunShoot", [this] { GunShoot(); });
  RegisterOp("ReloadFull", [this] { ReloadFull(); });
}

int Gun::GunNumber() const {
  const std::string& n = node().name;
  // Only the first character counts, and a name that doesn't start with a digit gives 0, which
  // LoadWpAp treats as no gun. The cast matters because isdigit is undefined for negative char
  // values.
  return (!n.empty() && std::isdigit(static_cast<unsigned char>(n[0]))) ? n[0] - '0' : 0;
}

double Gun::Now() const { return time().inFixedStep ? time().fixedTime : time().time; }

void Gun::OnStart() {
  muzzleflash = Get<MuzzleFlash>();
  shortRemainingInBurst = burstCount;
  // Scales the magazine in place, so it has to come before the remaining count is copied from it.
  projectilePerMag = projectilePerMag * PlyMount::magazin2 * PlayerState::getDoubleBag;
  projectileRemainingInMag = projectilePerMag;
  // The rest pose AnimateReload returns to after its tilting.
  defaultRot = node().LocalEulerAngles();
  gunUI = RequirePath(scene(), "Canvas/GunState", "Gun");
  camera = RequirePath(scene(), "Main Camera", "Gun");
  if (camera) defPosCamera = camera->Position();
  ShowAmmo(projectilePerMag);
  gunUIReload = RequirePath(scene(), "Canvas/GunState/Reload", "Gun");
  if (gunUIReload) gunUIReload->Hide();
  LoadWpAp();
}

void Gun::LoadWpAp() {
  const int n = GunNumber();
  equipRocket = (n == 4);
  std::string s = PlayerHooks::Decode(Prefs().GetString(weaponLevelsKey, ""));
  // The shop stores its list (every gun at level 1) when its panel first opens; a new soldier
  // who has not opened it yet carries the same guns, not ones that barely scratch a zombie.
  if (s.empty()) s = "1,1,1,1";
  {
    std::vector<std::string> parts;
    std::stringstream in(s);
    for (std::string p; std::getline(in, p, ',');) parts.push_back(p);
    float level = 0;
    // Gun numbers start at 1 and the list at 0: for gun 3, "1,1,4,1" gives level 4 and wpDamage +
    // 1. A level of 2.5 adds 0.625 damage but is stored as level 2.
    if (n >= 1 && static_cast<size_t>(n) <= parts.size() && ParseNumber(parts[static_cast<size_t>(n - 1)], level)) {
      wpAp = wpDamage + level * 0.25f;
      nowWpLv = static_cast<float>(static_cast<int>(level));
    } else if (!warnedLevels_) {
      warnedLevels_ = true;  // read again at every trigger release: say it once
      Log::Warn("weapon levels unreadable for gun ", n, "; the levels stay as they are");
    }
  }
  if (PlyMount::laserPointState && laserPoint) laserPoint->Show();
}

void Gun::ShowAmmo(int count) {
  if (gunUI) PlayerHooks::SetText(gunUI.Get(), std::to_string(count));
}

void Gun::GunShoot() {
  ShowAmmo(projectileRemainingInMag);
  if (isReloading) return;
  const double now = Now();
  if (!(now > nextShortTime) || projectileRemainingInMag <= 0) return;
  switch (fireMode) {
    case FireMode::Burst:
      // Counts trigger calls that fire, not projectiles; OnTriggerRelease refills it.
      if (shortRemainingInBurst == 0) return;
      --shortRemainingInBurst;
      break;
    case FireMode::Single:
      if (!triggerReleaseSinceLastShot) return;
      break;
    case FireMode::Auto:
      break;
  }
  // Each muzzle uses a round, even an empty slot, so three muzzles with two rounds left stop after
  // the second.
  for (auto& muzzle : projectileSpawn) {
    if (projectileRemainingInMag == 0) break;
    --projectileRemainingInMag;
    nextShortTime = now + msBetweenShots / 1000.0;
    if (!muzzle) continue;
    Node* p = scene().Spawn(projectile, muzzle->Position(), muzzle->Rotation());
    if (auto* pr = p->Get<Projectile>()) pr->SetSpeed(muzzleVelocity);
  }
  if (!equipRocket) {
    if (shell && shellEjection) scene().Spawn(shell, shellEjection->Position(), shellEjection->Rotation());
    if (muzzleflash) muzzleflash->Activate();
    // Kicks the gun back along its own forward axis; OnFixedStep eases it back to the local
    // origin.
    node().localPosition -= (node().localRotation * kForward) * 0.2f;
    StartRoutine(GunShootUIAni());
  }
  PlayerHooks::PlayClip(shootAudio, node().Position());
  // One shake at a time: a second would record an already displaced camera as the place to return
  // to.
  if (!myshakeState && PlayerHooks::ShakeOn()) StartRoutine(CameraShake());
}

void Gun::OnFixedStep() {
  node().localPosition = SmoothDamp(node().localPosition, Vec3(0), recoilSmoothDampVelocity, 0.1f, time().Delta());
  if (!isReloading && projectileRemainingInMag == 0) Reload();
}

void Gun::OnTriggerHold(int gunNum) {
  // gunNum is the index in allGuns, not the digit in the node's name. The delayed shot goes
  // through the operation registered in OnCreate.
  if (gunNum == kRocketIndex)
    Schedule("GunShoot", 0.5f);
  else
    GunShoot();
  // Cleared after the GunShoot call above, or a single-shot gun would refuse the first shot of a
  // pull.
  triggerReleaseSinceLastShot = false;
}

void Gun::OnTriggerRelease() {
  triggerReleaseSinceLastShot = true;
  shortRemainingInBurst = burstCount;
  LoadWpAp();
}

void Gun::Reload() {
  if (isReloading || projectileRemainingInMag == projectilePerMag) return;
  StartRoutine(AnimateReload());
  PlayerHooks::PlayClip(reloadAudio, node().Position());
}

void Gun::ReloadFull() {
  if (projectileRemainingInMag < projectilePerMag) {
    projectileRemainingInMag = projectilePerMag * PlyMount::magazin2;
    ShowAmmo(projectileRemainingInMag);
  }
}

Routine Gun::AnimateReload() {
  isReloading = true;
  co_await Seconds(0.2);
  float percent = 0;
  const float reloadSpeed = 1.f / reloadTime;
  const float maxReloadAngle = 5;
  if (gunUIReload) {
    gunUIReload->Show();
    gunUIReload->localScale = Vec3(0.1f, 0.1f, 1);
  }
  while (percent < 1) {
    percent += time().deltaTime * reloadSpeed;
    const float a = Lerp(0, maxReloadAngle, percent / 10.f);
    // The tilt adds up frame by frame: halfway through, a frame adds 0.25 degrees.
    node().SetLocalEulerAngles(node().LocalEulerAngles() + Vec3(-a, 0, 0));
    // The label stops growing once percent reaches about 0.5, where its scale is 1.
    if (gunUIReload && gunUIReload->localScale.x < 1)
      gunUIReload->localScale = Vec3(percent + 0.5f, percent + 0.5f, 0);
    co_await NextFrame();
  }
  node().SetLocalEulerAngles(defaultRot);
  isReloading = false;
  projectileRemainingInMag = projectilePerMag;
  ShowAmmo(projectileRemainingInMag);
  if (gunUIReload) gunUIReload->Hide();
}

Routine Gun::GunShootUIAni() {
  float st = 0;
  if (!gunUI) co_return;
  gunUI->localScale = Vec3(1, 1, 0);
  while (st < 0.3f) {
    // At 5 per second the pulse lasts about 0.06 s; the counter shrinks, then ends slightly above
    // normal size. gunUI is tested again because it may go away between frames.
    st += time().deltaTime * 5;
    if (gunUI && gunUI->localScale.x < 1.05f) gunUI->localScale = Vec3(st + 0.8f, st + 0.8f, 0);
    co_await NextFrame();
  }
}

Routine Gun::CameraShake() {
  if (!camera) co_return;
  defPosCamera = camera->Position();
  myshakeState = true;
  for (int i = 0; i < 3; ++i) {
    if (camera) {
      const Vec3 offset(Random::Range(-0.05f, 0.05f), Random::Range(-0.05f, 0.05f), Random::Range(-0.05f, 0.05f));
      camera->SetPosition(camera->Position() + offset);
    }
    co_await NextFrame();
  }
  if (camera) camera->SetPosition(defPosCamera);
  myshakeState = false;
}

// ---- GunController ----

void GunController::OnStart() {
  if (!allGuns.empty() && allGuns[0]) EquipGun(allGuns[0]);
}

void GunController::EquipGun(const Template& gunToEquip) {
  if (equippedGun) {
    Node& old = equippedGun->node();
    old.Hide();  // out of play now; removed at the end of the frame
    scene().Remove(&old);
  }
  Node* hold = weaponHold ? weaponHold.Get() : &node();
  Node* gun = scene().Spawn(gunToEquip, hold->Position(), hold->Rotation(), hold);
  equippedGun = gun->Get<Gun>();
}

void GunController::EquipGuns(int weaponIndex) {
  if (weaponIndex < 0 || static_cast<size_t>(weaponIndex) >= allGuns.size()) {
    Log::Warn("no gun of index ", weaponIndex);
    return;
  }
  // A bad index has returned by now, leaving the current gun and gunIndex as they were.
  EquipGun(allGuns[static_cast<size_t>(weaponIndex)]);
  gunIndex = weaponIndex;
}

void GunController::OnTriggerHold() {
  if (equippedGun) equippedGun->OnTriggerHold(gunIndex);
}
void GunController::OnTriggerRelease() {
  if (equippedGun) equippedGun->OnTriggerRelease();
}
void GunController::Aim(Vec3 aimpoint) {
  if (equippedGun) equippedGun->Aim(aimpoint);
}
void GunController::Reload() {
  if (equippedGun) equippedGun->Reload();
}

}  // namespace ds
