// The Game scene's interface under "Canvas". Laid out on the 1280×720 reference with corner
// anchors, so a wider phone (19.5:9) spreads the corners apart and nothing overlaps; every control
// is at least 80 units (80 px at 1280×720, 120 px on a 1080-line phone).
#include "content/scenes/Scenes.h"
#include "content/scenes/game/GameHudNodes.h"
#include "content/ui/UiArt.h"
#include "feedback/Notice.h"
#include "hud/GameUI.h"
#include "hud/ItemBoxPanel.h"
#include "hud/LevelEnd.h"
#include "hud/PadFrame.h"
#include "hud/PauseMessageFace.h"
#include "hud/PauseWindow.h"
#include "persistence/StoredKeys.h"
#include "platform/core/Scene.h"
#include "platform/device/Language.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiAnimator.h"

namespace ds {
namespace {

using ui::At;
using ui::MakeFill;
using ui::MakeRect;

constexpr Vec4 kPanel{0.08f, 0.09f, 0.11f, 0.82f};   // the play chips over the warehouse
constexpr Vec4 kDialog{0.1f, 0.11f, 0.13f, 1};       // windows and end-screen panels: opaque
constexpr Vec4 kAccent{0.95f, 0.78f, 0.25f, 1};
constexpr Vec4 kWhiteText{1, 1, 1, 1};

struct Builder {
  Scene& s;
  bool kor = Language::korState();

  const char* L(const char* en, const char* ko) const { return kor ? ko : en; }

  Image& Img(Node& n, const std::string& sprite = "", Vec4 color = Vec4(1), bool target = false) {
    Image& i = n.Add<Image>();
    i.sprite = sprite;
    i.color = color;
    i.raycastTarget = target;
    if (sprite == art::kRound || sprite == art::kRoundSmall || sprite == art::kBand) i.type = Image::Type::Sliced;
    return i;
  }
  Text& Txt(Node& parent, const std::string& name, const ui::RectSpec& rect, const std::string& text, int size,
            TextAnchor align = TextAnchor::MiddleCenter, Vec4 color = kWhiteText) {
    Node& n = MakeRect(s, parent, name, rect);
    Text& t = n.Add<Text>();
    t.text = text;
    t.fontSize = size;
    t.alignment = align;
    t.color = color;
    t.shadow = true;
    return t;
  }
  Node& ButtonNode(Node& parent, const std::string& name, const ui::RectSpec& rect, Node* target,
                   const std::string& op, int mode, const std::string& label, Vec4 color = kAccent) {
    Node& n = MakeRect(s, parent, name, rect);
    Img(n, art::kRound, color, true);
    n.Add<Button>().Bind(target, op, mode);
    if (!label.empty()) {
      Text& t = Txt(n, "Text", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-16, -8}}, label, 30);
      t.color = {0.1f, 0.1f, 0.1f, 1};
      t.shadow = false;
      t.minFontSize = 18;
      t.wrap = false;
    }
    return n;
  }
  Node& IconButton(Node& parent, const std::string& name, const ui::RectSpec& rect, const char* icon) {
    Node& n = MakeRect(s, parent, name, rect);
    Img(n, art::kCircle, {0.1f, 0.1f, 0.12f, 0.6f}, true);
    n.Add<Button>();
    Node& i = MakeRect(s, n, "Icon", At({0.5f, 0.5f}, {0, 0}, rect.size * 0.62f));
    Img(i, icon);
    return n;
  }
};

}  // namespace

