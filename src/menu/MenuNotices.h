#pragma once
// The Menu scene's notice banner, on the node "MenuManager": the menu's own results and refusals
// (a missing key, a request not chosen, a gold shortage, gold charged, a purchase).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ds {

class Node;

class MenuNotices : public Component {
 public:
  Weak<Node> notice;  // the banner carrying the Notice (set by the scene's build step)

  // Shows the banner's node, then its text.
  void ShowNotice(int fontSize, const std::string& text, int image, float time);
};

}  // namespace ds
