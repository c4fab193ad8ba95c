/*
 * Runs the pet as three cooperating parts: OnFixedStep follows the soldier, one look-around
 * routine searches and attacks, and RoboEnerge counts the energy down. They take turns through
 * stateStep: following lasts until the timer t passes RoboFindDelay, the routine then searches
 * until it has a target, and losing that target returns the pet to following. When the energy has
 * run out, activeState turns false, which ends the look-around loop and the following.
 */
#include "player/RoboPet.h"

#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Physics.h"
#include "platform/store/PrefStore.h"
#include "state/PlayerHooks.h"
#include "player/PlyMount.h"

namespace ds {

void RoboPet::OnStart() {
  player = scene().FindTagged("Player");
  itemMounted = scene().Find<PlyMount>();
  if (typeInt == 0) {
    dist = 2;
    pathfinder = Get<NavAgent>();
    StartRoutine(LookAroundMov());
  } else if (typeInt == 1) {
    dist = 4;
    node().SetPosition(node().Position() + Vec3(0, 0.008f, 0));
    StartRoutine(LookAroundSky());
  }
  energe = Prefs().GetInt(energyKey, 0);
  // Without energy the pet is hidden and the countdown never starts.
  if (energe <= 0) {
    node().Hide();
    return;
  }
  StartRoutine(RoboEnerge());
}

void RoboPet::StoreEnergy() {
  // Before OnStart has run, energe still holds its default of 3600, and storing that would
  // overwrite the real amount.
  if (started()) Prefs().SetInt(energyKey, energe);
}
void RoboPet::OnHide() { StoreEnergy(); }
void RoboPet::OnRemove() { StoreEnergy(); }

void RoboPet::Agent(bool on) {
  // Touches the agent only when its state really changes.
  if (pathfinder && pathfinder->enabled() != on) pathfinder->SetEnabled(on);
}

void RoboPet::Fire() {
  if (!projectile) return;
  Node* from = projectileSpawn ? projectileSpawn.Get() : &node();
  scene().Spawn(projectile, from->Position(), from->Rotation());
}

void RoboPet::OnFixedStep() {
  if (!player) return;
  const float dt = time().Delta();
  const Vec3 p = player->Position();
  distAB = glm::length(node().Position() - p);
  if (typeInt == 0 && activeState) {
    // Close enough: the ground robot stands still. Returning here also holds the search timer, so
    // t grows only on steps spent following beyond dist.
    if (distAB < dist && stateStep == -1) {
      Agent(false);
      return;
    }
    if (!(distAB > dist && stateStep == -1)) return;
    Agent(true);
    if (pathfinder) pathfinder->SetDestination(p);
  } else if (typeInt == 1 && activeState && distAB > dist && stateStep == -1) {
    // Hovering three units up already uses part of the distance of 4, so the pet sets off once the
    // soldier is about 2.6 units away sideways (the root of 16 - 9).
    const Vec3 above = p + Vec3(0, 3, 0);
    // Covers a fraction dt of the remaining gap each step, so the pet slows as it nears the point;
    // the clamp stops a long step from overshooting.
    node().SetPosition(glm::mix(node().Position(), above, Clamp01(dt)));
    node().LookAt(above);
  } else {
    return;
  }
  if (t > RoboFindDelay) {
    stateStep = 0;
    t = 0;
  }
  t += dt;
}

std::vector<Node*> RoboPet::ZombiesWithin(float range) const {
  // The physics finds the bodies near the pet, so a horde's others are not read; they are put in
  // the scene's order, as a walk for the tag would meet them.
  const Vec3 at = node().Position();
  std::vector<Node*> out = Physics::TaggedWithin(scene(), at, range, "enemy");
  // A body can reach into the range while its node lies outside, so the node's own distance
  // decides.
  std::erase_if(out, [&](const Node* z) { return glm::length(z->Position() - at) >= range; });
  scene().OrderByHierarchy(out);
  return out;
}

Routine RoboPet::LookAroundMov() {
  co_await Seconds(3);
  while (activeState) {
    if (stateStep == 0) {
      co_await Seconds(0.5);
      // With nobody in range the state stays 0: the search repeats about every half second, and
      // OnFixedStep gives no new destination meanwhile.
      const std::vector<Node*> near = ZombiesWithin(7);
      if (!near.empty()) {
        target = near.back();  // the last one in range wins
        stateStep = 1;
      }
      co_await NextFrame();
    } else if (stateStep == 1) {
      // The weak reference is empty once the zombie is gone. Back in state -1, the pet has to
      // follow for RoboFindDelay again before the next search.
      if (!target) {
        stateStep = -1;
        Agent(true);
        co_await NextFrame();
        continue;
      }
      distAB = glm::length(node().Position() - target->Position());
      if (pathfinder && pathfinder->enabled()) pathfinder->SetDestination(target->Position());
      if (distAB < 3) {
        Agent(false);
        // Aims at the pet's own height, so the robot turns without tilting.
        node().LookAt({target->Position().x, node().Position().y, target->Position().z});
        Fire();
        co_await Seconds(RoboAttDelay);
        co_await NextFrame();
      } else {
        Agent(true);
        if (pathfinder) pathfinder->SetDestination(target->Position());
        co_await NextFrame();
      }
    } else {
      co_await NextFrame();
    }
  }
}

Routine RoboPet::LookAroundSky() {
  co_await Seconds(3);
  while (activeState) {
    if (stateStep == 0) {
      co_await Seconds(0.5);
      const std::vector<Node*> near = ZombiesWithin(10);
      if (!near.empty()) {
        target = near.front();  // the first one in range
        stateStep = 1;
      }
      co_await NextFrame();
    } else if (stateStep == 1) {
      if (!target) {
        stateStep = -1;
        co_await NextFrame();
        continue;
      }
      const Vec3 above = target->Position() + Vec3(0, 3, 0);
      // Measured to the hover point above the zombie, not to the zombie itself, and before this
      // frame's move.
      distAB = glm::length(node().Position() - above);
      node().SetPosition(glm::mix(node().Position(), above, Clamp01(time().deltaTime)));
      node().LookAt(above);
      if (distAB < 3) {
        Fire();
        co_await Seconds(RoboAttDelay);
      }
      co_await NextFrame();
    } else {
      co_await NextFrame();
    }
  }
}

Routine RoboPet::RoboEnerge() {
  while (countState) {
    co_await Seconds(1);
    // Ends the countdown for good rather than pausing it.
    if (PlayerHooks::LevelStopped()) co_return;
    // The pet stops one second after the display reaches 0: with 1 unit left, the first second
    // brings it to 0 and the next one clears activeState.
    if (energe > 0)
      --energe;
    else
      activeState = false;
    if (itemMounted) itemMounted->RoboEngCount(energe);
  }
}

}  // namespace ds
