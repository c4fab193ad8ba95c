// The Menu scene: the main menu, the stage ladder, the option panel, the message and money
// windows, the quit confirmation and the notice, laid out on the 1280×720 reference. The request
// board, the shop and the prestige panel are filled in by the progression content
// (progression::FillProgressionPanels, after this builder).
#include <string>

#include "content/menu/MenuContent.h"
#include "content/menu/MenuUi.h"
#include "content/scenes/Scenes.h"
#include "hud/GameUI.h"
#include "feedback/Notice.h"
#include "menu/CountChance.h"
#include "menu/DonWin.h"
#include "menu/LangChange.h"
#include "menu/MenuManager.h"
#include "menu/MessageWin.h"
#include "menu/Option.h"
#include "menu/QualityChoice.h"
#include "menu/StageManager.h"
#include "persistence/HanConvCode.h"
#include "persistence/StoredKeys.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiAnimator.h"

namespace ds {
namespace {

using content::MenuUi;
using ui::At;
using ui::MakeFill;
using ui::MakeRect;

Node& MakeSlider(MenuUi& b, Node& parent, const std::string& name, Vec2 pos, Node* target, const std::string& op) {
  Node& n = MakeRect(b.s, parent, name, At({0.5f, 0.5f}, pos, {420, 44}));
  b.Img(n, art::kRoundSmall, {0.2f, 0.2f, 0.22f, 1}, true);
  Node& fill = MakeRect(b.s, n, "Fill", {{0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0}});
  b.Img(fill, art::kRoundSmall, content::kMenuAccent);
  Node& handle = MakeRect(b.s, n, "Handle", At({1, 0.5f}, {0, 0}, {52, 52}));
  b.Img(handle, art::kCircle);
  Slider& sl = n.Add<Slider>();
  sl.binding = {target, op};
  sl.SetValue(1, false);
  return n;
}

Node& MakeSwitch(MenuUi& b, Node& parent, const std::string& name, Vec2 pos, Node* target) {
  Node& n = MakeRect(b.s, parent, name, At({0.5f, 0.5f}, pos, {120, 56}));
  b.Img(n, art::kRoundSmall, {0.2f, 0.2f, 0.22f, 1}, true);
  Node& check = MakeRect(b.s, n, "Checkmark", MenuUi::Full());
  b.Img(check, art::kRoundSmall, content::kMenuAccent);
  Node& knob = MakeRect(b.s, n, "Knob", At({0, 0.5f}, {4, 0}, {48, 48}));
  b.Img(knob, art::kCircle);
  Switch& sw = n.Add<Switch>();
  sw.binding = {target, "SaveEffectState"};
  sw.SetIsOn(true, false);
  n.Add<ToggleCheck>();
  return n;
}

// The title belongs to the main menu: while a panel is open over it, it steps aside rather than
// show half of itself above the panel.
class TitleOverMenu : public Component {
 public:
  Weak<Node> title;
  void OnFrame() override {
    Node* t = title.Get();
    if (!t) return;
    bool panelOpen = false;
    for (size_t i = 0; i < node().ChildCount() && !panelOpen; ++i) {
      const Node* c = node().Child(i);
      const Image* img = c->IsShownSelf() ? c->Get<Image>() : nullptr;
      panelOpen = img && img->backdrop.a > 0;
    }
    if (t->IsShownSelf() == panelOpen) t->SetShown(!panelOpen);
  }
};

}  // namespace

void BuildMenuScene(Scene& scene) {
  art::RegisterUiArt();
  scene.CreateNode("Main Camera");
  Node& dust = scene.CreateNode("Dust");  // the dust view, shown while no panel is open
  Node& item3D = scene.CreateNode("Item3D");  // the shop's 3D previews live here

  Node& langNode = scene.CreateNode("LangChange");
  u_LangChange& lang = langNode.Add<u_LangChange>();
  MenuUi b{scene, lang};

  Node& managerNode = scene.CreateNode("MenuManager");
  managerNode.Add<HanConvCode>();
  MenuManager& m = managerNode.Add<MenuManager>();
  m.tempMenuText = content::MenuTempText();
  m.ehs = {keys::kCoinBalance, keys::kGoldBalance};
  m.dustCamera = &dust;
  m.item3D = &item3D;
  Node* mn = &managerNode;

  Node& canvas = ui::MakeCanvas(scene, "Canvas");
  Node& bg = MakeFill(scene, canvas, "Background");
  b.Img(bg, "", {0.06f, 0.07f, 0.08f, 1});

  // The title, top centre.
  Node& title = MakeRect(scene, canvas, "Title", At({0.5f, 1}, {0, -150}, {640, 120}));
  m.title = &b.Img(title, art::kBand, {0.2f, 0.22f, 0.25f, 1});
  b.Txt(title, "Text", MenuUi::Full(), "DEADSTOCK", "데드스톡", 72, TextAnchor::MiddleCenter, content::kMenuAccent);
  canvas.Add<TitleOverMenu>().title = &title;

  // The top row: level, score, keys, coins and gold. It stays above the panels (they open under
  // it), so the balances show and the "+" buttons work while shopping.
  Node& top = MakeRect(scene, canvas, "TopBar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 84}});
  b.Img(top, "", {0.03f, 0.035f, 0.04f, 1});
  m.fpqpfTxt = &b.Txt(top, "Level", At({0, 0.5f}, {24, 0}, {150, 60}, {0, 0.5f}), "Lv. ", "레벨 ", 32,
                      TextAnchor::MiddleLeft);
  m.fpqpfTxt->minFontSize = 20;
  m.fpqpfTxt->wrap = false;
  m.tc = &b.Txt(top, "Score", At({0, 0.5f}, {184, 0}, {300, 60}, {0, 0.5f}), "0", "", 28, TextAnchor::MiddleLeft);
  m.tc->minFontSize = 18;
  m.tc->wrap = false;
  Node& keyBtn = b.Btn(top, "Button Key", At({1, 0.5f}, {-560, 0}, {160, 68}, {1, 0.5f}), mn, "ChargeKey", 0, "", "",
                       {0.15f, 0.15f, 0.17f, 1});
  Node& keyIcon = MakeRect(scene, keyBtn, "Icon", At({0, 0.5f}, {10, 0}, {48, 48}, {0, 0.5f}));
  b.Img(keyIcon, art::kIconBox);
  Node& keyCounter = scene.CreateNode("KeyCounter");
  CountChance& cc = keyCounter.Add<CountChance>();
  cc.countText = &b.Txt(keyBtn, "Count", At({1, 0.5f}, {-16, 0}, {80, 60}, {1, 0.5f}), "7", "", 34,
                        TextAnchor::MiddleRight);
  // A balance box: its icon, the amount (shrinking for big sums) and its "+" button.
  auto balance = [&](const char* name, float right, const char* icon) -> Node& {
    Node& box = MakeRect(scene, top, name, At({1, 0.5f}, {right, 0}, {250, 68}, {1, 0.5f}));
    b.Img(box, art::kRoundSmall, {0.15f, 0.15f, 0.17f, 1});
    b.Img(MakeRect(scene, box, "Icon", At({0, 0.5f}, {8, 0}, {48, 48}, {0, 0.5f})), icon);
    return box;
  };
  Node& coinBox = balance("Coin", -290, art::kIconCoin);
  m.zhdls = &b.Txt(coinBox, "Text", At({0, 0.5f}, {62, 0}, {122, 60}, {0, 0.5f}), "0", "", 30, TextAnchor::MiddleRight);
  m.zhdls->minFontSize = 16;
  m.zhdls->wrap = false;
  Node& goldBox = balance("Gold", -24, art::kIconGold);
  m.rhfem = &b.Txt(goldBox, "Text", At({0, 0.5f}, {62, 0}, {122, 60}, {0, 0.5f}), "0", "", 30, TextAnchor::MiddleRight);
  m.rhfem->minFontSize = 16;
  m.rhfem->wrap = false;

  // The money windows' helper lives on the manager's node; the "+" buttons open them.
  DonWin& donWin = managerNode.Add<DonWin>();
  donWin.item3D = &item3D;
  b.Btn(coinBox, "Button CoinPlus", At({1, 0.5f}, {-8, 0}, {52, 52}, {1, 0.5f}), mn, "CoinWin", 0, "+", "", content::kMenuAccent, 34);
  b.Btn(goldBox, "Button GoldPlus", At({1, 0.5f}, {-8, 0}, {52, 52}, {1, 0.5f}), mn, "GoldWin", 0, "+", "", content::kMenuAccent, 34);

  // The main menu.
  Node& main = MakeFill(scene, canvas, "1_Main");
  m.mainMenuHolder = &main;
  b.Btn(main, "Button Play", At({0.5f, 0.5f}, {0, 40}, {360, 100}), mn, "Play", 0, "Stage", "스테이지", content::kMenuAccent, 40);
  b.Btn(main, "Button Survival", At({0.5f, 0.5f}, {-200, -90}, {300, 90}), mn, "Play", 1, "Survival", "서바이벌");
  Node& quest = b.Btn(main, "Button Quest", At({0.5f, 0.5f}, {200, -90}, {300, 90}), mn, "QuestBoard", 0, "Requests", "의뢰 게시판");
  Node& questLock = MakeRect(scene, quest, "Image questLock", At({1, 1}, {-10, -10}, {40, 40}, {1, 1}));
  b.Img(questLock, art::kCircle, {0.6f, 0.1f, 0.1f, 1});
  Node& keyLock = MakeRect(scene, keyBtn, "Image keyLock", At({1, 1}, {4, 4}, {28, 28}, {1, 1}));
  b.Img(keyLock, art::kCircle, {0.6f, 0.1f, 0.1f, 1});
  b.Btn(main, "Button Shop", At({0.5f, 0.5f}, {-200, -200}, {300, 90}), mn, "Shop", 0, "Shop", "상점", content::kMenuGrey);
  b.Btn(main, "Button Option", At({0.5f, 0.5f}, {200, -200}, {300, 90}), mn, "OptionMenu", 0, "Options", "설정", content::kMenuGrey);
  b.Btn(main, "Button Info", At({0, 0}, {24, 24}, {200, 80}, {0, 0}), mn, "Information", 0, "Info", "정보", content::kMenuGrey);
  b.Btn(main, "Button Quit", At({1, 0}, {-24, 24}, {200, 80}, {1, 0}), mn, "Quit", 0, "Quit", "종료", content::kMenuGrey);
  // The view mode: the open eye turns the 3D view off again, the closed eye turns it on.
  b.Btn(main, "Button 3DeyeOpen", At({0, 0}, {240, 24}, {200, 80}, {0, 0}), mn, "ViewChange", 0, "3D View", "3D 뷰");
  Node& eyeClose = b.Btn(main, "Button 3DeyeClose", At({0, 0}, {240, 24}, {200, 80}, {0, 0}), mn, "ViewChange", 1,
                         "Top View", "탑 뷰", content::kMenuGrey);
  (void)eyeClose;

  // Every panel takes the same place: the whole width under the top row, centred on the screen.
  const ui::RectSpec panelRect = At({0.5f, 0.5f}, {0, -42}, {1180, 580});
  auto closeButton = [&](Node& panel, const std::string& op) {
    b.Btn(panel, "Button Close", At({1, 1}, {-16, -16}, {88, 88}, {1, 1}), mn, op, 0, "X", "", content::kMenuGrey, 40);
  };
  auto header = [&](Node& panel, const std::string& en, const std::string& ko) {
    b.Txt(panel, "Header", At({0.5f, 1}, {0, -50}, {760, 64}), en, ko, 44, TextAnchor::MiddleCenter, content::kMenuAccent)
        .minFontSize = 28;
  };

  // The option panel: three volume rows, the two effect switches, four lines of statistics.
  Node& option = b.Panel(canvas, "2_Option", At({0.5f, 0.5f}, {0, -42}, {940, 580}));
  m.optionMenuHolder = &option;
  Option& opt = option.Add<Option>();
  opt.statKeys = {keys::kPrestigeLevel, keys::kRequestPlayCount, keys::kKillTotal, keys::kPlayTimeTotal};
  header(option, "Options", "설정");
  const char* sliderEn[3] = {"Master", "Music", "Effects"};
  const char* sliderKo[3] = {"전체", "음악", "효과음"};
  const char* sliderOp[3] = {"SetMasterVolume", "SetMusicVolume", "SetSfxVolume"};
  for (int i = 0; i < 3; ++i) {
    const float y = 150.f - 68.f * i;
    b.Txt(option, std::string("Label ") + sliderEn[i], At({0.5f, 0.5f}, {-320, y}, {200, 50}), sliderEn[i], sliderKo[i], 30,
          TextAnchor::MiddleLeft);
    m.volumeSliders[i] = MakeSlider(b, option, std::string("Slider ") + sliderEn[i], {90, y}, mn, sliderOp[i]).Get<Slider>();
  }
  // Each switch right of its own label, the two pairs side by side.
  b.Txt(option, "Label Vibration", At({0.5f, 0.5f}, {-320, -60}, {200, 50}), "Vibration", "진동", 30, TextAnchor::MiddleLeft)
      .minFontSize = 20;
  opt.toggles[0] = &MakeSwitch(b, option, "Toggle Viration", {-130, -60}, &option);
  b.Txt(option, "Label Shake", At({0.5f, 0.5f}, {100, -60}, {200, 50}), "Shake", "흔들림", 30, TextAnchor::MiddleLeft)
      .minFontSize = 20;
  opt.toggles[1] = &MakeSwitch(b, option, "Toggle Shake", {290, -60}, &option);
  for (int i = 0; i < 4; ++i) {
    Text& stat = b.Txt(option, "Stat " + std::to_string(i), At({0.5f, 0.5f}, {-140, -128.f - 36.f * i}, {560, 34}), "", "",
                       24, TextAnchor::MiddleLeft);
    stat.minFontSize = 16;
    opt.optionsTexts[i] = &stat;
  }
  // The picture's quality, right of the statistics.
  b.Txt(option, "Label Quality", At({0.5f, 0.5f}, {330, -150}, {200, 40}), "Quality", "화질", 30);
  QualityChoice& quality = option.Add<QualityChoice>();
  Node& qualityBtn = b.Btn(option, "Button Quality", At({0.5f, 0.5f}, {330, -210}, {200, 80}), &option, "CycleQuality",
                           0, "", "", content::kMenuGrey);
  quality.label = &b.Txt(qualityBtn, "Text", MenuUi::Full(), "Medium", "", 30, TextAnchor::MiddleCenter, {0.1f, 0.1f, 0.1f, 1});
  closeButton(option, "CloseMenu");
  option.Hide();

  // The stage panel: four stage tabs, fourteen level buttons, the hint and play. The two markers
  // are drawn behind what they mark, as a frame around it.
  Node& play = b.Panel(canvas, "3_Main_Play", panelRect);
  m.stageSelect = &play;
  Node& stageMarker = MakeRect(scene, play, "StageGuidLine", At({0.5f, 1}, {0, -70}, {236, 96}));
  b.Img(stageMarker, art::kRoundSmall, content::kMenuAccent);
  Node& levelMarker = MakeRect(scene, play, "LevelGuidLine", At({0.5f, 0.5f}, {0, 0}, {130, 130}));
  b.Img(levelMarker, art::kRoundSmall, content::kMenuAccent);
  for (int i = 1; i <= 4; ++i)
    b.Btn(play, "Button Stage" + std::to_string(i), At({0.5f, 1}, {-420.f + 240.f * (i - 1), -70}, {220, 80}), &play,
          "SelectStage", i, "Stage " + std::to_string(i), "스테이지 " + std::to_string(i), content::kMenuGrey);
  Node& levels = MakeRect(scene, play, "Levels", At({0.5f, 0.5f}, {0, 38}, {1000, 250}));
  for (int i = 0; i < 14; ++i) {
    const int col = i % 7, row = i / 7;
    Node& lb = MakeRect(scene, levels, "Button Lv" + std::to_string(i),
                        At({0.5f, 0.5f}, {-420.f + 140.f * col, 62.f - 124.f * row}, {112, 112}));
    b.Img(lb, art::kRoundSmall, Vec4(1), true);
    lb.Add<Button>().Bind(&play, "SelectStageLevel", i + 1);
    Text& number = b.Txt(lb, "Text", MenuUi::Full(), std::to_string(i + 1), "", 40);
    number.color = {0.1f, 0.1f, 0.1f, 1};
    number.shadow = false;
    Node& lock = MakeRect(scene, lb, "Lock", At({1, 0}, {-6, 6}, {34, 34}, {1, 0}));
    b.Img(lock, art::kIconLock);
    lock.Hide();
  }
  Node& guid = MakeRect(scene, play, "GuidText", At({0.5f, 0}, {0, 172}, {800, 46}));
  b.Txt(guid, "Text", MenuUi::Full(), "Pick a level.", "레벨을 선택하세요.", 30);
  Node& playBtn = b.Btn(play, "Button Start", At({0.5f, 0}, {0, 24}, {320, 96}, {0.5f, 0}), mn, "Play", 0, "Play", "시작",
                        Vec4(1), 40);
  closeButton(play, "CloseMenu");
  StageManager& sm = play.Add<StageManager>();
  sm.tempText = {keys::kStageProgressPrefix};
  sm.playButton = &playBtn;
  // Play reads as off (grey) until a level is picked; locked levels are dark tiles with a lock.
  sm.playButtonSprites = {art::kRound, art::kRoundOff};
  sm.levelButtonSprites = {art::kRoundSmall, art::kRoundSmallOff};
  sm.guidText = &guid;
  sm.stageGuidLine = &stageMarker;
  sm.levelGuidLine = &levelMarker;
  play.Hide();

  // The request board and the shop: panels the progression folder fills.
  Node& board = b.Panel(canvas, "4_QuestBoard", panelRect);
  m.questBoard = &board;
  header(board, "Request Board", "의뢰 게시판");
  b.Btn(board, "Button Refresh", At({0, 0}, {24, 24}, {320, 88}, {0, 0}), mn, "GUse", 0, "New requests (-2 gold)",
        "새 의뢰 (-2 골드)", content::kMenuGrey, 26);
  b.Btn(board, "Button Start", At({0.5f, 0}, {0, 20}, {320, 96}, {0.5f, 0}), mn, "Play", 2, "Play", "시작", content::kMenuAccent, 40);
  closeButton(board, "CloseMenu");
  board.Hide();
  // The shop keeps the panel's whole width; its 3D preview shows through a window in the middle.
  Node& shop = b.Panel(canvas, "5_Shop", At({0.5f, 0.5f}, {0, -42}, {1240, 600}));
  m.shop = &shop;
  header(shop, "Shop", "상점");
  closeButton(shop, "CloseMenu");
  shop.Hide();

  // Information.
  Node& info = b.Panel(canvas, "6_Information", At({0.5f, 0.5f}, {0, -42}, {1040, 520}));
  m.information = &info;
  header(info, "Information", "정보");
  b.Txt(info, "Text", At({0.5f, 0.5f}, {0, -20}, {940, 330}),
        "Clear the warehouses of zombies.\nStages open one level after another; requests pay coins;\n"
        "survival lasts as long as you do.\nMove with the left pad, aim and fire with the right one.",
        "창고의 좀비를 청소하세요.\n스테이지는 한 레벨씩 열리고, 의뢰는 코인을 줍니다.\n"
        "서바이벌은 버티는 만큼 계속됩니다.\n왼쪽 패드로 이동하고, 오른쪽 패드로 조준하고 쏘세요.",
        28)
      .minFontSize = 18;
  closeButton(info, "CloseMenu");
  info.Hide();

  // The money windows.
  const ui::RectSpec moneyRect = At({0.5f, 0.5f}, {0, -42}, {1000, 500});
  Node& goldWin = b.Panel(canvas, "GoldWin", moneyRect);
  header(goldWin, "Gold", "골드");
  DonManager& dm = managerNode.Add<DonManager>();
  dm.menu = &m;
  // The gold packages come from the product table (content::AddMenuServices, a later step).
  closeButton(goldWin, "CloseWin");
  goldWin.Hide();
  Node& coinWin = b.Panel(canvas, "CoinWin", moneyRect);
  header(coinWin, "Coins", "코인");
  for (int i = 0; i < 4; ++i) {
    const auto& p = content::kCoinPackages[i];
    Node& pk = b.Btn(coinWin, "Button Coin" + std::to_string(i + 1), At({0.5f, 0.5f}, {-345.f + 230.f * i, -40}, {210, 250}),
                     mn, "DonC", i + 1, "", "", content::kMenuGrey);
    b.Img(MakeRect(scene, pk, "Icon", At({0.5f, 1}, {0, -56}, {80, 80})), art::kIconCoin);
    Text& coins = b.Txt(pk, "Coins", At({0.5f, 0.5f}, {0, -14}, {190, 46}), FormatThousands(p.coins), "", 34);
    coins.color = {0.1f, 0.1f, 0.1f, 1};
    coins.shadow = false;
    coins.minFontSize = 20;
    Text& label = b.Txt(pk, "Label", At({0.5f, 0}, {0, 40}, {190, 40}), std::to_string(p.goldPrice) + " Gold",
                        std::to_string(p.goldPrice) + " 골드", 28);
    label.color = {0.4f, 0.25f, 0, 1};
    label.shadow = false;
    label.minFontSize = 18;
    // The price as the wallet reads it: an amount and the gold balance's key.
    Text& price = b.Txt(pk, "Price", MenuUi::Full(), std::to_string(p.goldPrice) + " " + keys::kGoldBalance, "", 10);
    price.node().Hide();
    dm.donDatas.push_back({i == 0 ? keys::kGoldBalance : "", &price, &coins, art::kIconCoin});
  }
  closeButton(coinWin, "CloseWin");
  coinWin.Hide();
  m.donWin = {&goldWin, &coinWin};
  donWin.goldWin = &goldWin;
  donWin.coinWin = &coinWin;

  // The message window and its five faces: the message, a highlighted line, the face's buttons.
  Node& msg = b.Panel(canvas, "MessageWin", At({0.5f, 0.5f}, {0, -20}, {880, 430}));
  m.messageWin = &msg;
  MessageWin& mw = msg.Add<MessageWin>();
  mw.textInfo = &b.Txt(msg, "Info", At({0.5f, 1}, {0, -30}, {800, 170}, {0.5f, 1}), "", "", 32);
  mw.textInfo->minFontSize = 18;
  mw.textItemInfo = &b.Txt(msg, "Item", At({0.5f, 0.5f}, {0, -30}, {800, 64}), "", "", 30, TextAnchor::MiddleCenter,
                           content::kMenuAccent);
  mw.textItemInfo->minFontSize = 18;
  Node* w = &msg;
  auto face = [&](int i) -> Node& {
    Node& f = MakeFill(scene, msg, "Face" + std::to_string(i));
    mw.msgWindows[i] = &f;
    f.Hide();
    return f;
  };
  const ui::RectSpec left = At({0.5f, 0}, {-170, 30}, {300, 90}, {0.5f, 0}), right = At({0.5f, 0}, {170, 30}, {300, 90}, {0.5f, 0});
  Node& f0 = face(0);
  b.Btn(f0, "Button OK", At({0.5f, 0}, {0, 30}, {300, 90}, {0.5f, 0}), w, "CloseWin", 0, "OK", "확인");
  Node& f1 = face(1);
  b.Btn(f1, "Button OKAds", left, w, "AdsActive", 0, "Watch", "광고 보기");
  b.Btn(f1, "Button Cancel", right, w, "CloseWin", 0, "Cancel", "취소", content::kMenuGrey);
  Node& f2 = face(2);
  b.Btn(f2, "Button Yes", left, w, "Prestige", 1, "Yes", "예");
  b.Btn(f2, "Button No", right, w, "CloseWin", 0, "No", "아니오", content::kMenuGrey);
  Node& f3 = face(3);
  b.Btn(f3, "Button Ads", At({0.5f, 0}, {-270, 30}, {250, 90}, {0.5f, 0}), w, "AdsActive", 1, "Watch", "광고 보기");
  b.Btn(f3, "Button Gold", At({0.5f, 0}, {0, 30}, {250, 90}, {0.5f, 0}), w, "ChargeKey", 1, "2 Gold", "2 골드");
  b.Btn(f3, "Button Cancel", At({0.5f, 0}, {270, 30}, {250, 90}, {0.5f, 0}), w, "CloseWin", 0, "Cancel", "취소",
        content::kMenuGrey);
  Node& f4 = face(4);
  b.Btn(f4, "Button Yes", left, w, "SurvivalPlay", 1, "Play", "시작");
  b.Btn(f4, "Button No", right, w, "CloseWin", 0, "Cancel", "취소", content::kMenuGrey);
  msg.Hide();

  // The quit confirmation.
  Node& quit = b.Panel(canvas, "QuitWin", At({0.5f, 0.5f}, {0, 0}, {720, 300}));
  m.quitWin = &quit;
  b.Txt(quit, "Text", At({0.5f, 1}, {0, -90}, {640, 80}), "Quit the game?", "게임을 종료할까요?", 38).minFontSize = 24;
  b.Btn(quit, "Button Yes", At({0.5f, 0}, {-160, 30}, {280, 90}, {0.5f, 0}), mn, "Quit", 1, "Quit", "종료");
  b.Btn(quit, "Button No", At({0.5f, 0}, {160, 30}, {280, 90}, {0.5f, 0}), mn, "Quit", 2, "Cancel", "취소", content::kMenuGrey);
  quit.Hide();

  // The notice: a banner just under the top row, above everything but the fade. Its text shrinks
  // until the longest (three-line) messages fit the banner.
  Node& notice = MakeRect(scene, canvas, "Notice", At({0.5f, 1}, {0, -88}, {780, 140}, {0.5f, 1}));
  b.Img(notice, art::kRound, {0.16f, 0.17f, 0.2f, 1}, true);
  Notice& n = notice.Add<Notice>();
  n.noticeText = &b.Txt(notice, "Text", At({0.5f, 0.5f}, {56, 0}, {620, 124}), "", "", 40);
  n.noticeText->minFontSize = 20;
  Node& picFrame = MakeRect(scene, notice, "Image", At({0, 0.5f}, {20, 0}, {96, 96}, {0, 0.5f}));
  b.Img(MakeRect(scene, picFrame, "Image_ItemGet", MenuUi::Full()), art::kIconGold).preserveAspect = true;
  n.itemImage = &picFrame;
  n.spriteImage = {"", art::kIconGold, art::kIconCoin};
  n.item3D = &item3D;
  auto& closing = notice.Add<UiAnimator>();
  UiClip shut;
  shut.name = "close";
  shut.scale = {{0, {1, 1}}, {0.2f, {1.1f, 0}}};
  shut.alpha = {{0, 1}, {0.2f, 0}};
  closing.AddClip(shut);
  closing.restOnShow = true;
  notice.Hide();
  m.notice = &notice;

  // The fade to the Game scene, over everything.
  Node& fade = MakeFill(scene, canvas, "FadePlan");
  m.fadePlan = &b.Img(fade, "", {0, 0, 0, 0}, true);
  fade.Hide();
  // The request cards, the shop, the prestige panel and badge and the rewards on the manager come
  // from progression::FillProgressionPanels(scene), run right after this builder.
}

}  // namespace ds
