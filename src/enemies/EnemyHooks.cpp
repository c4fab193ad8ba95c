/*
 * Forwards what enemies ask of the rest of the game, either to a replaceable function or to the
 * real target. Each capitalised method tests its static std::function first, because calling an
 * empty one throws, and falls back to the spawner, menu, sound, vibration or player when it is
 * unset. The functions are shared by the whole process, so one that is set stays in force until it
 * is replaced or ClearAll empties it.
 */
#include "enemies/EnemyHooks.h"

#include "feedback/AudioManager.h"
#include "feedback/Vibration.h"
#include "level/Spawner.h"
#include "menu/MenuState.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "player/Player.h"

namespace ds {

std::function<bool()> EnemyHooks::riseState;
std::function<int()> EnemyHooks::hardStateNum;
std::function<int()> EnemyHooks::hardModWalkSpeedState;
std::function<bool()> EnemyHooks::requestMode;
std::function<int()> EnemyHooks::viewMode;
std::function<void()> EnemyHooks::reportEnemyDeath;
std::function<void(const std::string&, const std::string&)> EnemyHooks::playSound2D;
std::function<void(const std::string&, const Vec3&)> EnemyHooks::playSoundAt;
std::function<void(int)> EnemyHooks::vibrate;
std::function<std::optional<Vec3>(Node&)> EnemyHooks::playerSetPosition;
std::function<void(Node&, const Vec3&)> EnemyHooks::hitDamageEff;
std::function<void(Node&, int)> EnemyHooks::getItem;
std::function<std::optional<Vec2>(Camera&, const Vec3&)> EnemyHooks::worldToScreen;

bool EnemyHooks::RiseState() { return riseState ? riseState() : Spawner::riseState; }
int EnemyHooks::HardStateNum() { return hardStateNum ? hardStateNum() : Spawner::hardStateNum; }
int EnemyHooks::HardModWalkSpeedState() {
  return hardModWalkSpeedState ? hardModWalkSpeedState() : Spawner::hardModWalkSpeedState;
}
bool EnemyHooks::RequestMode() { return requestMode ? requestMode() : MenuState::requestMode; }
int EnemyHooks::ViewMode() { return viewMode ? viewMode() : MenuState::viewMode; }

void EnemyHooks::ReportEnemyDeath(Scene& scene) {
  if (reportEnemyDeath) reportEnemyDeath();
  else if (Spawner* s = scene.Find<Spawner>()) s->OnEnemyDeath();
}

void EnemyHooks::Sound2D(const std::string& group, const std::string& variant) {
  if (playSound2D) playSound2D(group, variant);
  else AudioManager::Sfx2D(group, variant);
}

void EnemyHooks::SoundAt(const std::string& group, const Vec3& p) {
  if (playSoundAt) playSoundAt(group, p);
  else AudioManager::SfxAt(group, p);
}

void EnemyHooks::Vibrate(int ms) {
  if (vibrate) vibrate(ms);
  else Vibration::Run(ms);
}

Vec3 EnemyHooks::PlayerSetPosition(Node& player) {
  // Three sources in order: the hook, the Player's recorded position, the node's own position. A
  // hook that returns nullopt declines, and the search goes on as if it were unset.
  if (playerSetPosition)
    if (auto p = playerSetPosition(player)) return *p;
  if (auto* p = player.Get<Player>()) return p->setPosition;
  return player.Position();
}

void EnemyHooks::HitDamageEff(Node& player, const Vec3& point) {
  if (hitDamageEff) hitDamageEff(player, point);
  else if (auto* p = player.Get<Player>()) p->HitDamageEff(point);
}

void EnemyHooks::GetItem(Node& player, int item) {
  if (getItem) getItem(player, item);
  else if (auto* p = player.Get<Player>()) p->GetItem(item);
}

// A newly added hook has to be emptied here too, or one set by a test would carry over into the
// next.
void EnemyHooks::ClearAll() {
  riseState = {};
  hardStateNum = {};
  hardModWalkSpeedState = {};
  requestMode = {};
  viewMode = {};
  reportEnemyDeath = {};
  playSound2D = {};
  playSoundAt = {};
  vibrate = {};
  playerSetPosition = {};
  hitDamageEff = {};
  getItem = {};
  worldToScreen = {};
}

}  // namespace ds
