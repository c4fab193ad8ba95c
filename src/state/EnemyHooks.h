#pragma once
// Seams the zombies and bosses call in other parts (the spawner's flags and death count, the
// player, sound, vibration, the camera's projection). The program connects them all
// (app/setup/Wiring.cpp); tests connect the program's wiring and then replace one to watch it.
#include <optional>
#include <string>

#include "platform/core/Math.h"
#include "state/Seam.h"

namespace ds {

class Node;
class Camera;
class Scene;

struct EnemyHooks {
  // The spawner's process-wide flags.
  static Seam<bool()> riseState;
  static Seam<int()> hardStateNum;
  static Seam<int()> hardModWalkSpeedState;
  // The menu's flags.
  static Seam<bool()> requestMode;
  static Seam<int()> viewMode;
  // The spawner's OnEnemyDeath(), for bosses, which report their own death.
  static Seam<void(Scene& scene)> reportEnemyDeath;

  // Sound: a flat effect by group and variant, an effect at a point.
  static Seam<void(const std::string& group, const std::string& variant)> playSound2D;
  static Seam<void(const std::string& group, const Vec3& position)> playSoundAt;
  // The device vibrates for `ms` milliseconds (when vibration is on).
  static Seam<void(int ms)> vibrate;

  // The player: its recorded start position (without a Player: where its node stands), the hit
  // flash, the pick-up of a drop item's kind.
  static Seam<Vec3(Node& player)> playerSetPosition;
  static Seam<void(Node& player, const Vec3& point)> hitDamageEff;
  static Seam<void(Node& player, int item)> getItem;

  // Screen pixels (origin bottom-left) of a world point seen by `camera`; nullopt when behind it.
  static Seam<std::optional<Vec2>(Camera& camera, const Vec3& world)> worldToScreen;
};

}  // namespace ds
