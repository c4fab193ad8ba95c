#pragma once
// What zombies and bosses call in other parts of the game (the spawner's flags, the menu's view
// mode, the player, sound, vibration, the camera's projection). Each hook, when set, replaces the
// real call (tests set them to watch); unset, the real one is used: the spawner's and the menu's
// statics, the scene's Spawner for a boss's death, AudioManager::Sfx2D and SfxAt, Vibration::Run,
// the Player component's setPosition, HitDamageEff and GetItem, Camera::WorldToScreen.
//
// These are wiring, not game state: ResetProcessState() leaves them alone.
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Math.h"

namespace ds {

class Node;
class Camera;
class Scene;

struct EnemyHooks {
  // The spawner's process-wide flags.
  static std::function<bool()> riseState;             // unset: Spawner::riseState
  static std::function<int()> hardStateNum;           // unset: Spawner::hardStateNum
  static std::function<int()> hardModWalkSpeedState;  // unset: Spawner::hardModWalkSpeedState
  // The menu's flags.
  static std::function<bool()> requestMode;  // unset: MenuState::requestMode
  static std::function<int()> viewMode;      // unset: MenuState::viewMode
  // The spawner's OnEnemyDeath(), for bosses, which report their own death (unset: the scene's).
  static std::function<void()> reportEnemyDeath;

  // Sound: a flat effect by group and variant, an effect at a point.
  static std::function<void(const std::string& group, const std::string& variant)> playSound2D;
  static std::function<void(const std::string& group, const Vec3& position)> playSoundAt;
  // The device vibrates for `ms` milliseconds.
  static std::function<void(int ms)> vibrate;

  // The player: its recorded start position (without a Player: where its node stands), the hit
  // flash, the pick-up of a drop item's kind.
  static std::function<std::optional<Vec3>(Node& player)> playerSetPosition;
  static std::function<void(Node& player, const Vec3& point)> hitDamageEff;
  static std::function<void(Node& player, int item)> getItem;

  // Screen pixels (origin bottom-left) of a world point seen by `camera`; nullopt when behind it.
  static std::function<std::optional<Vec2>(Camera& camera, const Vec3& world)> worldToScreen;

  // ---- used by the enemies ----
  static bool RiseState();
  static int HardStateNum();
  static int HardModWalkSpeedState();
  static bool RequestMode();
  static int ViewMode();
  static void ReportEnemyDeath(Scene& scene);
  static void Sound2D(const std::string& group, const std::string& variant);
  static void SoundAt(const std::string& group, const Vec3& p);
  static void Vibrate(int ms);
  static Vec3 PlayerSetPosition(Node& player);
  static void HitDamageEff(Node& player, const Vec3& point);
  static void GetItem(Node& player, int item);
  static void ClearAll();  // for tests that connect hooks
};

}  // namespace ds
