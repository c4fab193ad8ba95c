/*
 * Opens and closes the menu's panels by showing and hiding their nodes; buttons reach the main
 * operations through the names registered in OnCreate. MainMenu is the base state that puts the
 * other panels away, and CloseMenu builds on it. DustVisible derives the dust view from what is
 * shown at that moment, so it has to run after the nodes have changed.
 */
#include "menu/MenuPanels.h"

#include "feedback/AudioManager.h"
#include "platform/core/Node.h"
#include "state/MenuState.h"

namespace ds {
namespace {
void Sound(const char* variant) { AudioManager::Sfx2D("Menu", variant); }
}  // namespace

bool MenuPanels::Shown(const Weak<Node>& n) { return n && n->IsShown(); }

void MenuPanels::OnCreate() {
  RegisterOp("MainMenu", [this] { MainMenu(); });
  RegisterOp("CloseMenu", [this] { CloseMenu(); });
  RegisterOp("OptionMenu", [this] { OptionMenu(); });
  RegisterOp("QuestBoard", [this] { QuestBoard(); });
  RegisterOp("Information", [this] { Information(); });
  RegisterOp("Shop", [this] { Shop(); });
}

void MenuPanels::MainMenu() {
  if (mainMenuHolder) mainMenuHolder->Show();
  if (optionMenuHolder) optionMenuHolder->Hide();
  MenuState::requestMode = false;
  for (auto* n : {&questBoard, &information, &shop, &stageSelect})
    if (*n) (*n)->Hide();
  MenuState::stageSelect = 0;
  // The quit and message windows are not hidden above, so the dust view stays off while one of
  // them is open.
  DustVisible();
  if (closeInt == 0) Sound("0");
  closeInt = 0;
}

void MenuPanels::CloseMenu() {
  // MainMenu resets closeInt to 0, so the 1 that silences the following MainMenu has to be set
  // after this call.
  MainMenu();
  closeInt = 1;
  Sound("1");
}

void MenuPanels::OptionMenu() {
  if (optionMenuHolder) optionMenuHolder->Show();
  MenuState::requestMode = false;
  if (questBoard) questBoard->Hide();
  Sound("0");
}

void MenuPanels::QuestBoard() {
  if (questBoard) questBoard->Show();
  DustVisible();
  Sound("0");
}

void MenuPanels::Shop() {
  if (shop) shop->Show();
  DustVisible();
  Sound("0");
}

void MenuPanels::Information() {
  if (information) information->Show();
  DustVisible();
}

void MenuPanels::DustVisible(bool) {
  const bool anyOpen = Shown(questBoard) || Shown(quitWin) || Shown(messageWin) || Shown(donWin[0]) ||
                       Shown(donWin[1]) || Shown(information) || Shown(shop) || Shown(stageSelect);
  if (dustCamera) dustCamera->SetShown(!anyOpen);
}

void MenuPanels::ShowItem3D(bool show) {
  if (item3D) item3D->Send("ShowItem3D", show ? 1 : 0);
}

void MenuPanels::AskQuit() {
  if (quitWin) quitWin->Show();
  // The previews go away while the question is up, and CancelQuit brings them back under the same
  // test.
  if (Shown(shop)) ShowItem3D(false);
  Sound("2");
  DustVisible();
}

void MenuPanels::CancelQuit() {
  if (quitWin) quitWin->Hide();
  if (Shown(shop)) ShowItem3D(true);
  Sound("1");
  DustVisible();
}

}  // namespace ds
