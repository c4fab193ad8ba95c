// The platform services as a player meets them: the program's own set-up and scenes, its
// buttons pressed, the profile, the store's ledger and the companion server checked after.
#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>

#include "ProgramFixture.h"
#include "hud/ItemBoxPanel.h"
#include "hud/LevelEnd.h"
#include "hud/PauseWindow.h"
#include "menu/CountChance.h"
#include "persistence/StoredKeys.h"
#include "platform/audio/AudioDevice.h"
#include "platform/sdk/GameServicesClient.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/ScrollList.h"
#include "services/AdRewardHandler.h"
#include "services/AdsController.h"
#include "services/GameServices.h"
#include "services/GeneralShare.h"
#include "services/Products.h"
#include "services/PurchaseController.h"
#include "services/ServiceIds.h"
#include "state/HudServices.h"
#include "support/Ports.h"
#include "support/ServerProcess.h"

namespace ds {
namespace {

namespace fs = std::filesystem;
using test::Program;

const std::string kOverlays = "Canvas/ServiceOverlays/";

// Watches a video that a button started to its end, then closes it.
void WatchVideo(Program& p) {
  ASSERT_TRUE(p.Shown(kOverlays + "Video")) << "the video plays in view";
  EXPECT_EQ(p.Text(kOverlays + "Video/Countdown").rfind("Reward in ", 0), 0u);
  p.Seconds(sdk::AdSettings().videoSeconds + 0.3);
  EXPECT_EQ(p.Text(kOverlays + "Video/Countdown"), "Reward earned");
  ASSERT_TRUE(p.Press(kOverlays + "Video/Close"));
  EXPECT_FALSE(p.Shown(kOverlays + "Video"));
}

TEST(ServicesScene, BothScenesCarryTheServicesWithEverySeamConnected) {
  const test::TempFolder dir("services_scenes");
  {
    Program p(dir);
    p.Seconds(1);
    Scene& s = p.scene();
    for (bool found : {s.Find<AdsController>() != nullptr, s.Find<AdRewardHandler>() != nullptr,
                       s.Find<GameServices>() != nullptr, s.Find<ServicesMenu>() != nullptr,
                       s.Find<GeneralShare>() != nullptr, s.Find<PurchaseController>() != nullptr})
      EXPECT_TRUE(found);
    EXPECT_TRUE(seams::Unconnected().empty());
    EXPECT_TRUE(seams::LookupFailures().empty());
    EXPECT_TRUE(sdk::Authenticated()) << "signed in at start";
    EXPECT_TRUE(PurchaseController::storeController) << "the store is ready";
    EXPECT_TRUE(p.Shown(kOverlays + "Banner")) << "the menu shows the banner";
    EXPECT_EQ(p.engine.ErrorCount(), 0);
  }
  // The Game scene: the banner goes a second into the level, comes back in the pause, goes again
  // on resume; the interstitial shows with its close control and a fresh one loads after it.
  Program p(dir, {"--game", "stage:1:1"});
  p.Seconds(0.5);
  EXPECT_NE(p.scene().Find<AdsController>(), nullptr);
  EXPECT_NE(p.scene().Find<GameServices>(), nullptr);
  EXPECT_NE(p.scene().Find<GeneralShare>(), nullptr);
  EXPECT_EQ(p.scene().Find<PurchaseController>(), nullptr);
  EXPECT_TRUE(p.Shown(kOverlays + "Banner"));
  p.Seconds(1);
  EXPECT_FALSE(p.Shown(kOverlays + "Banner"));
  ASSERT_TRUE(p.Press("Canvas/Button Pause"));
  p.Seconds(0.3);
  EXPECT_TRUE(p.Shown(kOverlays + "Banner"));
  p.scene().Find<PauseWindow>()->GamePause(2);
  p.Seconds(0.3);
  EXPECT_FALSE(p.Shown(kOverlays + "Banner"));
  HudServices::showInterstitial();  // what the HUD calls after a stage's boss level
  p.Frames(1);
  ASSERT_TRUE(p.Shown(kOverlays + "Interstitial"));
  ASSERT_TRUE(p.Press(kOverlays + "Interstitial/Close"));
  EXPECT_FALSE(p.Shown(kOverlays + "Interstitial"));
  EXPECT_TRUE(p.scene().Find<AdsController>()->interstitial->IsLoaded());
  EXPECT_TRUE(seams::Unconnected().empty());
  EXPECT_TRUE(seams::LookupFailures().empty());
  EXPECT_EQ(p.engine.ErrorCount(), 0);
}

TEST(ServicesScene, EveryVideoButtonInTheMenuPaysWhatItSaysOrShowsWhyNot) {
  const test::TempFolder dir("services_videos");
  Program p(dir);
  p.Seconds(1);

  // Keys: the key button's window, "Watch", the whole video: seven keys.
  CountChance::countMin = 3;
  ASSERT_TRUE(p.Press("Canvas/TopBar/Button Key"));
  ASSERT_TRUE(p.Press("Canvas/MessageWin/Face3/Button Ads"));
  WatchVideo(p);
  EXPECT_EQ(CountChance::countMin, 7);
  EXPECT_EQ(p.Text("Canvas/TopBar/Button Key/Count"), "7");
  EXPECT_EQ(p.Notice(), "Congratulation!\nCharge Success.");

  // One gold: the gold window's video.
  const int gold = p.Gold();
  ASSERT_TRUE(p.Press("Canvas/TopBar/Gold/Button GoldPlus"));
  ASSERT_TRUE(p.Press("Canvas/GoldWin/Button GoldVideo"));
  WatchVideo(p);
  EXPECT_EQ(p.Gold(), gold + 1);
  EXPECT_EQ(p.Notice(), "Congratulation!\nGet Gold +1.");
  ASSERT_TRUE(p.Press("Canvas/GoldWin/Button Close"));

  // New requests: the board's advertisement button, the offer's "Watch".
  const std::string board = Prefs().GetString(std::string(keys::kRequestRecordPrefix) + "0");
  ASSERT_TRUE(p.Press("Canvas/1_Main/Button Quest"));
  ASSERT_TRUE(p.Press("Canvas/4_QuestBoard/Button AD"));
  ASSERT_TRUE(p.Press("Canvas/MessageWin/Face1/Button OKAds"));
  WatchVideo(p);
  EXPECT_NE(Prefs().GetString(std::string(keys::kRequestRecordPrefix) + "0"), board);
  EXPECT_EQ(p.Notice(), "Congratulation!\nRefresh Success.");
  ASSERT_TRUE(p.Press("Canvas/4_QuestBoard/Button Close"));

  // Closed before its end: nothing, and the notice says why.
  CountChance::countMin = 2;
  ASSERT_TRUE(p.Press("Canvas/TopBar/Button Key"));
  ASSERT_TRUE(p.Press("Canvas/MessageWin/Face3/Button Ads"));
  ASSERT_TRUE(p.Shown(kOverlays + "Video"));
  EXPECT_EQ(p.Text(kOverlays + "Video/Hint"), "Closing now gives no reward.");
  ASSERT_TRUE(p.Press(kOverlays + "Video/Close"));
  p.Seconds(sdk::AdSettings().videoSeconds);
  EXPECT_EQ(CountChance::countMin, 2);
  EXPECT_EQ(p.Notice(), "Watch the video to the end\nto get the reward.");

  // No video to be had (the network has none): after the wait, "not connected", nothing paid.
  sdk::AdSettings().failLoad = true;
  p.scene().Find<AdsController>()->videoAd = p.scene().Find<AdsController>()->ReloadAd();
  p.Frames(2);
  ASSERT_TRUE(p.Press("Canvas/TopBar/Gold/Button GoldPlus"));
  const int before = p.Gold();
  ASSERT_TRUE(p.Press("Canvas/GoldWin/Button GoldVideo"));
  p.Seconds(p.scene().Find<AdsController>()->videoWaitSeconds + 0.5);
  EXPECT_FALSE(p.Shown(kOverlays + "Video"));
  EXPECT_EQ(p.Gold(), before);
  EXPECT_EQ(p.Notice(), "Ads are not connected.\nPlease try again later.");
  EXPECT_EQ(p.engine.ErrorCount(), 0);
}

TEST(ServicesScene, TheItemBoxVideoOpensAnotherBox) {
  const test::TempFolder dir("services_itembox");
  Program p(dir, {"--game", "stage:1:1"});
  p.Seconds(0.5);
  auto rewards = [] {
    int n = 0;
    for (const PlayRecord& r : Audio().Played()) n += r.clip == "menu_equip";
    return n;
  };
  // The end screen's hidden box: one box picked, then the offer of another by a video.
  p.scene().Find<ItemBoxPanel>()->ItemBox(0);
  p.Seconds(3);
  ASSERT_TRUE(p.Press("Canvas/ItemBox/Boxes/Box 1"));
  EXPECT_EQ(rewards(), 1);
  p.Seconds(2.5);
  ASSERT_TRUE(p.Press("Canvas/ItemBox/Again/Button Video"));
  WatchVideo(p);
  EXPECT_EQ(rewards(), 2) << "the video paid a second box";
  // The end screen's share (headless: there is no picture, and the notice says so).
  p.scene().Find<LevelEnd>()->gameOverUI->Show();
  ASSERT_TRUE(p.Press("Canvas/ItemBox/Button Close"));
  p.Frames(2);
  ASSERT_TRUE(p.Press("Canvas/GameOverUI/Button Share"));
  p.Seconds(0.2);
  EXPECT_EQ(p.Text("Canvas/ItemNotice/Text"), "Nothing to share:\nthis run has no screen.");
  EXPECT_EQ(p.engine.ErrorCount(), 0);
}

TEST(ServicesScene, EachGoldPackageShowsItsPriceAndCreditsItsAmountThroughTheSheet) {
  const test::TempFolder dir("services_gold");
  test::ServerProcess server;
  ASSERT_GT(server.port, 0);
  Program p(dir, {"--purchase-log-endpoint", "http://127.0.0.1:" + std::to_string(server.port)});
  p.Seconds(1);
  ASSERT_TRUE(p.Press("Canvas/TopBar/Gold/Button GoldPlus"));
  const auto& products = GoldProducts();
  for (size_t i = 0; i < products.size(); ++i) {
    const std::string card = "Canvas/GoldWin/Button Gold" + std::to_string(i + 1);
    SCOPED_TRACE(card);
    EXPECT_EQ(p.Number(card + "/Amount"), products[i].gold);
    EXPECT_EQ(p.Text(card + "/Price"), products[i].priceText);
    const int before = p.Gold();
    ASSERT_TRUE(p.Press(card));
    ASSERT_TRUE(p.Shown(kOverlays + "Purchase"));
    EXPECT_EQ(p.Text(kOverlays + "Purchase/Product"), std::to_string(products[i].gold) + " Gold");
    EXPECT_EQ(p.Text(kOverlays + "Purchase/Price"), products[i].priceText);
    EXPECT_FALSE(ui::PressButton(p.scene(), card)) << "the sheet covers the window";
    ASSERT_TRUE(p.Press(kOverlays + "Purchase/Buy"));
    EXPECT_EQ(p.Gold(), before) << "paid only once the store confirms";
    EXPECT_EQ(p.Text(kOverlays + "Purchase/Status"), "Confirming the payment...");
    EXPECT_FALSE(p.Shown(kOverlays + "Purchase/Buy"));
    // The store answers in wall time: on a loaded machine the notice may come and go while the
    // sheet is still closing, so it counts if it showed at any frame.
    bool charged = false;
    const auto sawCharge = [&] { return charged = charged || p.Notice() == "Gold is charged!"; };
    ASSERT_TRUE(p.Until([&] { sawCharge(); return !p.Shown(kOverlays + "Purchase"); }));
    EXPECT_TRUE(p.Until(sawCharge)) << p.Notice();
    EXPECT_EQ(p.Gold(), before + products[i].gold);
    // Any package but the first turns the banner off for good.
    EXPECT_EQ(p.Shown(kOverlays + "Banner"), i == 0);
  }
  // Cancel and a declined payment: nothing paid, and the notice says which. The last charge's
  // notice goes first: its timer, still running, would hide the next text early.
  ASSERT_TRUE(p.Until([&] { return p.Notice().empty(); }));
  const int before = p.Gold();
  ASSERT_TRUE(p.Press("Canvas/GoldWin/Button Gold3"));
  ASSERT_TRUE(p.Press(kOverlays + "Purchase/Cancel"));
  EXPECT_FALSE(p.Shown(kOverlays + "Purchase"));
  EXPECT_EQ(p.Notice(), "Purchase cancelled.");
  sdk::StoreSettings().failPurchase = true;
  ASSERT_TRUE(p.Press("Canvas/GoldWin/Button Gold3"));
  ASSERT_TRUE(p.Press(kOverlays + "Purchase/Buy"));
  ASSERT_TRUE(p.Until([&] { return !p.Shown(kOverlays + "Purchase"); }));
  // The store answers in wall time; on a loaded machine the notice may come a few frames later.
  EXPECT_TRUE(p.Until([&] { return p.Notice() == "The purchase did not go through.\nNothing was charged."; }))
      << p.Notice();
  EXPECT_EQ(p.Gold(), before);

  // The companion server's log: one line per credited purchase, naming its order and product.
  ASSERT_TRUE(p.Until([] { return PurchaseController::UnloggedOrders() == 0; }));
  const auto orders = PurchaseController::StoredOrders();
  ASSERT_EQ(orders.size(), products.size());
  std::ifstream in(server.logFile);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), products.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NE(lines[i].find("[" + orders[i].transactionId + "]\\nProcessPurchase: PASS. Product: '" + products[i].id + "'"),
              std::string::npos)
        << lines[i];
  }
  EXPECT_EQ(p.engine.ErrorCount(), 0);
}

