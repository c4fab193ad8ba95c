#pragma once
// The stage panel: four stages of fourteen levels that open one after another. Picking a level
// reads its level file into MenuState::stageData for the Game scene.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace ds {

class Button;
class Image;
class Node;

class StageManager : public Component {
 public:
  Weak<Node> playButton;
  std::array<std::string, 2> playButtonSprites;   // [0] playable, [1] not
  std::array<std::string, 2> levelButtonSprites;  // [0] open, [1] locked
  // The level number's colour on an open and on a locked button; a locked button also shows its
  // child "Lock" (when it has one).
  std::array<Vec4, 2> levelTextColors{Vec4{0.1f, 0.1f, 0.1f, 1}, Vec4{0.62f, 0.63f, 0.67f, 1}};
  Weak<Node> guidText;
  Weak<Node> stageGuidLine, levelGuidLine;
  std::vector<std::string> tempText;  // [0] the stageProgress key prefix
  std::array<Weak<Node>, 14> lvbtn;
  std::array<Weak<Node>, 5> stageBtn;  // 1 to 4
  int stageNum = 1;
  std::vector<std::string> infoStage = std::vector<std::string>(6);
  Weak<Node> clickEventObj, clickEventObj2;  // the stage marker's and the level marker's targets

  void OnCreate() override;
  void OnShow() override;
  void OnFixedStep() override;

  void SelectStage(int stage);
  void SelectStageLevel(int level);
  void CheckStage();
  void LoadStage(int stage);
  void ReadLevelData(const std::string& stage, int level);
  void PlayButtonActive(bool state);

  int Progress(int stage) const;

 private:
  void SetProgress(int stage, int value);
};

}  // namespace ds
