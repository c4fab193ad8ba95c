#pragma once
// What zombies and bosses need from other parts of the game (the spawner's flags, the menu's view
// mode, the player, sound, vibration, the camera's projection), as hooks the program connects at
// start-up. An unset hook falls back to a quiet default, so the enemies also run alone in tests:
// sounds and vibration do nothing, the flags read as at program start, the player's effects go
// as messages to the player's node ("HitDamageEff" with the point, "GetItem" with the kind).
//
// These are wiring, not game state: ResetProcessState() leaves them alone.
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Math.h"

namespace ds {

class Node;
class Camera;

struct EnemyHooks {
  // The spawner's process-wide flags.
  static std::function<bool()> riseState;             // unset: true (zombies rise from the floor)
  static std::function<int()> hardStateNum;           // unset: 0
  static std::function<int()> hardModWalkSpeedState;  // unset: 0
  // The menu's flags.
  static std::function<bool()> requestMode;  // unset: false
  static std::function<int()> viewMode;      // unset: 0
  // The spawner's OnEnemyDeath(), for bosses, which report their own death.
  static std::function<void()> reportEnemyDeath;

  // Sound: a flat effect by group and variant, an effect at a point, a named clip at a point.
  static std::function<void(const std::string& group, const std::string& variant)> playSound2D;
  static std::function<void(const std::string& group, const Vec3& position)> playSoundAt;
  static std::function<void(const std::string& clip, const Vec3& position)> playClipAt;
  // The device vibrates for `ms` milliseconds.
  static std::function<void(int ms)> vibrate;

  // The player: its recorded start position (unset: where its node stands), the hit flash, the
  // pick-up of a drop item's kind.
  static std::function<std::optional<Vec3>(Node& player)> playerSetPosition;
  static std::function<void(Node& player, const Vec3& point)> hitDamageEff;
  static std::function<void(Node& player, int item)> getItem;

  // Screen pixels (origin bottom-left) of a world point seen by `camera`; nullopt when behind it.
  // Unset: health bars are scaled but not placed.
  static std::function<std::optional<Vec2>(Camera& camera, const Vec3& world)> worldToScreen;

  // ---- used by the enemies ----
  static bool RiseState() { return riseState ? riseState() : true; }
  static int HardStateNum() { return hardStateNum ? hardStateNum() : 0; }
  static int HardModWalkSpeedState() { return hardModWalkSpeedState ? hardModWalkSpeedState() : 0; }
  static bool RequestMode() { return requestMode ? requestMode() : false; }
  static int ViewMode() { return viewMode ? viewMode() : 0; }
  static void ReportEnemyDeath() {
    if (reportEnemyDeath) reportEnemyDeath();
  }
  static void Sound2D(const std::string& group, const std::string& variant) {
    if (playSound2D) playSound2D(group, variant);
  }
  static void SoundAt(const std::string& group, const Vec3& p) {
    if (playSoundAt) playSoundAt(group, p);
  }
  static void Vibrate(int ms) {
    if (vibrate) vibrate(ms);
  }
  static Vec3 PlayerSetPosition(Node& player);
  static void HitDamageEff(Node& player, const Vec3& point);
  static void GetItem(Node& player, int item);
  static void ClearAll();  // for tests that connect hooks
};

}  // namespace ds
