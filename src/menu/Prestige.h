#pragma once
// The prestige panel: once all four stages are cleared the player may start the play data over
// at a higher prestige level (up to 7), keeping purchases and records. The level raises every
// kill's score and shifts the map seed.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace ds {

class Node;
class Scene;

class Prestige : public Component {
 public:
  static constexpr int kMaxLevel = 7;

  std::vector<Weak<Node>> prestiges;  // the badges of levels 1 to 7
  Weak<Node> effect;                  // the highlight on the current badge
  Weak<Node> arrow;
  // [0] the prestigeLevel key, [1] the stageProgress key prefix, [2] the scene loaded afterwards.
  std::vector<std::string> infoText;
  std::vector<Vec3> targetPos;  // the arrow's place for levels 0 to 7
  Weak<Node> messageWin;
  Weak<Node> upgradeBTN;
  Weak<Node> notice;

  Prestige();
  void OnCreate() override;
  void OnShow() override;
  void OnStart() override;

  void PrestigeMessageWin();  // the upgrade button: the confirmation
  void PrestigeUprade();      // the confirmation's OK
  void CloseWin();

  // MenuManager.PrestigeUI: loads the level and puts its badge on the main menu's prestige button.
  // `prestigeImages` are the badge sprites of levels 0 to 7.
  static void PrestigeUI(Scene& scene, const std::vector<std::string>& prestigeImages,
                         const std::string& buttonPath = "Canvas/1_Main Button/Button Prestige");

 private:
  int StageProgress4() const;
};

// On the menu controller's node: answers the menu's "PrestigeUI" message at its start.
class PrestigeButton : public Component {
 public:
  std::vector<std::string> prestigeImages;  // badges of levels 0 to 7
  std::string buttonPath = "Canvas/1_Main Button/Button Prestige";
  void OnCreate() override;
};

}  // namespace ds
