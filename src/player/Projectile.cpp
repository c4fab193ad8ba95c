#include "player/Projectile.h"

#include "platform/core/Node.h"
#include "platform/core/Scene.h"

namespace ds {

void Projectile::OnCreate() {}

void Projectile::SetSpeed(float newSpeed) {
  speed = newSpeed;
  scene().Remove(&node(), 2.f);
}

}  // namespace ds