TEST(ServicesScene, AnOrderLeftUnfinishedAtQuitIsCreditedOnceAtTheNextStartAndLoggedOnce) {
  const test::TempFolder dir("services_pending");
  int before = 0;
  std::string order;
  const std::string down = "http://127.0.0.1:" + std::to_string(test::ClosedPort());
  {
    // Bought with the log endpoint down, and the game quits while the store confirms the payment.
    Program p(dir, {"--purchase-log-endpoint", down});
    p.Seconds(1);
    before = p.Gold();
    sdk::StoreSettings().processingSeconds = 600;
    ASSERT_TRUE(p.Press("Canvas/TopBar/Gold/Button GoldPlus"));
    ASSERT_TRUE(p.Press("Canvas/GoldWin/Button Gold4"));
    ASSERT_TRUE(p.Press(kOverlays + "Purchase/Buy"));
    ASSERT_EQ(sdk::StoreLedger().size(), 1u);
    order = sdk::StoreLedger()[0].transactionId;
    p.Seconds(1);
    EXPECT_EQ(p.Gold(), before);
  }
  const int amount = GoldProducts()[3].gold;
  {
    // The next start: the store hands the order over once the menu has settled; the endpoint is
    // still down, so the line waits in the profile.
    Program p(dir, {"--purchase-log-endpoint", down});
    p.Seconds(1.5);
    EXPECT_EQ(p.Gold(), before + amount);
    EXPECT_TRUE(sdk::StoreLedger().empty());
    EXPECT_TRUE(PurchaseController::Credited(order));
    EXPECT_EQ(PurchaseController::UnloggedOrders(), 1);
  }
  test::ServerProcess server;
  ASSERT_GT(server.port, 0);
  for (int start = 0; start < 2; ++start) {
    // Later starts pay nothing more; the first with the server up sends the waiting line.
    Program p(dir, {"--purchase-log-endpoint", "http://127.0.0.1:" + std::to_string(server.port)});
    p.Seconds(1.5);
    EXPECT_EQ(p.Gold(), before + amount);
    ASSERT_TRUE(p.Until([] { return PurchaseController::UnloggedOrders() == 0; }));
  }
  const std::string log = test::ReadFile(server.logFile);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find("[" + order + "]"), std::string::npos) << log;
  EXPECT_NE(log.find(GoldProducts()[3].id), std::string::npos) << log;
}

