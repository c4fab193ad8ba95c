#pragma once
// The Menu scene's panels, on the node "MenuManager" beside the manager: opening and closing the
// main menu, options, request board, information and shop, the quit confirmation, and the dust
// view that shows only while no panel or window is open.
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ds {

class Node;

class MenuPanels : public Component {
 public:
  // Panels and windows (set by the scene's build step).
  Weak<Node> mainMenuHolder, optionMenuHolder, questBoard, information, shop, stageSelect, messageWin, quitWin;
  std::array<Weak<Node>, 2> donWin;  // [0] gold, [1] coins
  Weak<Node> dustCamera;
  Weak<Node> item3D;  // receives "ShowItem3D" 1/0: the shop's previews

  int closeInt = 1;  // the next MainMenu stays silent

  // Operations (also registered by name on the node for the buttons).
  void MainMenu();
  void CloseMenu();
  void OptionMenu();
  void QuestBoard();
  void Information();
  void Shop();
  // Re-evaluates the dust view; the argument is ignored.
  void DustVisible(bool state = true);
  void ShowItem3D(bool show);
  // The quit confirmation: asked (the Quit button, the back key with nothing open) and cancelled.
  void AskQuit();
  void CancelQuit();

  static bool Shown(const Weak<Node>& n);

  void OnCreate() override;
};

}  // namespace ds
