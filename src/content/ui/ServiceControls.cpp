#include "content/ui/ServiceControls.h"

#include <string>

#include "content/menu/MenuUi.h"
#include "menu/LangChange.h"
#include "menu/MessageWin.h"
#include "platform/core/Scene.h"
#include "platform/core/Strings.h"
#include "platform/device/Language.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"
#include "services/AdRewardHandler.h"
#include "services/AdsController.h"
#include "services/GameServices.h"
#include "services/GeneralShare.h"
#include "services/Products.h"
#include "services/PurchaseController.h"
#include "state/Lookup.h"

namespace ds::content {
namespace {

using ui::At;
using ui::MakeRect;

// The components every scene with services carries, on one root node. `notice` is the scene's
// notice banner (every failure the player must know of is shown there).
Node& AddServiceNode(Scene& scene, Node* notice) {
  Node& n = scene.CreateNode("Services");
  n.Add<AdsController>();
  n.Add<AdRewardHandler>().notice = notice;
  n.Add<GameServices>().notice = notice;
  n.Add<GeneralShare>().notice = notice;
  return n;
}

}  // namespace

void AddMenuServices(Scene& scene) {
  constexpr const char* who = "menu services";
  Node* notice = RequirePath(scene, "Canvas/Notice", who);
  Node* managerNode = RequirePath(scene, "MenuManager", who);
  Node* langNode = RequirePath(scene, "LangChange", who);
  Node* goldWin = RequirePath(scene, "Canvas/GoldWin", who);
  Node* main = RequirePath(scene, "Canvas/1_Main", who);
  Node* messageWin = RequirePath(scene, "Canvas/MessageWin", who);
  u_LangChange* lang = langNode ? langNode->Get<u_LangChange>() : nullptr;
  if (!managerNode || !goldWin || !main || !messageWin || !lang) return;

  Node& services = AddServiceNode(scene, notice);
  services.Add<ServicesMenu>();
  PurchaseController& shop = managerNode->Add<PurchaseController>();
  shop.products = GoldProductIds();
  shop.notice = notice;

  MenuUi b{scene, *lang};
  // The gold packages: package n buys row n of the product table, and shows what that row credits.
  const auto& products = GoldProducts();
  const float step = 160, first = -step * (static_cast<float>(products.size()) - 1) / 2;
  for (size_t i = 0; i < products.size(); ++i) {
    const GoldProduct& p = products[i];
    Node& card = b.Btn(*goldWin, "Button Gold" + std::to_string(i + 1), At({0.5f, 0.5f}, {first + step * i, 10}, {150, 250}),
                       managerNode, "BuyGold", static_cast<int>(i + 1), "", "", kMenuGrey);
    b.Img(MakeRect(scene, card, "Icon", At({0.5f, 1}, {0, -62}, {84, 84})), art::kIconGold);
    b.Txt(card, "Amount", At({0.5f, 0.5f}, {0, -22}, {140, 50}), FormatThousands(p.gold), "", 40).color = {0.1f, 0.1f, 0.1f, 1};
    b.Txt(card, "Price", At({0.5f, 0}, {0, 34}, {140, 44}), p.priceText, "", 28).color = {0.35f, 0.22f, 0, 1};
  }
  // The message window's video start with "one gold" as what it pays for (the window itself
  // stays hidden, so the call is direct: a hidden node takes no operations).
  Node& video = b.Btn(*goldWin, "Button GoldVideo", At({0.5f, 0}, {0, 64}, {460, 84}), nullptr, "", 2, "", "", kMenuAccent);
  video.Get<Button>()->onClick = [w = Weak<MessageWin>(messageWin->Get<MessageWin>())](int from) {
    if (MessageWin* m = w.Get()) m->AdsActive(from);
  };
  b.Img(MakeRect(scene, video, "Icon", At({0, 0.5f}, {24, 0}, {60, 60}, {0, 0.5f})), art::kIconVideo);
  Text& vt = b.Txt(video, "Text", At({0.5f, 0.5f}, {36, 0}, {360, 70}), "Watch a video: +1 gold", "광고 보기: 골드 +1", 30);
  vt.color = {0.1f, 0.1f, 0.1f, 1};
  vt.shadow = false;

  // The services' own views and the picture of the screen, on the main menu's right side.
  Node* s = &services;
  b.Btn(*main, "Button Leaderboard", At({1, 0.5f}, {-24, 40}, {240, 80}, {1, 0.5f}), s, "menu", 0, "Leaderboard", "리더보드",
        kMenuGrey, 28);
  b.Btn(*main, "Button Achievements", At({1, 0.5f}, {-24, -60}, {240, 80}, {1, 0.5f}), s, "menu", 1, "Achievements", "업적",
        kMenuGrey, 28);
  b.Btn(*main, "Button Share", At({1, 0.5f}, {-24, -160}, {240, 80}, {1, 0.5f}), s, "ShareMyBestScore", 1, "Share", "공유",
        kMenuGrey, 28);
}

void AddGameServices(Scene& scene) {
  constexpr const char* who = "game services";
  Node* notice = RequirePath(scene, "Canvas/ItemNotice", who);
  Node* over = RequirePath(scene, "Canvas/GameOverUI", who);
  Node& services = AddServiceNode(scene, notice);
  if (!over) return;

  // The end screen's share, beside Retry and Menu.
  Node& share = MakeRect(scene, *over, "Button Share", At({0.5f, 0.5f}, {450, -170}, {200, 96}));
  Image& img = share.Add<Image>();
  img.sprite = art::kRound;
  img.type = Image::Type::Sliced;
  img.color = {0.85f, 0.85f, 0.85f, 1};
  img.raycastTarget = true;
  share.Add<Button>().Bind(&services, "ShareMyBestScore", 1);
  Node& label = MakeRect(scene, share, "Text", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  Text& t = label.Add<Text>();
  t.text = Language::korState() ? "공유" : "Share";
  t.fontSize = 30;
  t.color = {0.1f, 0.1f, 0.1f, 1};
}

}  // namespace ds::content
