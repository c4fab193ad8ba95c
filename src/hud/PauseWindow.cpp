/*
 * GamePause does the work for all three choices and is reached as an operation with an int
 * argument. A pause shows the window and its message first and leaves stopping time to the
 * scheduled DelayStop. Resuming sends playContinue, sets the time scale back to 1 and hides the
 * window.
 */
#include "hud/PauseWindow.h"

#include <variant>

#include "hud/GameUI.h"
#include "hud/HudText.h"
#include "hud/PauseMessageFace.h"
#include "platform/core/Engine.h"
#include "state/HudServices.h"
#include "state/Lookup.h"
#include "state/MenuState.h"

namespace ds {

void PauseWindow::OnCreate() {
  RegisterOp("GamePause", [this](const Arg& a) {
    // An argument that is not an int is ignored.
    if (auto* m = std::get_if<int>(&a)) GamePause(*m);
  });
  // GamePause schedules this by name, so the two strings must stay the same.
  RegisterOp("DelayStop", [this] { DelayStop(); });
}

void PauseWindow::GamePause(int mode) {
  GameUI* ui = RequireRef(hud, "PauseWindow", "GameUI");
  if (!ui) return;
  ui->Lang();
  switch (mode) {
    case 0:
      HudServices::PlaySound("Menu", "2");
      hud::ShowNode(pauseUI, true);
      if (PauseMessageFace* face = RequireRef(pauseMessage, "PauseWindow", "message window"))
        face->MessageInfo(40, ui->texts[0], 30, ui->texts[1]);
      Schedule("DelayStop", 0.6f);
      ui->BannerAd(true, 0.1f);
      break;
    case 1:
      // Quitting from a pause opened over the end screen leaves the level's outcome as it ended.
      if (!MenuState::surivalMode && !GameUI::LevelAlreadyEnded("a quit's forfeit")) {
        MenuState::chanceState = false;
        MenuState::tempCG = "";
      }
      ui->ReturnToMainmenu();
      break;
    case 2:
      HudServices::PlaySound("Menu", "1");
      node().Send("playContinue");
      engine().time().timeScale = 1;  // what the touch sampler's playContinue does
      hud::ShowNode(pauseUI, false);
      ui->BannerAd(false, 0.1f);
      break;
    default:
      break;
  }
}

void PauseWindow::DelayStop() { engine().time().timeScale = 0; }

}  // namespace ds
