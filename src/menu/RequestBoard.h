#pragma once
// One card of the request board: six labelled lines and the cleared mark.
#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ds {

class Node;
class Text;

class RequestBoard : public Component {
 public:
  Weak<Text> company, mission, difficulty, size, numbers, reward;
  Weak<Node> clear;  // the cleared mark
  std::array<std::string, 6> korTexts;  // the six labels, chosen by language when the card starts

  void OnStart() override;
  // Fills the card's six lines.
  void BoardGenerate(const std::string& strCompany, const std::string& strMission, const std::string& strDifficulty,
                     const std::string& strSize, int intNumbers, int intReward);
  void Lang();

 private:
  // The last fill, shown again once the labels are chosen (the board may fill a card first).
  struct Fill {
    std::string company, mission, difficulty, size;
    int numbers = 0, reward = 0;
    bool set = false;
  } last_;
  void Render();
};

}  // namespace ds