TEST(ServicesScene, BothBoardsOpenWithEveryEntryAndScroll) {
  const test::TempFolder dir("services_boards");
  Program p(dir);
  p.Seconds(1);
  GameServices::AddScore(4321);  // as a cleared level reports it
  GameServices::AddAchivement(1, "1", "");
  p.Frames(2);

  ASSERT_TRUE(p.Press("Canvas/1_Main/Button Leaderboard"));
  ASSERT_TRUE(p.Shown(kOverlays + "Services"));
  EXPECT_EQ(p.Text(kOverlays + "Services/Title"), "Leaderboards");
  EXPECT_EQ(p.Text(kOverlays + "Services/List/Rows/Row0/Value"), "4,321");
  EXPECT_TRUE(p.Shown(kOverlays + "Services/List/Rows/Row2"));
  EXPECT_FALSE(p.Shown(kOverlays + "Services/List/Rows/Row3"));
  ASSERT_TRUE(p.Press(kOverlays + "Services/Close"));

  ASSERT_TRUE(p.Press("Canvas/1_Main/Button Achievements"));
  EXPECT_EQ(p.Text(kOverlays + "Services/Title"), "Achievements");
  const auto ids = ServiceIds::Achievements();
  for (size_t i = 0; i < ids.size(); ++i)
    EXPECT_TRUE(p.Shown(kOverlays + "Services/List/Rows/Row" + std::to_string(i))) << i;
  EXPECT_EQ(p.Text(kOverlays + "Services/Summary"), "Unlocked 1 / 24");
  // The last entry is reached with the arrow.
  ScrollList& list = *p.Find(kOverlays + "Services/List")->Get<ScrollList>();
  for (int i = 0; i < 6 && list.offset() < list.MaxOffset(); ++i) ASSERT_TRUE(p.Press(kOverlays + "Services/Down"));
  EXPECT_FLOAT_EQ(list.offset(), list.MaxOffset());
  EXPECT_GT(list.MaxOffset(), 0);
  ASSERT_TRUE(p.Press(kOverlays + "Services/Close"));
  EXPECT_EQ(p.engine.ErrorCount(), 0);
}

