#pragma once
// What the shop's owned and in-use items add to a level when it starts: the magazine bonus, the
// laser sight, the double bag, the area light, a head accessory with its defence bonus, and the
// robot pet. Item numbers are the shop's: 7 laser, 8 bag, 9 area light, 10-15 head accessories,
// 16 and 17 the two pets.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Template.h"

namespace ds {

class PlyMount : public Component {
 public:
  static bool laserPointState;  // the laser sight is owned
  static int magazin2;          // magazine multiplier, 1 or 2

  Weak<Node> playerHeadPos;
  Weak<Node> playerHead[2];  // [0] the normal head, [1] the head under accessories 10, 11, 15
  std::vector<Template> mountItemAcry;  // items 10 to 15
  std::vector<Template> mountItemRobo;  // items 16 and 17
  // [0] ownedItems, [1] magazineStock, [2] itemsInUse, [3] spawnReductionPoints (keys).
  std::vector<std::string> tempText;
  Weak<Node> RoboEngTxt;
  Weak<Node> magazinX2;
  Weak<Node> roboEnergy;
  std::string itmAreaLight;
  std::string useMounted;
  Weak<Node> spawnedPet;

  PlyMount();
  void OnCreate() override;
  void RoboEngCount(int number);
  void MountItemsShow();

  static constexpr size_t kItemCount = 19;

 private:
  const std::string& Key(size_t i) const;
};

}  // namespace ds
