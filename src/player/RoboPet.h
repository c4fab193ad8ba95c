#pragma once
// The robot pet: a ground robot that walks after the soldier on the nav mesh, or a flying one
// that hovers three units above; both look for zombies nearby, close in and shoot them with the
// soldier's kind of projectile. One energy unit a second of play, stored between levels.
#include <string>
#include <vector>

#include "persistence/StoredKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Template.h"

namespace ds {

class NavAgent;
class PlyMount;

class RoboPet : public Component {
 public:
  int typeInt = -1;  // 0 ground robot, 1 flying robot
  float RoboFindDelay = 4;
  float RoboAttDelay = 0.5f;
  float RoboAttDamage = 1;  // unused: shots deal the projectile's damage
  int energe = 3600;
  Template projectile;
  Weak<Node> projectileSpawn;
  Weak<NavAgent> pathfinder;
  float dist = 0;
  Weak<Node> player;
  Weak<PlyMount> itemMounted;
  bool activeState = true;
  int stateStep = -1;  // -1 following, 0 searching, 1 attacking
  float distAB = 0;
  float t = 0;
  bool countState = true;
  Weak<Node> target;
  std::string energyKey = keys::kPetEnergy;

  void OnStart() override;
  void OnFixedStep() override;
  void OnHide() override;
  void OnRemove() override;

 private:
  // The shown zombies whose node is nearer than `range`, in the scene's order.
  std::vector<Node*> ZombiesWithin(float range) const;
  Routine LookAroundMov();
  Routine LookAroundSky();
  Routine RoboEnerge();
  void Fire();
  void StoreEnergy();
  void Agent(bool on);
};

}  // namespace ds
