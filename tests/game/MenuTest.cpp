// The program's own Menu scene, pressed as a player presses it: the mouse on what is shown,
// Escape and Enter on the keyboard.
#include <chrono>

#include "GameFixture.h"
#include "menu/CountChance.h"
#include "menu/MenuManager.h"
#include "persistence/HanConvCode.h"
#include "persistence/StoredKeys.h"
#include "persistence/CodecSettings.h"
#include "persistence/Utility.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "services/Products.h"
#include "state/FeedbackSwitches.h"
#include "state/MenuState.h"

namespace ds {
namespace {

struct Menu : test::GameTest {
  // A returning player with some coins and gold, keys as given, straight into the Menu scene.
  bool StartMenu(int coins = 5000, int gold = 20, int keysLeft = 7, std::vector<std::string> extra = {}) {
    WithProfile([&](PrefStore& p) {
      const auto& digits = CurrentCodecSettings().digits;
      p.SetString(keys::kFirstRunDone, Utility::EncDa("1"));
      p.SetString(keys::kCoinBalance, HanConvCode::Encode(digits, std::to_string(coins)));
      p.SetString(keys::kGoldBalance, HanConvCode::Encode(digits, std::to_string(gold)));
      p.SetInt(std::string(keys::kStageProgressPrefix) + "1", 1);
      p.SetInt(keys::kPlayerLevel, 1);
      p.SetInt(keys::kNextLevelExp, 20);
      p.SetInt(keys::kKeyCount, keysLeft);
      p.SetInt(keys::kKeyLastTime, 501100000);  // the clock's own time: no keys recharged
      p.SetInt(keys::kShopHelpSeen, 1);
      p.SetInt(keys::kVibrationOn, 1);  // as the first run left them
      p.SetInt(keys::kShakeOn, 1);
    });
    extra.insert(extra.begin(), {"--scene", "Menu"});
    if (!Start(extra)) return false;
    Frames(15);  // past the pocket load
    return SceneName() == "Menu";
  }
  MenuManager& menu() { return *MenuManager::instance; }
};

TEST_F(Menu, MainMenuPanelsOpenByMouseAndCloseByTheirButtonsAndByEscape) {
  ASSERT_TRUE(StartMenu());
  struct Panel {
    const char* button;
    const char* path;
    bool hidesDust;
  };
  const Panel panels[] = {{"Info", "Canvas/6_Information", true},     {"Options", "Canvas/2_Option", false},
                          {"Stage", "Canvas/3_Main_Play", true},      {"Requests", "Canvas/4_QuestBoard", true},
                          {"Shop", "Canvas/5_Shop", true},            {"Prestige", "Canvas/7_Prestige", false}};
  for (const Panel& p : panels) {
    ASSERT_TRUE(Press(p.button)) << p.button;
    EXPECT_TRUE(Shown(p.path)) << p.button;
    EXPECT_EQ(Shown("Dust"), !p.hidesDust) << p.button;
    ASSERT_TRUE(Press("X")) << p.button;  // the one close button shown
    EXPECT_FALSE(Shown(p.path)) << p.button;
    ASSERT_TRUE(Press(p.button)) << p.button;
    Key("Escape");
    EXPECT_FALSE(Shown(p.path)) << p.button << ": Escape closes it";
    EXPECT_FALSE(Shown("Canvas/QuitWin")) << p.button << ": and asks nothing more";
    Frames(35);  // past the back key's half-second repeat
  }
  EXPECT_TRUE(Shown("Dust"));

  // Quit: the confirmation, its Cancel, Escape twice (two quick taps both count), then Quit.
  ASSERT_TRUE(Press("Quit"));
  EXPECT_TRUE(Shown("Canvas/QuitWin"));
  ASSERT_TRUE(Press("Cancel"));
  EXPECT_FALSE(Shown("Canvas/QuitWin"));
  input->Key("Escape");
  input->Key("Escape");
  Frames(2);
  EXPECT_TRUE(Shown("Canvas/QuitWin"));
  Frames(2);
  EXPECT_FALSE(Shown("Canvas/QuitWin"));
  Frames(35);
  EXPECT_EQ(engine().ErrorCount(), 0);
  ASSERT_TRUE(Press("Quit"));
  ASSERT_TRUE(Press("Quit"));  // the confirmation's own Quit, drawn above the menu's
  EXPECT_TRUE(session->Over());
  EXPECT_GT(Prefs().GetInt(keys::kQuitStamp), 0);
}

TEST_F(Menu, OptionsSlidersAndSwitchesChangeWhatIsStoredAndTheViewButtonsTheViewMode) {
  ASSERT_TRUE(StartMenu());
  ASSERT_TRUE(Press("Options"));
  Frames(10);
  // A click on the middle of a slider sets it to half.
  for (const char* name : {"Master", "Music", "Effects"}) {
    ASSERT_TRUE(PressPath(std::string("Canvas/2_Option/Slider ") + name)) << name;
    EXPECT_NEAR(Path(std::string("Canvas/2_Option/Slider ") + name)->Get<Slider>()->value(), 0.5f, 0.02f) << name;
  }
  EXPECT_NEAR(Prefs().GetFloat(keys::kMasterVolume, 1), 0.5f, 0.02f);
  EXPECT_NEAR(Prefs().GetFloat(keys::kMusicVolume, 1), 0.5f, 0.02f);
  EXPECT_NEAR(Prefs().GetFloat(keys::kSfxVolume, 1), 0.5f, 0.02f);

  ASSERT_TRUE(PressPath("Canvas/2_Option/Toggle Viration"));
  EXPECT_EQ(Prefs().GetInt(keys::kVibrationOn, 1), 0);
  EXPECT_FALSE(FeedbackSwitches::vibrationState);
  EXPECT_TRUE(FeedbackSwitches::shakeState);
  ASSERT_TRUE(PressPath("Canvas/2_Option/Toggle Shake"));
  EXPECT_EQ(Prefs().GetInt(keys::kShakeOn, 1), 0);
  EXPECT_FALSE(FeedbackSwitches::shakeState);
  // The keys: arrows walk the focus (the top bar stays above the panels and reachable, so the
  // walk may start there) down the sliders to the vibration switch, on to the shake one, and
  // Enter presses what has it.
  Canvas* canvas = scene().Find<Canvas>();
  Node* const master = Path("Canvas/2_Option/Slider Master");
  for (int i = 0; i < 4 && canvas->focused() != master; ++i) Key("Down");
  EXPECT_EQ(canvas->focused(), master);
  // Down the sliders to the vibration switch, then on to the shake switch beside or below it.
  Node* const vibration = Path("Canvas/2_Option/Toggle Viration");
  Node* const shake = Path("Canvas/2_Option/Toggle Shake");
  for (int i = 0; i < 8 && canvas->focused() != shake; ++i) {
    Node* before = canvas->focused();
    Key(before == vibration ? "Right" : "Down");
    if (canvas->focused() == before) Key("Down");
  }
  EXPECT_EQ(canvas->focused(), shake);
  Key("Enter");
  EXPECT_TRUE(FeedbackSwitches::shakeState);
  EXPECT_EQ(Prefs().GetInt(keys::kShakeOn), 1);
  ASSERT_TRUE(Press("X"));

  ASSERT_EQ(MenuState::viewMode, 0);
  ASSERT_TRUE(Press("Top View"));
  EXPECT_EQ(MenuState::viewMode, 1);
  EXPECT_TRUE(Shown("Canvas/1_Main/Button 3DeyeOpen"));
  ASSERT_TRUE(Press("3D View"));
  EXPECT_EQ(MenuState::viewMode, 0);
  EXPECT_EQ(engine().ErrorCount(), 0);
}

TEST_F(Menu, StagePanelTabsLevelsAndPlayStartTheLevelAsPressed) {
  ASSERT_TRUE(StartMenu());
  ASSERT_TRUE(Press("Stage"));
  for (int s : {4, 3, 2, 1}) {
    ASSERT_TRUE(Press("Stage " + std::to_string(s))) << s;
    EXPECT_EQ(MenuState::stageSelect, s);
  }
  // Only level 1 is open: the others show a lock over a dimmed number and take no press.
  EXPECT_EQ(TextAt("Canvas/3_Main_Play/Levels/Button Lv1/Text"), "2");
  EXPECT_FALSE(input->PressPath("Canvas/3_Main_Play/Levels/Button Lv1"));
  EXPECT_FALSE(Path("Canvas/3_Main_Play/Button Start")->Get<Button>()->interactable);
  ASSERT_TRUE(Press("1"));
  EXPECT_EQ(MenuState::selectLv, 0);
  EXPECT_FALSE(MenuState::stageData.empty());
  ASSERT_TRUE(Press("Play"));
  EXPECT_TRUE(UntilScene("Game", 5));
  EXPECT_EQ(engine().ErrorCount(), 0);
}

TEST_F(Menu, RequestBoardCardsRefreshAndPlay) {
  ASSERT_TRUE(StartMenu());
  ASSERT_TRUE(Press("Requests"));
  Frames(3);
  for (int i = 3; i >= 0; --i) {
    ASSERT_TRUE(PressPath("Canvas/4_QuestBoard/Card " + std::to_string(i))) << i;
    EXPECT_TRUE(MenuState::requestMode);
    EXPECT_EQ(MenuState::requestNowNumber, i);
  }
  const std::string before = TextAt("Canvas/4_QuestBoard/Card 0/Line 0") + TextAt("Canvas/4_QuestBoard/Card 1/Line 0");
  ASSERT_TRUE(Press("New requests (-2 gold)"));
  EXPECT_EQ(menu().Gold(), 18);
  const std::string after = TextAt("Canvas/4_QuestBoard/Card 0/Line 0") + TextAt("Canvas/4_QuestBoard/Card 1/Line 0");
  EXPECT_NE(after, before);
  // The advertised refresh offers the video first (Watch is in the disabled test below).
  ASSERT_TRUE(Press("New requests (AD)"));
  EXPECT_TRUE(Shown("Canvas/MessageWin/Face1"));
  ASSERT_TRUE(Press("Cancel"));
  EXPECT_FALSE(Shown("Canvas/MessageWin"));
  ASSERT_TRUE(PressPath("Canvas/4_QuestBoard/Card 0"));
  ASSERT_TRUE(Press("Play"));
  EXPECT_TRUE(UntilScene("Game", 5));
  EXPECT_TRUE(MenuState::requestMode);
  EXPECT_EQ(engine().ErrorCount(), 0);
}

TEST_F(Menu, SurvivalAsksFirstAndCancelOrPlay) {
  ASSERT_TRUE(StartMenu());
  ASSERT_TRUE(Press("Survival"));
  EXPECT_TRUE(Shown("Canvas/MessageWin/Face4"));
  ASSERT_TRUE(Press("Cancel"));
  EXPECT_FALSE(Shown("Canvas/MessageWin"));
  ASSERT_TRUE(Press("Survival"));
  const int gold = menu().Gold();
  ASSERT_TRUE(PressPath("Canvas/MessageWin/Face4/Button Yes"));
  EXPECT_LT(menu().Gold(), gold);
  EXPECT_TRUE(UntilScene("Game", 5));
  EXPECT_TRUE(MenuState::surivalMode);
}

TEST_F(Menu, ShopBoardsArrowsBuyUpgradeUseAndHelp) {
  ASSERT_TRUE(StartMenu(20000));
  ASSERT_TRUE(Press("Shop"));
  Frames(20);
  const char* boards[] = {"Support", "Accessory", "Pet", "Weapon"};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(Press(boards[i])) << boards[i];
    Frames(20);
    EXPECT_TRUE(Shown("Canvas/5_Shop/Board " + std::to_string((i + 1) % 4))) << boards[i];
  }
  const std::string first = TextAt("Canvas/5_Shop/Board 0/Line 0");
  ASSERT_TRUE(Press(">", 20));
  EXPECT_NE(TextAt("Canvas/5_Shop/Board 0/Line 0"), first);
  ASSERT_TRUE(Press("<", 20));
  EXPECT_EQ(TextAt("Canvas/5_Shop/Board 0/Line 0"), first);
  ASSERT_TRUE(Press(">", 20));

