/*
 * Builds a complete small shop scene for the shop tests and gives them short calls to drive it.
 * The constructor connects the wallet and message callbacks to members of the fixture, then runs
 * one frame so that ItemManager has loaded its lists before the test body begins. A test usually
 * sets the balance and the stored lists, picks an item with Select and finishes with Buy or
 * UpgradeNow. Results are read from the balance, the store, the notice and the panel texts.
 */
#pragma once
// A shop panel with its four boards, help window, icons, notice, message window, money windows,
// the 19 models with the preview camera, and a wallet of plain coins.
#include <string>
#include <vector>

#include "content/menu/progression/ItemCatalogue.h"
#include "feedback/Notice.h"
#include "menu/ItemManager.h"
#include "menu/ProgressionLinks.h"
#include "menu/ShopInformation.h"
#include "persistence/StoredKeys.h"
#include "persistence/Utility.h"
#include "platform/device/Language.h"
#include "platform/ui/Graphic.h"
#include "support/TestEngine.h"

namespace ds::test {

// The callbacks and the scene hold pointers to this object, so it must stay where it was built and
// outlive their use.
struct ShopFixture {
  TestEngine t;
  ItemManager* shop = nullptr;
  Node* panel = nullptr;
  Text* noticeText = nullptr;
  Node* noticeNode = nullptr;
  Node* messageWin = nullptr;
  std::vector<Node*> money;
  std::vector<ShopInformation*> infos;
  int coins = 0;
  // Counts refused calls as well, so 0 proves that the wallet was not asked at all.
  int walletCalls = 0;
  std::string lastWindowInfo, lastWindowItem;

  explicit ShopFixture(bool panelShown = true) {
    Language::SetKorean(false);
    t.Start([this, panelShown](Scene& s) {
      ProgressionLinks& links = LinksOf(s);
      // Takes a signed change and refuses one that would make the balance negative: with 2999
      // coins, -3000 returns false and leaves 2999. Other kinds of money are refused too.
      links.myBox = [this](Money m, int d) {
        ++walletCalls;
        if (m != Money::Coins || coins + d < 0) return false;
        coins += d;
        return true;
      };
      // Records the question and the item text in place of a real message window.
      links.messageInfo = [this](int, const std::string& info, int, const std::string& item) {
        lastWindowInfo = info;
        lastWindowItem = item;
      };
      Node& canvas = s.CreateNode("Canvas");
      Node& p = s.CreateNode("5_Shop", &canvas);
      panel = &p;
      if (!panelShown) p.Hide();
      shop = &p.Add<ItemManager>();
      shop->itemData = progression::ShopCatalogue();
      for (int b = 0; b < 5; ++b) {
        Node& w = s.CreateNode("Board " + std::to_string(b), &p);
        shop->shopWin.push_back(&w);
        // The fifth window is the help window. It gets no information panel, so infos has entries
        // 0 to 3, one for each board.
        if (b == 4) continue;
        auto& info = w.Add<ShopInformation>();
        for (int l = 0; l < 7; ++l) info.informationText.push_back(&s.CreateNode("Line", &w).Add<Text>());
        infos.push_back(&info);
      }
      shop->buttonSelect = &s.CreateNode("Select", &p);
      shop->getItemIcon = &s.CreateNode("Get", &p);
      shop->useIcon = &s.CreateNode("Use", &p);
      shop->getNumber = &s.CreateNode("Count", &p).Add<Text>();
      shop->inforamationText = &s.CreateNode("Title", &p).Add<Text>();
      Node& n = s.CreateNode("Notice", &canvas);
      noticeNode = &n;
      auto& notice = n.Add<ds::Notice>();
      noticeText = &s.CreateNode("Text", &n).Add<Text>();
      notice.noticeText = noticeText;
      n.Hide();
      shop->notice = &n;
      messageWin = &s.CreateNode("MessageWin", &canvas);
      messageWin->Hide();
      shop->messageWin = messageWin;
      for (int i = 0; i < 2; ++i) {
        Node& d = s.CreateNode("DonWin " + std::to_string(i), &canvas);
        d.Hide();
        shop->winDon[static_cast<size_t>(i)] = &d;
        money.push_back(&d);
      }
      Node& items = s.CreateNode("Items3D");
      shop->item3DParent = &items;
      shop->itemCamera = &s.CreateNode("Item Camera", &items);
      // These sizes give the position in the stored flag lists: board 2, index 3 is 4 + 6 + 3 =
      // 13. The sum is 19.
      const int counts[4] = {4, 6, 6, 3};
      std::vector<Weak<Node>>* lists[4] = {&shop->itemWps3D, &shop->itemSps3D, &shop->itemAcs3D, &shop->itemRob3D};
      for (int b = 0; b < 4; ++b) {
        Node& g = s.CreateNode("Group " + std::to_string(b), &items);
        shop->itemsMain3D.push_back(&g);
        for (int k = 0; k < counts[b]; ++k) {
          Node& m = s.CreateNode("Model", &g);
          // Models stand 2 units apart, so index 2 lies at x = 4, where the browsing test expects
          // the camera target.
          m.localPosition = {2.f * static_cast<float>(k), 0, 0};
          lists[b]->push_back(&m);
        }
      }
    });
    t.Frames(1);
  }

  // Shows item `index` of `board` the way the buttons do.
  void Select(int board, int index) {
    // Returns to the first item of the board, then steps right until the wanted index is reached.
    shop->ResetView(board);
    for (int i = 0; i < index; ++i) shop->ShowItemArrow(1);
    t.Seconds(0.3);
  }
  void Buy(const std::string& word = "OK") {
    // This call just asks the question. The purchase depends on the word passed to BuyItemOK, and
    // UpgradeNow answers through the same call.
    shop->BuyItem();
    shop->BuyItemOK(word);
    t.Seconds(0.3);
  }
  void UpgradeNow(const std::string& word = "OK") {
    shop->Upgrade();
    shop->BuyItemOK(word);
    t.Seconds(0.3);
  }
  std::string Stored(const char* key) { return Utility::DecDa(t.store.GetString(key)); }
  // A hidden banner reads as an empty text, so one comparison covers both visibility and wording.
  std::string Shown() { return noticeNode->IsShownSelf() ? noticeText->text : ""; }
  // Changes the store alone. A shop that is already running picks the new list up when the test
  // calls WPLv.
  void SetStored(const char* key, const std::string& plain) { t.store.SetString(key, Utility::EncDa(plain)); }
};

}  // namespace ds::test
