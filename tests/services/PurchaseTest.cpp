/*
 * Follows a purchase from the request through the sheet and the store's ledger to the wallet hook.
 * Buying on the sheet puts the order in the ledger, the controller credits it on a later update,
 * and completing it removes it from there. An order the game could not take stays in the ledger
 * for the next controller, while the game's own record of credited orders stops a second payment.
 * Settings and the ledger path are set before the scene is built, because the store is initialized
 * during the build.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "ServicesFixture.h"
#include "platform/sdk/Ads.h"
#include "platform/sdk/Store.h"
#include "services/AdsController.h"
#include "services/Products.h"
#include "services/PurchaseController.h"

namespace ds {
namespace {

namespace fs = std::filesystem;

struct StoreScene : test::ServicesFixture {
  PurchaseController* shop = nullptr;
  AdsController* ads = nullptr;
  std::vector<std::string> sheets;  // product ids of the sheets that opened
  Subscription sheetSub = sdk::PurchaseSheetChanged().Subscribe([this] {
    if (sdk::PurchaseSheet().open && !sdk::PurchaseSheet().processing) sheets.push_back(sdk::PurchaseSheet().productId);
  });
  // Runs 0.1 seconds past the controller's settle time, by which point the store has answered and
  // waiting orders have been handed over. Without ads the ads pointer stays null, so tests that
  // read the banner need the default.
  void Build(bool withAds = true) {
    t.Start([&](Scene& s) {
      Node& n = s.CreateNode("Services");
      if (withAds) ads = &n.Add<AdsController>();
      shop = &n.Add<PurchaseController>();
    });
    // Nothing answers the log posts here: keep them from waiting on a real address.
    PurchaseController::logEndpoint = "http://127.0.0.1:9/App/QB/W_data.php";
    t.Seconds(PurchaseController::kSettleSeconds + 0.1);
  }
  // The product's sheet opens; Buy; the payment is confirmed on the next update.
  void Buy(const std::string& id) {
    shop->BuyProductID(id);
    t.Frames(1);
    // A fatal assertion in a helper returns from the helper alone, so the calling test carries on
    // after it.
    ASSERT_TRUE(sdk::PurchaseSheet().open) << id;
    sdk::BuyOnPurchaseSheet();
    t.Frames(1);
  }
};

// The base is the number in the id and the bonus depends on the place in the list: 10 + 2 = 12 at
// index 0, 50 + 15 = 65 at index 1, 100 + 40 = 140 at index 2. The same number can therefore pay
// differently: gold_100_best at index 3 gives 100 + 120 = 220. The seventh entry and ids outside
// the list give a flat 14.
TEST(Purchases, GoldIsTheBaseAmountPlusThePositionsBonus) {
  PurchaseController p;
  p.products = {"gold_10", "gold_50", "gold_100", "gold_100_best", "gold_80", "gold_150", "gold_1000"};
  const std::pair<const char*, int> cases[] = {
      {"gold_10", 12}, {"gold_50", 65}, {"gold_100", 140}, {"gold_100_best", 220},
      {"gold_80", 110}, {"gold_150", 220}, {"gold_1000", 14}, {"unknown_999", 14}, {"", 14},
  };
  for (auto [id, gold] : cases) EXPECT_EQ(p.GoldFor(id), gold) << id;
  // Takes over index 1, so its bonus of 15 is what remains when the id has no number to add.
  p.products[1] = "gold_lots";  // no number: only the bonus, and a log line
  EXPECT_EQ(p.GoldFor("gold_lots"), 15);
}

TEST(Purchases, TheProductTableIsWhatTheControllerSellsAndCredits) {
  PurchaseController p;
  ASSERT_EQ(p.products, GoldProductIds());
  ASSERT_EQ(GoldProducts().size(), 6u);
  int last = 0;
  // The gold shown to the player has to match what GoldFor credits. Strictly rising amounts also
  // pin the row order, on which the bonus depends; the price is text and is checked just for being
  // there.
  for (const GoldProduct& row : GoldProducts()) {
    EXPECT_EQ(row.gold, p.GoldFor(row.id)) << row.id;
    EXPECT_GT(row.gold, last) << "cheapest first";
    EXPECT_FALSE(row.priceText.empty());
    last = row.gold;
  }
}

TEST(Purchases, TheSheetComesFirstThenBuyCreditsOnceAndTheFirstProductKeepsTheBanner) {
  StoreScene f;
  f.Build();
  ASSERT_TRUE(PurchaseController::storeController);
  EXPECT_TRUE(f.t.Logged("OnInitialized: PASS"));
  ASSERT_TRUE(sdk::AdScreen().banner);

  // Products are numbered from 1 here, so 1 buys the first entry, gold_10.
  f.shop->BuyGold(1);
  EXPECT_TRUE(f.t.Logged("Purchasing product asychronously: 'gold_10'"));
  // Frames pass without a press on the sheet, so a payment made too early would show in the gold.
  f.t.Frames(3);
  EXPECT_EQ(f.gold, 0) << "nothing is paid before the sheet's Buy";
  ASSERT_TRUE(sdk::PurchaseSheet().open);
  EXPECT_EQ(sdk::PurchaseSheet().listing.title, "12 Gold");
  EXPECT_EQ(sdk::PurchaseSheet().listing.priceText, "$0.99");
  sdk::BuyOnPurchaseSheet();
  // The order is recorded at the press, one update before the gold arrives. A game that ends in
  // between still has an order to credit.
  ASSERT_EQ(sdk::StoreLedger().size(), 1u) << "charged: the order is the store's";
  f.t.Frames(1);
  EXPECT_FALSE(sdk::PurchaseSheet().open);
  EXPECT_EQ(f.gold, 12);
  EXPECT_TRUE(sdk::StoreLedger().empty()) << "completed: consumed";
  // The first product leaves the stored flag at 0. The gold_100 purchase further down sets it and
  // takes the banner away.
  EXPECT_EQ(f.t.store.GetInt(keys::kNoBannerAds, 0), 0);
  EXPECT_TRUE(sdk::AdScreen().banner);
  EXPECT_EQ(f.shop->resultStr, "ProcessPurchase: PASS. Product: 'gold_10'");

  f.Buy("gold_100");
  // gold_100 is at index 3 of the controller's own list, so it pays 100 + 120 = 220 on top of the
  // first 12.
  EXPECT_EQ(f.gold, 12 + 220);
  EXPECT_EQ(f.t.store.GetInt(keys::kNoBannerAds, 0), 1);
  EXPECT_FALSE(sdk::AdScreen().banner);
  EXPECT_EQ(sdk::StoreReceipts(), (std::vector<std::string>{"gold_10", "gold_100"}));
  const auto orders = PurchaseController::StoredOrders();
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_NE(orders[0].transactionId, orders[1].transactionId);
  EXPECT_NE(orders[1].line.find("[" + orders[1].transactionId + "]\nProcessPurchase: PASS. Product: 'gold_100'\n"),
            std::string::npos)
      << orders[1].line;

  // The same order delivered again (the store never heard "complete") pays nothing more.
  const sdk::Product& p = *PurchaseController::storeController->WithId("gold_100");
  // The answer is still Complete, because the order has been credited before and the store may now
  // consume it. Any other answer would leave it waiting.
  EXPECT_EQ(f.shop->ProcessPurchase(sdk::PurchaseEvent{p, orders[1].transactionId, true}), sdk::PurchaseResult::Complete);
  EXPECT_EQ(f.gold, 12 + 220);

  // An identifier the list does not hold still pays 14 and still turns the banner off.
  f.t.store.SetInt(keys::kNoBannerAds, 0);
  sdk::Product stray{{"promo_7", "promo_7", sdk::ProductKind::Consumable}, true, {}};
  EXPECT_EQ(f.shop->ProcessPurchase(sdk::PurchaseEvent{stray, "order-stray"}), sdk::PurchaseResult::Complete);
  EXPECT_EQ(f.gold, 12 + 220 + 14);
  EXPECT_EQ(f.t.store.GetInt(keys::kNoBannerAds, 0), 1);
}

TEST(Purchases, CancelDeclineAndUnavailableShowWhyAndPayNothing) {
  {
    StoreScene f;
    sdk::StoreSettings().failInit = true;
    f.Build();
    EXPECT_FALSE(PurchaseController::storeController);
    EXPECT_TRUE(f.t.Logged("OnInitializeFailed InitializationFailureReason:PurchasingUnavailable"));
    // The notice node is attached after the build, so the single notice counted below comes from
    // the press.
    f.shop->notice = &f.t.scene().CreateNode("Notice");
    f.shop->BuyProductID("gold_10");
    EXPECT_TRUE(f.t.Logged("BuyProductID FAIL. Not initialized."));
    ASSERT_EQ(f.notices.size(), 1u);
    EXPECT_EQ(f.notices[0].text, "The store is not available.\nPlease try again later.");
    // The press asked the store again: once it works, the next press opens the sheet.
    sdk::StoreSettings().failInit = false;
    f.t.Frames(1);
    ASSERT_TRUE(PurchaseController::storeController);
    f.shop->BuyProductID("gold_10");
    f.t.Frames(1);
    EXPECT_TRUE(sdk::PurchaseSheet().open);
  }
  StoreScene f;
  // gold_35 is listed but not for sale, while no_such_1 is not listed at all. Both have to end in
  // the same notice without a sheet.
  sdk::StoreSettings().unavailable = {"gold_35"};
  f.Build();
  f.shop->notice = &f.t.scene().CreateNode("Notice");
  struct Case {
    const char* what;
    std::function<void()> act;
    const char* notice;
  } cases[] = {
      {"not for sale", [&] { f.shop->BuyProductID("gold_35"); }, "This package cannot be bought now."},
      {"unknown", [&] { f.shop->BuyProductID("no_such_1"); }, "This package cannot be bought now."},
      {"cancelled",
       [&] {
         f.shop->BuyProductID("gold_60");
         // The sheet opens on the update after the request, so cancelling needs this frame first.
         f.t.Frames(1);
         sdk::CancelPurchaseSheet();
       },
       "Purchase cancelled."},
      {"declined",
       [&] {
         // Nothing here turns this setting off again, so the case stands last. A case added after
         // it would have to reset it.
         sdk::StoreSettings().failPurchase = true;
         f.shop->BuyProductID("gold_60");
         f.t.Frames(1);
         sdk::BuyOnPurchaseSheet();
       },
       "The purchase did not go through.\nNothing was charged."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so the notices are cleared for each, while gold has to stay at
    // 0 across them.
    f.notices.clear();
    c.act();
    f.t.Frames(2);
    EXPECT_EQ(f.gold, 0);
    EXPECT_FALSE(sdk::PurchaseSheet().open);
    EXPECT_TRUE(sdk::StoreLedger().empty());
    ASSERT_EQ(f.notices.size(), 1u);
    EXPECT_EQ(f.notices[0].text, c.notice);
  }
  EXPECT_EQ(f.t.store.GetInt(keys::kNoBannerAds, 0), 0);
  EXPECT_TRUE(f.t.Logged("OnPurchaseFailed: FAIL. Product: 'gold_60', PurchaseFailureReason: PaymentDeclined"));
  EXPECT_TRUE(f.t.Logged("PurchaseFailureReason: UserCancelled"));
}

TEST(Purchases, AnOrderTheGameCouldNotTakeWaitsForTheNextListener) {
  StoreScene f;
  f.Build(false);
  // Bought, then the scene goes before the payment is confirmed: nobody listens.
  f.shop->BuyProductID("gold_60");
  f.t.Frames(1);
  // Long enough for the scene change below to happen while the payment is still being processed.
  sdk::StoreSettings().processingSeconds = 0.05;
  sdk::BuyOnPurchaseSheet();
  f.t.engine->RegisterScene("Elsewhere", 1, [](Scene& s) { s.CreateNode("empty"); });
  f.t.engine->LoadScene("Elsewhere");
  f.t.Frames(2);
  while (sdk::PurchaseSheet().open) f.t.Frames(1);
  EXPECT_EQ(f.gold, 0);
  ASSERT_EQ(sdk::StoreLedger().size(), 1u);
  EXPECT_TRUE(f.t.Logged("waits for the game to take it"));

  // A wallet that refuses: the order stays with the store, and the player is told.
  f.walletTakes = false;
  // The builder runs on each load of this scene, so the shop pointer is renewed for the controller
  // that is alive.
  f.t.engine->RegisterScene("Again", 2, [&](Scene& s) {
    Node& n = s.CreateNode("Services");
    f.shop = &n.Add<PurchaseController>();
    f.shop->notice = &s.CreateNode("Notice");
  });
  f.t.engine->LoadScene("Again");
  f.t.Seconds(PurchaseController::kSettleSeconds + 0.1);
  EXPECT_EQ(f.gold, 0);
  EXPECT_EQ(sdk::StoreLedger().size(), 1u);
  ASSERT_FALSE(f.notices.empty());
  EXPECT_EQ(f.notices.back().text, "Your gold could not be added yet.\nIt will be added later.");

  // The next listener takes it, once.
  f.walletTakes = true;
  f.t.engine->LoadScene("Again");
  f.t.Seconds(PurchaseController::kSettleSeconds + 0.1);
  // 60 plus the bonus of 40 at index 2. The extra load that follows shows that the consumed order
  // is not handed over again.
  EXPECT_EQ(f.gold, 100);
  EXPECT_TRUE(sdk::StoreLedger().empty());
  f.t.engine->LoadScene("Again");
  f.t.Seconds(PurchaseController::kSettleSeconds + 0.1);
  EXPECT_EQ(f.gold, 100);
  EXPECT_EQ(f.t.engine->ErrorCount(), 0);
}

TEST(Purchases, TheLedgerOutlivesTheProcessAndItsOrderIsCreditedOnce) {
  // The process id in the name keeps parallel runs apart, and removing the directory first clears
  // what an aborted run may have left.
  const fs::path dir = fs::path(testing::TempDir()) / ("ds_ledger_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string ledger = (dir / "store-orders.txt").string();
  std::string order;
  {
    StoreScene f;
    // Set after the fixture has installed the sdk and before Build, so the store starts with this
    // ledger.
    sdk::SetStoreLedger(ledger);
    f.Build(false);
    f.shop->BuyProductID("gold_320");
    f.t.Frames(1);
    // Five frames come nowhere near 60 seconds, so the fixture is destroyed with the order charged
    // and not credited.
    sdk::StoreSettings().processingSeconds = 60;  // the game goes before the store answers
    sdk::BuyOnPurchaseSheet();
    ASSERT_EQ(sdk::StoreLedger().size(), 1u);
    order = sdk::StoreLedger()[0].transactionId;
    f.t.Frames(5);
    EXPECT_EQ(f.gold, 0);
  }
  std::ifstream in(ledger);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  // A ledger line is the order id, a tab and the product id, which is what the next start needs to
  // pay the right amount.
  EXPECT_EQ(line, order + "\tgold_320");

  // The next start: the store hands the order over and consumes it once the game has it.
  StoreScene f;
  sdk::SetStoreLedger(ledger);
  f.Build(false);
  f.t.Frames(2);
  // gold_320 is at index 4, so it pays 320 + 30 = 350.
  EXPECT_EQ(f.gold, 350);
  EXPECT_TRUE(sdk::StoreLedger().empty());
  EXPECT_TRUE(PurchaseController::Credited(order));
  std::ifstream after(ledger);
  EXPECT_FALSE(std::getline(after, line)) << "consumed orders leave the file";
  fs::remove_all(dir);
}

TEST(PurchaseLog, LineFormatAndEndpoint) {
  PurchaseController p;
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0, so 126 and 2 print as 2026 and 03.
  tm.tm_year = 126;
  tm.tm_mon = 2;
  tm.tm_mday = 7;
  tm.tm_min = 5;
  tm.tm_sec = 9;
  // Hours are printed on a 12-hour clock without a morning or evening mark: 0 and 12 both give
  // "12", and 14 gives "02".
  const std::pair<int, const char*> hours[] = {{0, "12"}, {9, "09"}, {12, "12"}, {14, "02"}, {23, "11"}};
  for (auto [hour, shown] : hours) {
    tm.tm_hour = hour;
    EXPECT_EQ(p.LogLine(tm, "ProcessPurchase: PASS. Product: 'gold_10'"),
              std::string("2026.03.07.") + shown + ".05.09 [Default]\nProcessPurchase: PASS. Product: 'gold_10'\n");
  }
  // The hour is still 23 from the last pass of the loop, hence the "11". The second argument
  // replaces the default label in the brackets.
  EXPECT_EQ(p.LogLine(tm, "LTS.1", "x"), "2026.03.07.11.05.09 [LTS.1]\nx\n");
  // An address without a path gets the default one, and a lone trailing slash counts as no path. A
  // path that is given is kept as it is.
  const std::pair<const char*, const char*> endpoints[] = {
      {"", "http://127.0.0.1:8787/App/QB/W_data.php"},
      {"http://logs.example:8080", "http://logs.example:8080/App/QB/W_data.php"},
      {"https://logs.example/", "https://logs.example/App/QB/W_data.php"},
      {"http://logs.example/custom/path.php", "http://logs.example/custom/path.php"},
  };
  for (auto [option, url] : endpoints) EXPECT_EQ(PurchaseController::EndpointFromOption(option), url) << option;
}

}  // namespace
}  // namespace ds