  // Buy: the window, its Cancel, then OK pays.
  ASSERT_TRUE(Press("Buy"));
  EXPECT_TRUE(Shown("Canvas/5_Shop/BuyWin"));
  ASSERT_TRUE(Press("Cancel"));
  EXPECT_FALSE(Shown("Canvas/5_Shop/BuyWin"));
  EXPECT_EQ(menu().Coins(), 20000);
  ASSERT_TRUE(Press("Buy"));
  ASSERT_TRUE(Press("OK", 20));
  EXPECT_LT(menu().Coins(), 20000);
  const int afterBuy = menu().Coins();
  EXPECT_EQ(Utility::DecDa(Prefs().GetString(keys::kOwnedItems)).substr(0, 4), "1,1,");

  // Use takes the bought gun into the next level; Upgrade raises it for coins.
  const std::string inUse = Prefs().GetString(keys::kItemsInUse);
  ASSERT_TRUE(Press("Use", 20));
  EXPECT_NE(Prefs().GetString(keys::kItemsInUse), inUse);
  ASSERT_TRUE(Press("Upgrade"));
  EXPECT_TRUE(Shown("Canvas/5_Shop/BuyWin"));
  ASSERT_TRUE(Press("OK", 20));
  EXPECT_LT(menu().Coins(), afterBuy);

