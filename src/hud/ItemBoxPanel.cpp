/*
 * Runs the hidden item box as numbered steps: 0 announces and opens it, 1 and 2 pay out a reward
 * and go on to 3, the offer of another box, and 4 closes it. The steps are routines because some
 * of them wait. A payout draws its random numbers, lets DecideItemBox turn them into a kind and an
 * amount, and records the result before the hand-over is saved. Texts and keys come from GameUI,
 * so without it neither a step nor a payout does anything.
 */
#include "hud/ItemBoxPanel.h"

#include <variant>

#include "feedback/Notice.h"
#include "hud/GameUI.h"
#include "hud/HudText.h"
#include "hud/PauseMessageFace.h"
#include "persistence/LevelHandover.h"
#include "platform/core/Random.h"
#include "platform/core/Saturate.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Graphic.h"
#include "state/HudServices.h"
#include "state/Lookup.h"
#include "state/MenuState.h"

namespace ds {

using hud::ShowNode;

// Draws nothing itself, so the same numbers give the same result. Of the 100 values of a, 60 give
// coins, 29 an item, 9 gold and 2 nothing.
ItemBoxRoll DecideItemBox(int a, int r, int g, int k, int d, int stageSelect) {
  ItemBoxRoll roll;
  if (a <= 59) {
    roll.kind = ItemBoxRoll::Coins;
    // The integer division raises the coins once every five stages: r = 15 at stage 7 gives 15 * 2
    // * 10 = 300.
    roll.amount = r * (stageSelect / 5 + 1) * 10;
  } else if (a == 60 || a == 90) {
    roll.kind = ItemBoxRoll::Nothing;
  } else if (a >= 91) {
    roll.kind = ItemBoxRoll::Gold;
    roll.amount = g;
  } else {
    // k from 0 to 2 is a medical box, 3 to 7 a magazine, 8 and 9 a grenade.
    roll.kind = k >= 8 ? ItemBoxRoll::Grenade : (k <= 2 ? ItemBoxRoll::Medical : ItemBoxRoll::Magazine);
    roll.amount = d;
  }
  return roll;
}

void ItemBoxPanel::OnCreate() {
  RegisterOp("ItemBox", [this](const Arg& a) {
    if (auto* m = std::get_if<int>(&a)) ItemBox(*m);
  });
  RegisterOp("ItemBoxReward", [this] { ItemBoxReward(); });
  RegisterOp("StartRewardAd", [] { HudServices::startRewardAd(); });
}

// Window 0 stands for the whole sequence: step 0 shows it and step 4 hides it, while the steps
// between leave it alone.
bool ItemBoxPanel::IsOpen() const {
  const Node* box = itemBoxUI[0].Get();
  return box && box->IsShown();
}

void ItemBoxPanel::ItemBox(int mode) { StartRoutine(ItemBoxIE(mode)); }

Routine ItemBoxPanel::ItemBoxIE(int mode) {
  GameUI* ui = RequireRef(hud, "ItemBoxPanel", "GameUI");
  if (!ui) co_return;
  ui->Lang();
  auto sound = [](const char* v) { HudServices::PlaySound("Menu", v); };
  auto message = [this](const std::string& info) {
    if (PauseMessageFace* face = RequireRef(pauseMessage, "ItemBoxPanel", "message window"))
      face->MessageInfo(40, info, 30, "");
  };
  // The texts are read when used: a wait may outlast a change of language.
  auto text = [this](size_t i) {
    GameUI* g = hud.Get();
    return g && i < g->texts.size() ? g->texts[i] : std::string();
  };
  if (mode == 0) {
    co_await Seconds(0.5);
    ShowNode(itemBoxUI[3], true);
    if (Node* n = itemBoxUI[3].Get())
      if (Notice* notice = n->Get<Notice>()) notice->ShowNotice(40, text(2), 1, 2);
    sound("2");
    // The notice stays for 2 s and takes 0.2 s to close, so the box window opens just as it goes.
    co_await Seconds(2.2);
  }
  switch (mode) {
    case 0:
      ShowNode(itemBoxUI[0], true);
      message(text(3));
      sound("2");
      break;
    case 1:
    case 2:
      ItemBoxReward();
      StartRoutine(ItemBoxIE(3));
      ShowNode(itemBoxUI[1], false);
      sound("0");
      break;
    case 3:
      ShowNode(itemBoxUI[1], false);
      ShowNode(itemBoxUI[2], true);
      message(text(4));
      co_await Seconds(2.2);
      sound("2");
      break;
    case 4:
      ShowNode(itemBoxUI[0], false);
      sound("1");
      break;
    default:
      break;
  }
}

void ItemBoxPanel::ItemBoxReward() {
  GameUI* ui = RequireRef(hud, "ItemBoxPanel", "GameUI");
  if (!ui) return;
  const int a = Random::Range(0, 100);
  ui->Lang();
  // Draw only the numbers the outcome uses, in the order the outcome needs them.
  int r = 0, g = 0, k = 0, d = 0;
  if (a <= 59) {
    r = Random::Range(10, 21);
  } else if (a >= 91) {
    g = Random::Range(1, 5);
  } else if (a != 60 && a != 90) {
    k = Random::Range(0, 10);
    d = Random::Range(1, 3);
  }
  const ItemBoxRoll roll = DecideItemBox(a, r, g, k, d, MenuState::stageSelect);
  Notice* notice = nullptr;
  if (Node* n = itemBoxUI[3].Get()) notice = n->Get<Notice>();
  // The node is shown before ShowNotice runs, as Notice requires of its caller.
  auto show = [&](const std::string& line) {
    ShowNode(itemBoxUI[3], true);
    if (notice) notice->ShowNotice(40, line, 2, 2);
  };
  PrefGroup reward;  // the new reward code or stock, with the hand-over
  switch (roll.kind) {
    case ItemBoxRoll::Coins:
      show("Coin  +" + std::to_string(roll.amount));
      MenuState::tempCG = ui->Key(0) + std::to_string(roll.amount);
      break;
    case ItemBoxRoll::Nothing:
      break;
    case ItemBoxRoll::Gold:
      MenuState::addrhfem = roll.amount;
      show(ui->texts[6] + std::to_string(roll.amount));
      MenuState::tempCG = ui->Key(2) + std::to_string(roll.amount);
      break;
    case ItemBoxRoll::Grenade:
    case ItemBoxRoll::Medical:
    case ItemBoxRoll::Magazine: {
      const char* name = roll.kind == ItemBoxRoll::Grenade ? "Grenade"
                         : roll.kind == ItemBoxRoll::Medical ? "Medical Box" : "Magazine";
      const std::string key =
          ui->Key(roll.kind == ItemBoxRoll::Grenade ? 10 : roll.kind == ItemBoxRoll::Medical ? 11 : 12);
      // Items go straight into the stored stock, while coins and gold are left in
      // MenuState::tempCG as a key text followed by the amount. A key not stored yet counts as 0.
      Prefs().SetInt(key, SatAdd(Prefs().GetInt(key, 0), roll.amount));
      show(ui->texts[5] + std::to_string(roll.amount) + "  " + name);
      break;
    }
  }
  // The kind's enum value is the picture's index, so reordering ItemBoxRoll::Kind means reordering
  // the pictures too.
  if (Node* n = itemBoxUI[3].Get())
    if (Node* pic = n->Find("Image/Image_ItemGet"))
      if (Image* img = pic->Get<Image>()) img->sprite = itemBoxGetItem[static_cast<size_t>(roll.kind)];
  handover::Save(Prefs());
  HudServices::PlaySound("Menu", "4");
}

}  // namespace ds
