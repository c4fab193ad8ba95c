/*
 * Turns off contact between the player and its projectiles, shells and grenades, and keeps the
 * last two off the pet.
 */
#include "player/Layers.h"

#include "platform/physics/Physics.h"

namespace ds::layers {

void ConfigurePlayerLayers() {
  for (int own : {kProjectile, kShell, kGrenade}) Physics::SetLayerCollision(own, kPlayer, false);
  Physics::SetLayerCollision(kShell, kShell, false);
  Physics::SetLayerCollision(kShell, kPet, false);
  Physics::SetLayerCollision(kGrenade, kPet, false);
}

}  // namespace ds::layers
