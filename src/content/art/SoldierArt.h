#pragma once
// The soldier, the four guns, the pets, the head accessories and the small effects, as low-poly
// figures of mesh parts. Figures face +z; sizes are metres.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ds {

class MeshRenderer;

namespace art {

// A coloured mesh part below `parent`.
Node& Part(Node& parent, const std::string& name, const std::string& mesh, Vec3 position, Vec3 scale, Vec4 color);

struct SoldierParts {
  Node* body = nullptr;       // the figure, a child of the soldier's node
  Node* head = nullptr;       // the normal head
  Node* headUnder = nullptr;  // the head shown under some accessories (hidden)
  Node* headMount = nullptr;  // where accessories are attached
  Node* weaponHold = nullptr;
};
SoldierParts BuildSoldier(Node& player);

struct GunParts {
  std::vector<Node*> muzzles;
  Node* shellEjection = nullptr;
  Node* flashHolder = nullptr;
  std::vector<MeshRenderer*> flashRenderers;
  Node* laser = nullptr;
};
// Gun number 1 to 4.
GunParts BuildGun(Node& gun, int number);

// Kind 0 the ground robot, 1 the flying one; returns its muzzle.
Node* BuildPet(Node& pet, int kind);

// Head accessories 0 to 5 (shop items 10 to 15).
void BuildAccessory(Node& root, int index);

}  // namespace art

// Swings the soldier's legs and arms from what its controller plays ("idle", "walkAttack" with a
// signed speed: the legs run backward when the speed is negative).
class SoldierPose : public Component {
 public:
  void OnFrame() override;

 private:
  float phase_ = 0;
};

// A blast or spark that grows and fades, then removes its node.
class GrowAndFade : public Component {
 public:
  float duration = 0.5f;
  float growTo = 3;
  void OnStart() override;
  void OnFrame() override;

 private:
  float age_ = 0;
  Vec3 start_{1};
};

}  // namespace ds
