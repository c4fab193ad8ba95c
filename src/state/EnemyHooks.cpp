/*
 * Defines the seams that enemy code calls to reach the spawner, menu, player, sound, vibration and
 * camera. Each is created with just its name, prefixed "enemy.", and has to be connected before it
 * is called.
 */
#include "state/EnemyHooks.h"

namespace ds {

Seam<bool()> EnemyHooks::riseState{"enemy.riseState"};
Seam<int()> EnemyHooks::hardStateNum{"enemy.hardStateNum"};
Seam<int()> EnemyHooks::hardModWalkSpeedState{"enemy.hardModWalkSpeedState"};
Seam<bool()> EnemyHooks::requestMode{"enemy.requestMode"};
Seam<int()> EnemyHooks::viewMode{"enemy.viewMode"};
Seam<void(Scene&)> EnemyHooks::reportEnemyDeath{"enemy.reportEnemyDeath"};
Seam<void(const std::string&, const std::string&)> EnemyHooks::playSound2D{"enemy.playSound2D"};
Seam<void(const std::string&, const Vec3&)> EnemyHooks::playSoundAt{"enemy.playSoundAt"};
Seam<void(int)> EnemyHooks::vibrate{"enemy.vibrate"};
Seam<Vec3(Node&)> EnemyHooks::playerSetPosition{"enemy.playerSetPosition"};
Seam<void(Node&, const Vec3&)> EnemyHooks::hitDamageEff{"enemy.hitDamageEff"};
Seam<void(Node&, int)> EnemyHooks::getItem{"enemy.getItem"};
// The optional result must be tested before use, since a point behind the camera has no pixel
// position.
Seam<std::optional<Vec2>(Camera&, const Vec3&)> EnemyHooks::worldToScreen{"enemy.worldToScreen"};

}  // namespace ds
