#include "menu/MenuBackKey.h"

#include "feedback/AudioManager.h"
#include "menu/MenuPanels.h"
#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "platform/ui/Controls.h"
#include "state/Lookup.h"

namespace ds {

void MenuBackKey::OnCreate() {
  RegisterOp("WaitBack", [this] { backState = true; });
}

void MenuBackKey::OnFrame() {
  // Every press counts (two quick taps close two panels); a held key repeats every 0.5 s.
  if (Input::BackPressed() || (Input::BackHeld() && backState)) BackKey();
}

bool MenuBackKey::CloseBackPanel() {
  for (BackPanel& p : backPanels) {
    if (!MenuPanels::Shown(p.panel)) continue;
    Button* close = p.closeButton ? p.closeButton->Get<Button>() : nullptr;
    if (close) close->Click();
    else p.panel->Hide();
    return true;
  }
  return false;
}

void MenuBackKey::BackKey() {
  Schedule("WaitBack", 0.5f);
  AudioManager::Sfx2D("Menu", "1");
  MenuPanels* m = RequireRef(panels, "MenuBackKey", "panels");
  if (!m) {
    backState = false;
    return;
  }
  auto shown = [](const Weak<Node>& n) { return MenuPanels::Shown(n); };
  if (shown(m->quitWin)) {
    m->quitWin->Hide();
    m->DustVisible();
  } else if (shown(m->messageWin)) {
    // Closing a message window is all the key does: it does not go on to ask about quitting.
    m->ShowItem3D(true);
    m->messageWin->Hide();
  } else if (shown(m->donWin[0]) || shown(m->donWin[1])) {
    (shown(m->donWin[0]) ? m->donWin[0] : m->donWin[1])->Hide();
    if (shown(m->shop)) m->ShowItem3D(true);
  } else if (CloseBackPanel()) {
  } else if (shown(m->questBoard)) {
    m->questBoard->Hide();
  } else if (shown(m->optionMenuHolder)) {
    m->optionMenuHolder->Hide();
  } else if (shown(m->information)) {
    m->information->Hide();
  } else if (shown(m->shop)) {
    m->shop->Hide();
  } else if (shown(m->stageSelect)) {
    m->stageSelect->Hide();
  } else {
    m->AskQuit();
  }
  m->DustVisible();
  backState = false;
}

}  // namespace ds
