#pragma once
// The Menu scene's back key, on the node "MenuManager": every press, and a held key again every
// 0.5 s, closes the topmost window or panel; with nothing open it asks "Quit the game?".
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ds {

class MenuPanels;
class Node;

class MenuBackKey : public Component {
 public:
  Weak<MenuPanels> panels;  // set by the scene's build step
  // Windows the back key closes before the menu's own panels, topmost first, by pressing the
  // window's own close button (the shop's buy and help windows, the prestige panel).
  struct BackPanel {
    Weak<Node> panel;
    Weak<Node> closeButton;
  };
  std::vector<BackPanel> backPanels;
  bool backState = true;  // the key is armed

  void BackKey();
  // Closes the first shown window of `backPanels`; false when none is shown.
  bool CloseBackPanel();

  void OnCreate() override;
  void OnFrame() override;
};

}  // namespace ds
