#pragma once
// The menus' message window with five faces: [0] a general message, [1] the rewarded-video offer,
// [2] the prestige confirmation, [3] the key charge, [4] the survival confirmation.
#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ds {

class Node;
class Text;

class MessageWin : public Component {
 public:
  Weak<Text> textInfo, textItemInfo;
  std::array<Weak<Node>, 5> msgWindows;
  std::array<std::string, 7> texts;
  bool stateAds = true;
  // The prestige panel's node: it receives "PrestigeUprade" (may stay empty).
  Weak<Node> prestige;
  // What a finished rewarded video pays for in the Menu scene: 0 requests, 1 keys, 2 one gold.
  static int messageFrom;

  void OnCreate() override;
  void OnStart() override;
  void Lang();
  void MessageInfo(int infoFontSize, const std::string& infoText, int itemFontSize, const std::string& itemName);
  void ShowAdOffer(bool state, int infoFontSize, const std::string& text);
  void AdsActive(int from);
  void Prestige(int mode);
  void ChargeKey(int mode);
  void SurvivalPlay(int mode);
  void MsgSetWindow(int face);
  void CloseWin();

 private:
  void SetInfo(int size, const std::string& text);
};

}  // namespace ds
