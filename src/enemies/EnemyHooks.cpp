#include "enemies/EnemyHooks.h"

#include "platform/core/Node.h"

namespace ds {

std::function<bool()> EnemyHooks::riseState;
std::function<int()> EnemyHooks::hardStateNum;
std::function<int()> EnemyHooks::hardModWalkSpeedState;
std::function<bool()> EnemyHooks::requestMode;
std::function<int()> EnemyHooks::viewMode;
std::function<void()> EnemyHooks::reportEnemyDeath;
std::function<void(const std::string&, const std::string&)> EnemyHooks::playSound2D;
std::function<void(const std::string&, const Vec3&)> EnemyHooks::playSoundAt;
std::function<void(const std::string&, const Vec3&)> EnemyHooks::playClipAt;
std::function<void(int)> EnemyHooks::vibrate;
std::function<std::optional<Vec3>(Node&)> EnemyHooks::playerSetPosition;
std::function<void(Node&, const Vec3&)> EnemyHooks::hitDamageEff;
std::function<void(Node&, int)> EnemyHooks::getItem;
std::function<std::optional<Vec2>(Camera&, const Vec3&)> EnemyHooks::worldToScreen;

Vec3 EnemyHooks::PlayerSetPosition(Node& player) {
  if (playerSetPosition)
    if (auto p = playerSetPosition(player)) return *p;
  return player.Position();
}

void EnemyHooks::HitDamageEff(Node& player, const Vec3& point) {
  if (hitDamageEff) hitDamageEff(player, point);
  else player.Send("HitDamageEff", point);
}

void EnemyHooks::GetItem(Node& player, int item) {
  if (getItem) getItem(player, item);
  else player.Send("GetItem", item);
}

void EnemyHooks::ClearAll() {
  riseState = {};
  hardStateNum = {};
  hardModWalkSpeedState = {};
  requestMode = {};
  viewMode = {};
  reportEnemyDeath = {};
  playSound2D = {};
  playSoundAt = {};
  playClipAt = {};
  vibrate = {};
  playerSetPosition = {};
  hitDamageEff = {};
  getItem = {};
  worldToScreen = {};
}

}  // namespace ds
