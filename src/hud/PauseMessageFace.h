#pragma once
// The general-message face of the Game scene's message window: a title line and an item line. The
// pause window and the hidden item box both write their prompts on it. It stays up only while one of
// the panels that use it (its hosts) is shown.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ds {

class Node;
class Text;

class PauseMessageFace : public Component {
 public:
  Weak<Text> textInfo;
  Weak<Text> textItemInfo;
  std::vector<Weak<Node>> hosts;

  // Shows the face; the item line changes only when `itemName` is not empty.
  void MessageInfo(int infoFontSize, const std::string& infoText, int itemFontSize, const std::string& itemName);
  void OnFrame() override;
};

}  // namespace ds