TEST(ServicesScene, AFailedSignInIsShownAndTheBoardButtonTriesAgain) {
  const test::TempFolder dir("services_signin");
  Program p(dir);
  sdk::ServicesSettings().failSignIn = true;
  p.Seconds(1);
  EXPECT_FALSE(sdk::Authenticated());
  GameServices::AddScore(99);  // kept for later
  ASSERT_TRUE(p.Press("Canvas/1_Main/Button Leaderboard"));
  EXPECT_FALSE(p.Shown(kOverlays + "Services"));
  EXPECT_EQ(p.Notice(), "Sign-in failed.\nScores are kept and sent later.");
  sdk::ServicesSettings().failSignIn = false;
  ASSERT_TRUE(p.Press("Canvas/1_Main/Button Leaderboard"));
  p.Frames(2);
  ASSERT_TRUE(p.Shown(kOverlays + "Services"));
  EXPECT_EQ(p.Text(kOverlays + "Services/List/Rows/Row0/Value"), "99");
}

TEST(ServicesScene, ShareWithoutAScreenSaysSo) {
  const test::TempFolder dir("services_share_headless");
  Program p(dir);
  p.Seconds(1);
  ASSERT_TRUE(p.Press("Canvas/1_Main/Button Share"));
  p.Seconds(0.7);
  EXPECT_EQ(p.Notice(), "Nothing to share:\nthis run has no screen.");
  EXPECT_FALSE(fs::exists(dir / "ShareImage.png"));
  EXPECT_FALSE(p.Shown(kOverlays + "Share"));
}

}  // namespace
}  // namespace ds
