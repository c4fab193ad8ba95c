// The menu's gold actions: a request refresh or key charge for 2 gold, the gold from purchases
// and videos, and the survival play's fee.
#include "menu/CountChance.h"
#include "menu/MenuManager.h"
#include "state/MenuState.h"
#include "menu/MessageWin.h"
#include "platform/core/Node.h"
#include "platform/store/PrefStore.h"

namespace ds {

void MenuManager::GUse(int num) {
  if (Gold() <= 0) {
    ShortageNotice(true);
    return;
  }
  PrefGroup spend;  // the 2 gold and what they bought
  MyBox(ehs[1], -2);
  if (!buyState) return;
  ShowNotice(40, texts[4], 1, 2);
  if (num == 0 && questBoard) questBoard->Send("RequestGenerate");
}

void MenuManager::ChargeKey(int mode) {
  if (mode == 0) {
    if (CountChance::countMin > 6) return;
    MessageWin::messageFrom = 1;
    if (messageWin) {
      messageWin->Show();
      if (MessageWin* w = messageWin->Get<MessageWin>()) w->ChargeKey(0);
    }
    DustVisible();
  } else if (mode == 1) {
    PrefGroup spend;
    buyState = false;
    GUse(2);
    if (buyState)
      if (CountChance* cc = CountChance::instance.Get()) cc->FullCharge();
  }
}

void MenuManager::GUseOutside(int num) {
  MyBox(ehs[1], num);
  Lang();
  ShowNotice(40, texts[9], 1, 2);
}

void MenuManager::SurvivalPlay(int g) {
  MenuState::surivalMode = true;
  MyBox(ehs[1], -g);
  if (buyState) StartRoutine(Fade({0, 0, 0, 0}, {0, 0, 0, 1}, 0.5f));
}

}  // namespace ds
