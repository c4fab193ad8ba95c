#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "platform/sdk/Ads.h"
#include "platform/sdk/Store.h"
#include "services/AdsController.h"
#include "services/PurchaseController.h"

namespace ds {
namespace {

struct StoreScene : test::ServicesFixture {
  PurchaseController* shop = nullptr;
  AdsController* ads = nullptr;
  void Build(bool withAds = true) {
    t.Start([&](Scene& s) {
      Node& n = s.CreateNode("Services");
      if (withAds) ads = &n.Add<AdsController>();
      shop = &n.Add<PurchaseController>();
      shop->products = {"gold_10", "gold_50", "gold_100", "gold_100_best", "gold_80", "gold_150"};
    });
    // Nothing answers the log posts here: keep them from waiting on a real address.
    PurchaseController::logEndpoint = "http://127.0.0.1:9/App/QB/W_data.php";
    t.Frames(2);
  }
};

TEST(Purchases, GoldIsTheBaseAmountPlusThePositionsBonus) {
  PurchaseController p;
  p.products = {"gold_10", "gold_50", "gold_100", "gold_100_best", "gold_80", "gold_150", "gold_1000"};
  const std::pair<const char*, int> cases[] = {
      {"gold_10", 12}, {"gold_50", 65}, {"gold_100", 140}, {"gold_100_best", 220},
      {"gold_80", 110}, {"gold_150", 220}, {"gold_1000", 14}, {"unknown_999", 14}, {"", 14},
  };
  for (auto [id, gold] : cases) EXPECT_EQ(p.GoldFor(id), gold) << id;
  p.products[1] = "gold_lots";  // no number: only the bonus, and a log line
  EXPECT_EQ(p.GoldFor("gold_lots"), 15);
}

TEST(Purchases, TheFirstProductKeepsTheBannerAndAnyOtherTurnsItOff) {
  StoreScene f;
  f.Build();
  ASSERT_TRUE(PurchaseController::storeController);
  EXPECT_TRUE(f.t.Logged("OnInitialized: PASS"));
  ASSERT_TRUE(sdk::AdScreen().banner);

  f.shop->BuyConsumable("gold_10");
  EXPECT_TRUE(f.t.Logged("Purchasing product asychronously: 'gold_10'"));
  f.t.Frames(1);
  EXPECT_EQ(f.gold, 12);
  EXPECT_EQ(f.t.store.GetInt(keys::kNoBannerAds, 0), 0);
  EXPECT_TRUE(sdk::AdScreen().banner);
  EXPECT_EQ(f.shop->resultStr, "ProcessPurchase: PASS. Product: 'gold_10'");

  f.shop->BuyNonConsumable("gold_100_best");
  f.t.Frames(1);
  EXPECT_EQ(f.gold, 12 + 220);
  EXPECT_EQ(f.t.store.GetInt(keys::kNoBannerAds, 0), 1);
  EXPECT_FALSE(sdk::AdScreen().banner);
  EXPECT_EQ(sdk::StoreReceipts(), (std::vector<std::string>{"gold_10", "gold_100_best"}));

  // An identifier the list does not hold still pays 14 and still turns the banner off.
  f.t.store.SetInt(keys::kNoBannerAds, 0);
  sdk::Product stray{{"promo_7", "promo_7", sdk::ProductKind::Consumable}, true};
  EXPECT_EQ(f.shop->ProcessPurchase(sdk::PurchaseEvent{stray}), sdk::PurchaseResult::Complete);
  EXPECT_EQ(f.gold, 12 + 220 + 14);
  EXPECT_EQ(f.t.store.GetInt(keys::kNoBannerAds, 0), 1);
}

TEST(Purchases, FailuresAreLogLinesAndPayNothing) {
  {
    StoreScene f;
    sdk::StoreSettings().failInit = true;
    f.Build();
    EXPECT_FALSE(PurchaseController::storeController);
    EXPECT_TRUE(f.t.Logged("OnInitializeFailed InitializationFailureReason:PurchasingUnavailable"));
    f.shop->BuyProductID("gold_10");
    EXPECT_TRUE(f.t.Logged("BuyProductID FAIL. Not initialized."));
  }
  {
    StoreScene f;
    sdk::StoreSettings().unavailable = {"gold_50"};
    f.Build();
    f.shop->BuyProductID("gold_50");
    f.shop->BuyProductID("no_such_1");
    f.t.Frames(1);
    EXPECT_EQ(f.gold, 0);
    EXPECT_TRUE(f.t.Logged("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase"));
    sdk::StoreSettings().failPurchase = true;
    f.shop->BuyProductID("gold_100");
    f.t.Frames(1);
    EXPECT_EQ(f.gold, 0);
    EXPECT_EQ(f.t.store.GetInt(keys::kNoBannerAds, 0), 0);
    EXPECT_TRUE(f.t.Logged("OnPurchaseFailed: FAIL. Product: 'gold_100', PurchaseFailureReason: PaymentDeclined"));
  }
}

TEST(Purchases, TheNextScenesControllerHearsTheStore) {
  StoreScene f;
  f.Build(false);
  ASSERT_TRUE(PurchaseController::storeController);
  f.t.engine->RegisterScene("Again", 1, [&](Scene& s) {
    f.shop = &s.CreateNode("Services").Add<PurchaseController>();
    f.shop->products = {"gold_10", "gold_50", "gold_100", "gold_100_best", "gold_80", "gold_150"};
  });
  f.t.engine->LoadScene("Again");
  f.t.Frames(2);
  f.shop->BuyProductID("gold_50");
  f.t.Frames(1);
  EXPECT_EQ(f.gold, 65);
  EXPECT_EQ(f.t.engine->ErrorCount(), 0);
}

TEST(PurchaseLog, LineFormatAndEndpoint) {
  PurchaseController p;
  std::tm tm{};
  tm.tm_year = 126;
  tm.tm_mon = 2;
  tm.tm_mday = 7;
  tm.tm_min = 5;
  tm.tm_sec = 9;
  const std::pair<int, const char*> hours[] = {{0, "12"}, {9, "09"}, {12, "12"}, {14, "02"}, {23, "11"}};
  for (auto [hour, shown] : hours) {
    tm.tm_hour = hour;
    EXPECT_EQ(p.LogLine(tm, "ProcessPurchase: PASS. Product: 'gold_10'"),
              std::string("2026.03.07.") + shown + ".05.09 [Default]\nProcessPurchase: PASS. Product: 'gold_10'\n");
  }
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