void BuildGameHud(Scene& scene) {
  art::RegisterUiArt();
  Builder b{scene};
  Node& canvas = ui::MakeCanvas(scene, "Canvas");
  // The level interface and, on the same node (the buttons' messages reach them there), the pause
  // window, the level end and the item box.
  GameUI& gui = canvas.Add<GameUI>();
  PauseWindow& pauseWindow = canvas.Add<PauseWindow>();
  LevelEnd& levelEnd = canvas.Add<LevelEnd>();
  ItemBoxPanel& itemBox = canvas.Add<ItemBoxPanel>();
  pauseWindow.hud = &gui;
  levelEnd.hud = &gui;
  levelEnd.itemBox = &itemBox;
  itemBox.hud = &gui;
  GameHudNodes& hudNodes = scene.Ext<GameHudNodes>();
  gui.TempText = {
      "c:",                         // 0 coin code prefix
      b.L("Coin  + ", "코인  + "),  // 1 label before the coins earned
      "g:",                         // 2 gold code prefix
      keys::kPrestigeLevel,         // 3
      "",                           // 4 (not used)
      keys::kStageProgressPrefix,   // 5 + stage number
      keys::kRequestRecordPrefix,   // 6 + request number
      keys::kRequestPlayCount,      // 7
      keys::kScoreTotal,            // 8
      keys::kPlayTimeTotal,         // 9
      keys::kGrenadeStock,          // 10
      keys::kMedicalKitStock,       // 11
      keys::kMagazineStock,         // 12
      keys::kAttackBonusPoints,     // 13
  };

  // Zombies' health bars live here, under everything else; one for every zombie, shown only once
  // it is hit, so the hidden ones are left out of the layout.
  MakeFill(scene, canvas, "HPHold").Get<RectLayout>()->hiddenChildrenWait = true;

  Node& damage = MakeFill(scene, canvas, "DamageEffect");
  gui.DamageEffects.push_back(&b.Img(damage, art::kVignette, {1, 1, 1, 0}));

  // The two pads: the move pad bottom-left, the aim pad bottom-right, on the squares where the pad
  // controller takes their touches. Hidden pads take no touches.
  Node& pads = MakeFill(scene, canvas, "Pads");
  auto pad = [&](const char* name, bool right) -> Node& {
    Node& p = MakeRect(scene, pads, name, At({right ? 1.f : 0.f, 0}, {0, 0}, {302, 302}, {right ? 1.f : 0.f, 0}));
    b.Img(p, art::kPadRing, Vec4(1), true);
    p.Add<PointerTarget>();
    p.Add<PadFrame>().rightSide = right;
    p.Get<PadFrame>()->Place();
    Node& knob = MakeRect(scene, p, "Knob", At({0.5f, 0.5f}, {0, 0}, {120, 120}));
    b.Img(knob, art::kPadKnob);
    hudNodes.knobs[right ? 1 : 0] = &knob;
    return p;
  };
  gui.Joystic[0] = hudNodes.pads[0] = &pad("Move", false);
  gui.Joystic[1] = hudNodes.pads[1] = &pad("Aim", true);

  // Health, top-left; it shakes when hurt.
  Node& health = MakeRect(scene, canvas, "HealthBar", At({0, 1}, {24, -24}, {380, 64}, {0, 1}));
  b.Img(health, art::kRound, kPanel);
  Node& heart = MakeRect(scene, health, "Icon", At({0, 0.5f}, {10, 0}, {48, 48}, {0, 0.5f}));
  b.Img(heart, art::kIconHeart);
  Node& barBack = MakeRect(scene, health, "BarBack", At({0, 0.5f}, {68, 0}, {296, 30}, {0, 0.5f}));
  b.Img(barBack, art::kRoundSmall, {0.25f, 0.05f, 0.05f, 0.9f});
  Node& bar = MakeRect(scene, health, "Bar", At({0, 0.5f}, {68, 0}, {296, 30}, {0, 0.5f}));
  b.Img(bar, art::kRoundSmall, {0.85f, 0.15f, 0.15f, 1});
  b.Txt(health, "PlayerEng_Text", At({0, 0.5f}, {216, 0}, {296, 44}), "100", 28);
  gui.healthObj = &health;
  gui.healthBar = &bar;

  // The pet's energy, under the health.
  Node& pet = MakeRect(scene, canvas, "RoboEnergy", At({0, 1}, {24, -98}, {200, 48}, {0, 1}));
  b.Img(pet, art::kRound, kPanel);
  b.Img(MakeRect(scene, pet, "Icon", At({0, 0.5f}, {8, 0}, {40, 40}, {0, 0.5f})), art::kIconPet);
  b.Txt(pet, "Text", At({0, 0.5f}, {122, 0}, {140, 40}), "", 24, TextAnchor::MiddleLeft);

  // Score and clock, top-centre.
  // Survival shows only the clock, in the middle; other modes show the score with the clock beside it.
  gui.scoreUI = &b.Txt(canvas, "Score", At({0.5f, 1}, {-90, -58}, {280, 56}), "Score : 0", 36);
  gui.scoreUI->minFontSize = 22;
  gui.scoreUI->wrap = false;
  gui.survivalTimeText[0] = &b.Txt(canvas, "SurvivalTime", At({0.5f, 1}, {0, -58}, {170, 48}), "00:00:00", 32);
  // Only its horizontal place is used: the clock moves there outside survival.
  gui.survivalTimeText[2] = &b.Txt(canvas, "TimeSlot", At({0.5f, 1}, {140, -58}, {170, 48}), "", 32);

  // The gun, top-right, left of the pause button.
  Node& gun = MakeRect(scene, canvas, "GunState", At({1, 1}, {-124, -24}, {220, 72}, {1, 1}));
  b.Img(gun, art::kRound, kPanel);
  b.Txt(gun, "Ammo", At({1, 0.5f}, {-20, 0}, {150, 56}, {1, 0.5f}), "0", 40, TextAnchor::MiddleRight, kAccent);
  b.Img(MakeRect(scene, gun, "Icon", At({0, 0.5f}, {20, 0}, {28, 56}, {0, 0.5f})), art::kIconBullet);
  Node& reload = MakeRect(scene, gun, "Reload", At({0.5f, 0}, {0, -8}, {220, 44}, {0.5f, 1}));
  b.Img(reload, art::kRound, {0.75f, 0.15f, 0.1f, 0.9f});
  b.Txt(reload, "Text", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, b.L("RELOAD", "재장전"), 26);
  reload.Hide();

  // The magazine badge, under the pet's energy.
  Node& mag = MakeRect(scene, canvas, "MagazineX2", At({0, 1}, {24, -156}, {120, 52}, {0, 1}));
  b.Img(mag, art::kRound, kPanel);
  b.Img(MakeRect(scene, mag, "Icon", At({0, 0.5f}, {8, 0}, {44, 44}, {0, 0.5f})), art::kIconMagazine);
  b.Txt(mag, "Text", At({1, 0.5f}, {-12, 0}, {60, 44}, {1, 0.5f}), "0", 28, TextAnchor::MiddleRight);

  Node& pause = b.IconButton(canvas, "Button Pause", At({1, 1}, {-24, -24}, {88, 88}, {1, 1}), art::kIconPause);
  pause.Get<Button>()->Bind(&canvas, "GamePause", 0);

  // Grenade and medical kit beside the aim pad (placed by PadSideButton); a press goes to the soldier's "Grenade" and
  // "Medical" (found when pressed: the soldier is built after the HUD).
  auto toSoldier = [&scene](const char* op) {
    return [&scene, op](int) {
      if (Node* p = scene.FindTagged("Player")) p->Send(op);
    };
  };
  Node& grenade = b.IconButton(canvas, "GrenadeButton", At({0, 0}, {0, 0}, {104, 104}), art::kIconGrenade);
  grenade.Add<PadSideButton>().slot = 1;
  grenade.Get<PadSideButton>()->Place();
  grenade.Get<Button>()->onClick = toSoldier("Grenade");
  b.Txt(grenade, "Count", At({1, 0}, {0, 0}, {48, 36}, {1, 0}), "0", 28, TextAnchor::MiddleRight, kAccent);
  // Hidden until the soldier's start-up finds grenades or kits in stock.
  grenade.Hide();
  hudNodes.grenadeButton = &grenade;
  Node& medical = b.IconButton(canvas, "MedicalButton", At({0, 0}, {0, 0}, {104, 104}), art::kIconMedical);
  medical.Add<PadSideButton>().Place();
  medical.Get<Button>()->onClick = toSoldier("Medical");
  b.Txt(medical, "Count", At({1, 0}, {0, 0}, {48, 36}, {1, 0}), "0", 28, TextAnchor::MiddleRight, kAccent);
  medical.Hide();
  hudNodes.medicalButton = &medical;

  // The wave banner slides down into a window under the top row, which clips it while it rests.
  Node& bannerWindow = MakeRect(scene, canvas, "BannerWindow", At({0.5f, 1}, {0, -100}, {700, 140}, {0.5f, 1}));
  bannerWindow.Add<RectMask>();
  Node& banner = MakeRect(scene, bannerWindow, "NewWaveBanner", {{0.5f, 1}, {0.5f, 1}, {0.5f, -1.2f}, {0, -120}, {680, 100}});
  b.Img(banner, art::kBand, Vec4(1));
  gui.newWaveBanner = &banner;
  gui.newWaveTitle = &b.Txt(banner, "Title", At({0.5f, 1}, {0, -32}, {660, 50}), "", 34, TextAnchor::MiddleCenter, kAccent);
  gui.newWaveEnemyCount = &b.Txt(banner, "Count", At({0.5f, 0}, {0, 28}, {660, 40}), "", 28);

  // The fade plane: over the HUD, under the end screen.
  Node& fade = MakeFill(scene, canvas, "FadePlan");
  gui.fadePlan = &b.Img(fade, "", {0, 0, 0, 1}, true);

  // The end screen.
  Node& over = MakeRect(scene, canvas, "GameOverUI", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  Node& wheel = MakeRect(scene, over, "WheelEffect", At({0.5f, 0.5f}, {0, 170}, {560, 560}));
  b.Img(wheel, art::kBurst);
  auto& pulse = wheel.Add<UiAnimator>();
  UiClip beat;
  beat.name = "pulse";
  beat.loop = true;
  beat.length = 6.4f;
  beat.scale = {{0, {0.9f, 0.9f}}, {0.8f, {1.1f, 1.1f}}, {1.6f, {0.9f, 0.9f}}, {2.4f, {1.1f, 1.1f}},
                {3.2f, {0.9f, 0.9f}}, {4.0f, {1.1f, 1.1f}}, {4.8f, {0.9f, 0.9f}}, {5.6f, {1.1f, 1.1f}},
                {6.4f, {0.9f, 0.9f}}};
  beat.rotation = {{0, 0}, {6.4f, 60}};  // the rays repeat every 30 degrees
  pulse.AddClip(beat);
  pulse.playOnShow = true;
  wheel.Hide();
  levelEnd.wheelEffect = &wheel;
  Node& title = MakeRect(scene, over, "Title", At({0.5f, 0.5f}, {0, 170}, {640, 144}));
  levelEnd.gameTitle = &b.Img(title, art::kTitleStageClear);
  levelEnd.gameTitleSprite = {art::kTitleStageClear, art::kTitleGameOver, art::kTitleRequestClear, art::kTitleRequestFailed};
  Node& results = MakeRect(scene, over, "Results", At({0.5f, 0.5f}, {0, 0}, {620, 170}));
  b.Img(results, art::kRound, kDialog);
  levelEnd.gameOverScoreUI = &b.Txt(results, "Score", At({0.5f, 1}, {0, -36}, {580, 52}), "", 38);
  levelEnd.gameGetCoins = &b.Txt(results, "Coins", At({0.5f, 0.5f}, {0, -6}, {580, 44}), "", 32, TextAnchor::MiddleCenter, kAccent);
  gui.survivalTimeText[1] =
      &b.Txt(results, "SurvivalTime", At({0.5f, 0}, {0, 34}, {580, 44}), "Survival Time  ", 30);
  b.ButtonNode(over, "Button Retry", At({0.5f, 0.5f}, {-160, -170}, {280, 96}), &canvas, "StartNewGame", 0,
               b.L("Retry", "다시 하기"));
  b.ButtonNode(over, "Button Menu", At({0.5f, 0.5f}, {160, -170}, {280, 96}), &canvas, "ReturnToMainmenu", 0,
               b.L("Menu", "메뉴"), {0.85f, 0.85f, 0.85f, 1});
  over.Hide();
  levelEnd.gameOverUI = &over;

  // The hidden item box: one window over the dimmed end screen. The shared message window shows
  // its prompt at the window's top; the reward notice comes under the prompt.
  Node& box = MakeFill(scene, canvas, "ItemBox");
  b.Img(box, "", {0, 0, 0, 0.8f}, true);
  Node& boxPanel = MakeRect(scene, box, "Panel", At({0.5f, 0.5f}, {0, 0}, {820, 580}));
  b.Img(boxPanel, art::kRound, kDialog);
  Node& boxes = MakeRect(scene, box, "Boxes", At({0.5f, 0.5f}, {0, -10}, {560, 190}));
  for (int i = 1; i <= 2; ++i) {
    Node& bx = MakeRect(scene, boxes, "Box " + std::to_string(i), At({0.5f, 0.5f}, {i == 1 ? -140.f : 140.f, 0}, {180, 180}));
    b.Img(bx, art::kIconBox, Vec4(1), true);
    bx.Add<Button>().Bind(&canvas, "ItemBox", i);
  }
  Node& again = MakeRect(scene, box, "Again", At({0.5f, 0.5f}, {0, -50}, {420, 110}));
  Node& video = b.ButtonNode(again, "Button Video", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, &canvas,
                             "StartRewardAd", 0, "");
  b.Img(MakeRect(scene, video, "Icon", At({0, 0.5f}, {20, 0}, {72, 72}, {0, 0.5f})), art::kIconVideo);
  Text& vt = b.Txt(video, "Text", At({0, 0.5f}, {104, 0}, {296, 60}, {0, 0.5f}), b.L("Watch a video", "광고 보고 열기"), 30);
  vt.color = {0.1f, 0.1f, 0.1f, 1};
  vt.shadow = false;
  vt.minFontSize = 18;
  vt.wrap = false;
  again.Hide();
  b.ButtonNode(box, "Button Close", At({0.5f, 0.5f}, {0, -215}, {240, 88}), &canvas, "ItemBox", 4, b.L("Close", "닫기"),
               {0.85f, 0.85f, 0.85f, 1});
  box.Hide();

  Node& notice = MakeRect(scene, canvas, "ItemNotice", At({0.5f, 0.5f}, {0, 70}, {660, 110}));
  b.Img(notice, art::kRound, {0.16f, 0.17f, 0.2f, 1}, true);
  Notice& n = notice.Add<Notice>();
  n.noticeText = &b.Txt(notice, "Text", At({0.5f, 0.5f}, {50, 0}, {520, 96}), "", 40);
  n.noticeText->minFontSize = 20;
  Node& picFrame = MakeRect(scene, notice, "Image", At({0, 0.5f}, {20, 0}, {84, 84}, {0, 0.5f}));
  Node& pic = MakeRect(scene, picFrame, "Image_ItemGet", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  b.Img(pic, art::kIconBox).preserveAspect = true;
  n.itemImage = &picFrame;
  n.spriteImage = {"", art::kIconBox, art::kIconBox};
  auto& closing = notice.Add<UiAnimator>();
  UiClip shut;
  shut.name = "close";
  shut.scale = {{0, {1, 1}}, {0.2f, {1.1f, 0}}};
  shut.alpha = {{0, 1}, {0.2f, 0}};
  closing.AddClip(shut);
  closing.restOnShow = true;  // the next notice opens at full size
  notice.Hide();
  itemBox.itemBoxUI = {&box, &boxes, &again, &notice};
  itemBox.itemBoxGetItem = {art::kIconNone, art::kIconCoin, art::kIconGold, art::kIconGrenade, art::kIconMagazine,
                        art::kIconMedical};

  // The pause window: a dimmed screen and one window with the message on top and its two buttons.
  Node& pauseUI = MakeFill(scene, canvas, "PauseUI");
  b.Img(pauseUI, "", {0, 0, 0, 0.6f}, true);
  Node& pausePanel = MakeRect(scene, pauseUI, "Panel", At({0.5f, 0.5f}, {0, 105}, {820, 370}));
  b.Img(pausePanel, art::kRound, kDialog);
  b.ButtonNode(pauseUI, "Button Resume", At({0.5f, 0.5f}, {-160, 0}, {280, 96}), &canvas, "GamePause", 2,
               b.L("Resume", "계속하기"));
  b.ButtonNode(pauseUI, "Button Quit", At({0.5f, 0.5f}, {160, 0}, {280, 96}), &canvas, "GamePause", 1,
               b.L("Quit", "그만하기"), {0.85f, 0.85f, 0.85f, 1});
  pauseUI.Hide();
  pauseWindow.pauseUI = &pauseUI;

  // The message face shared by the pause window and the item box: a title line and a line under it.
  Node& msg = MakeRect(scene, canvas, "MessageWin", At({0.5f, 0.5f}, {0, 195}, {760, 130}));
  b.Img(msg, art::kRound, kDialog);
  PauseMessageFace& face = msg.Add<PauseMessageFace>();
  face.textInfo = &b.Txt(msg, "Info", At({0.5f, 1}, {0, -10}, {720, 58}, {0.5f, 1}), "", 40, TextAnchor::MiddleCenter, kAccent);
  face.textInfo->minFontSize = 22;
  face.textItemInfo = &b.Txt(msg, "Item", At({0.5f, 0}, {0, 10}, {720, 50}, {0.5f, 0}), "", 30);
  face.textItemInfo->minFontSize = 18;
  face.hosts = {&pauseUI, &box};
  msg.Hide();
  pauseWindow.pauseMessage = &face;
  itemBox.pauseMessage = &face;
}

}  // namespace ds
