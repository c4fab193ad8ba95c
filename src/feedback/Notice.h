#pragma once
// A one-line panel: a text, an optional item picture, a sound; after its time the panel plays its
// closing clip and hides. Both scenes report results with it.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ds {

class Node;
class Text;

class Notice : public Component {
 public:
  Weak<Text> noticeText;
  Weak<Node> itemImage;                // a node with an Image
  std::vector<std::string> spriteImage;  // pictures by number; 0 means none
  // The shop's 3D item (Menu scene): it receives "ShowItem3D" with 0 (hide) or 1 (show).
  Weak<Node> item3D;

  // The caller shows the notice's node first.
  void ShowNotice(int fontsize, const std::string& data, int imageNumber, float time);

 private:
  Routine Disapeer(float time);
};

}  // namespace ds