  // The help window, its switch and its OK; Escape closes a buy window before the shop.
  ASSERT_TRUE(Until([&] { return !Shown("Canvas/Notice"); }, 5));  // the purchase notice covers the shop a while
  ASSERT_TRUE(Press("?"));
  EXPECT_TRUE(Shown("Canvas/5_Shop/Image Win Help"));
  ASSERT_TRUE(PressPath("Canvas/5_Shop/Image Win Help/Toggle"));
  ASSERT_TRUE(Press("OK"));
  EXPECT_FALSE(Shown("Canvas/5_Shop/Image Win Help"));
  ASSERT_TRUE(Press("Buy"));
  Key("Escape");
  EXPECT_FALSE(Shown("Canvas/5_Shop/BuyWin"));
  EXPECT_TRUE(Shown("Canvas/5_Shop"));
  EXPECT_EQ(engine().ErrorCount(), 0);
}

TEST_F(Menu, MoneyWindowsAndKeys) {
  ASSERT_TRUE(StartMenu(0, 20, 3));
  ASSERT_EQ(CountChance::countMin, 3);
  // Coins for gold.
  ASSERT_TRUE(PressPath("Canvas/TopBar/Coin/Button CoinPlus"));
  EXPECT_TRUE(Shown("Canvas/CoinWin"));
  ASSERT_TRUE(Press("1,000"));
  EXPECT_EQ(menu().Coins(), 1000);
  EXPECT_LT(menu().Gold(), 20);
  for (const char* more : {"3,000", "7,000", "15,000"}) {
    const int coins = menu().Coins(), gold = menu().Gold();
    ASSERT_TRUE(Press(more)) << more;
    // Either bought, or the shortage notice for want of gold.
    EXPECT_TRUE(menu().Coins() > coins || (menu().Gold() == gold && Shown("Canvas/Notice"))) << more;
  }
  ASSERT_TRUE(Press("X"));
  EXPECT_FALSE(Shown("Canvas/CoinWin"));
  // The gold window (its packages are in the disabled test below).
  ASSERT_TRUE(PressPath("Canvas/TopBar/Gold/Button GoldPlus"));
  EXPECT_TRUE(Shown("Canvas/GoldWin"));
  ASSERT_TRUE(Press("X"));
  EXPECT_FALSE(Shown("Canvas/GoldWin"));

  // The key button with keys missing: pay 2 gold for a full set, or cancel.
  ASSERT_TRUE(PressPath("Canvas/TopBar/Button Key"));
  EXPECT_TRUE(Shown("Canvas/MessageWin/Face3"));
  ASSERT_TRUE(Press("Cancel"));
  EXPECT_FALSE(Shown("Canvas/MessageWin"));
  ASSERT_TRUE(PressPath("Canvas/TopBar/Button Key"));
  const int before = menu().Gold();
  ASSERT_TRUE(Press("2 Gold"));
  EXPECT_EQ(CountChance::countMin, 7);
  EXPECT_EQ(menu().Gold(), before - 2);
  EXPECT_EQ(TextAt("Canvas/TopBar/Button Key/Count"), "7");

  EXPECT_EQ(engine().ErrorCount(), 0);
}

TEST_F(Menu, PrestigeOnceAllStagesAreDoneAsksFirstAndEscapeClosesOnlyTheQuestion) {
  WithProfile([](PrefStore& p) { p.SetInt(std::string(keys::kStageProgressPrefix) + "4", 15); });
  ASSERT_TRUE(StartMenu());
  ASSERT_TRUE(Press("Prestige"));
  ASSERT_TRUE(Shown("Canvas/7_Prestige/Button Upgrade"));
  ASSERT_TRUE(Press("Prestige"));  // the panel's own, drawn above the menu's badge
  EXPECT_TRUE(Shown("Canvas/MessageWin/Face2"));
  ASSERT_TRUE(Press("No"));
  EXPECT_FALSE(Shown("Canvas/MessageWin"));
  EXPECT_TRUE(Shown("Canvas/7_Prestige"));
  ASSERT_TRUE(Press("Prestige"));
  // Escape on the message window over the prestige panel: only the message window goes.
  Key("Escape");
  EXPECT_FALSE(Shown("Canvas/MessageWin"));
  EXPECT_TRUE(Shown("Canvas/7_Prestige"));
  EXPECT_FALSE(Shown("Canvas/QuitWin"));
  Frames(35);
  ASSERT_TRUE(Press("Prestige"));
  ASSERT_TRUE(Press("Yes"));
  EXPECT_EQ(Prefs().GetInt(keys::kPrestigeLevel), 1);
  EXPECT_EQ(Prefs().GetInt(std::string(keys::kStageProgressPrefix) + "4"), 0);
  Frames(20);
  EXPECT_EQ(SceneName(), "Menu");  // the menu starts over on the new profile
  EXPECT_EQ(MenuState::prestigeLv, 1);
  EXPECT_EQ(engine().ErrorCount(), 0);
}

// The buttons that pay through the services: a rewarded video for new requests and one for the
// keys (each watched to its end, then closed), and gold packages bought on the store's sheet.
TEST_F(Menu, AdvertisedAndBoughtGoldPay) {
  ASSERT_TRUE(StartMenu(0, 20, 3));
  ASSERT_TRUE(Press("Requests"));
  const std::string before = TextAt("Canvas/4_QuestBoard/Card 0/Line 0") + TextAt("Canvas/4_QuestBoard/Card 1/Line 0");
  ASSERT_TRUE(Press("New requests (AD)"));
  ASSERT_TRUE(Press("Watch"));
  EXPECT_TRUE(Shown("Canvas/ServiceOverlays/Video"));
  ASSERT_TRUE(Until([&] { return TextAt("Canvas/ServiceOverlays/Video/Countdown") == "Reward earned"; }, 40));
  ASSERT_TRUE(Press("Close"));
  EXPECT_FALSE(Shown("Canvas/ServiceOverlays/Video"));
  EXPECT_NE(TextAt("Canvas/4_QuestBoard/Card 0/Line 0") + TextAt("Canvas/4_QuestBoard/Card 1/Line 0"), before);
  ASSERT_TRUE(Press("X"));

  ASSERT_TRUE(PressPath("Canvas/TopBar/Button Key"));
  ASSERT_TRUE(Press("Watch"));
  EXPECT_TRUE(Shown("Canvas/ServiceOverlays/Video"));
  ASSERT_TRUE(Until([&] { return TextAt("Canvas/ServiceOverlays/Video/Countdown") == "Reward earned"; }, 40));
  ASSERT_TRUE(Press("Close"));
  EXPECT_EQ(TextAt("Canvas/TopBar/Button Key/Count"), "7");

  ASSERT_TRUE(PressPath("Canvas/TopBar/Gold/Button GoldPlus"));
  Seconds(1);  // the store is ready half a second after the menu starts
  for (const GoldProduct& product : {GoldProducts()[0], GoldProducts()[3]}) {
    const int gold = menu().Gold();
    ASSERT_TRUE(Press(std::to_string(product.gold))) << product.id;
    EXPECT_EQ(TextAt("Canvas/ServiceOverlays/Purchase/Price"), product.priceText);
    ASSERT_TRUE(Press("Buy"));
    // The store's payment takes a round trip of wall-clock time, however fast the frames run.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Shown("Canvas/ServiceOverlays/Purchase") && std::chrono::steady_clock::now() < until) Frames(1);
    Frames(2);
    EXPECT_EQ(menu().Gold(), gold + product.gold) << product.id;
  }
}

}  // namespace
}  // namespace ds
