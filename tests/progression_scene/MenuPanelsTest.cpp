/*
 * Plays through the menu's quest board, shop and prestige panel in the full Menu scene, by tapping
 * controls found by their paths. Each test prepares the profile in the store first and then calls
 * StartFilled, so the menu reads those values as it starts. Results are checked in the texts and
 * nodes on screen and in the store.
 */
#include <gtest/gtest.h>

#include "content/menu/progression/ItemCatalogue.h"
#include "content/menu/progression/ProgressionPanels.h"
#include "menu/DailyReward.h"
#include "menu/ItemManager.h"
#include "menu/MenuFixture.h"
#include "menu/Prestige.h"
#include "menu/Request.h"
#include "persistence/CodecSettings.h"
#include "persistence/HanConvCode.h"

namespace ds {
namespace {

// The real Menu scene with the progression panels filled in, driven through its controls.
struct MenuPanels : test::MenuFixture {
  // The menu must be built before its panels can be filled, and both happen before the first
  // frame. The ten frames then let the components start and settle.
  void StartFilled() {
    e.Start(
        [](Scene& s) {
          BuildMenuScene(s);
          progression::FillProgressionPanels(s);
        },
        "Menu", 1);
    e.Frames(10);
  }
  // Writes the balance in the encoded form the wallet reads, using the digits of the current codec
  // settings. It has to be called before StartFilled.
  void Coins(const std::string& n) {
    e.store.SetString(keys::kCoinBalance, HanConvCode::Encode(CurrentCodecSettings().digits, n));
  }
};

TEST(MenuPanelsScene, TheBoardFillsAndACardIsChosenByTouch) {
  MenuPanels f;
  f.Returning();
  f.StartFilled();
  ASSERT_TRUE(f.Tap("Canvas/1_Main/Button Quest"));
  f.e.Frames(2);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(f.Text("Canvas/4_QuestBoard/Card " + std::to_string(i) + "/Line 0").rfind("Co. : ", 0), 0u) << i;
  ASSERT_TRUE(f.Tap("Canvas/4_QuestBoard/Card 2"));
  EXPECT_TRUE(MenuState::requestMode);
  EXPECT_EQ(MenuState::requestNowNumber, 2);
  EXPECT_EQ(f.e.engine->ErrorCount(), 0);
}

TEST(MenuPanelsScene, ABuyThroughTheShopChargesTheRealWallet) {
  MenuPanels f;
  f.Returning();
  f.Coins("5000");
  // With the help already seen, the shop opens straight on its models.
  f.e.store.SetInt(keys::kShopHelpSeen, 1);
  f.StartFilled();
  ASSERT_EQ(f.menu().Coins(), 5000);
  ASSERT_TRUE(f.Tap("Canvas/1_Main/Button Shop"));
  f.e.Frames(20);
  EXPECT_TRUE(f.Path("Item3D/Models")->IsShownSelf());
  ASSERT_TRUE(f.Tap("Canvas/5_Shop/Button Next"));
  EXPECT_EQ(f.Text("Canvas/5_Shop/Board 0/Line 0"), "Name : Twin Gun   - Lv 1");
  ASSERT_TRUE(f.Tap("Canvas/5_Shop/Button Buy"));
  EXPECT_EQ(f.Text("Canvas/5_Shop/BuyWin/Info"), "Are you sure you buy?");
  ASSERT_TRUE(f.Tap("Canvas/5_Shop/BuyWin/Button OK"));
  f.e.Seconds(0.3);
  EXPECT_EQ(f.menu().Coins(), 2000);
  // The first four characters hold the flags of the first two weapons.
  EXPECT_EQ(Utility::DecDa(f.e.store.GetString(keys::kOwnedItems)).substr(0, 4), "1,1,");
  EXPECT_EQ(f.NoticeText(), "Purchase Successful!");
  // Not enough coins for the rocket launcher: the wallet's shortage notice, nothing owned.
  ASSERT_TRUE(f.Tap("Canvas/5_Shop/Button Next"));
  // The second of two steps, from index 1 to index 3, the last weapon.
  ASSERT_TRUE(f.Tap("Canvas/5_Shop/Button Next"));
  ASSERT_TRUE(f.Tap("Canvas/5_Shop/Button Buy"));
  ASSERT_TRUE(f.Tap("Canvas/5_Shop/BuyWin/Button OK"));
  f.e.Seconds(0.3);
  EXPECT_EQ(f.menu().Coins(), 2000);
  // Eight characters cover the four weapons, so this shows that the refused one was not added.
  EXPECT_EQ(Utility::DecDa(f.e.store.GetString(keys::kOwnedItems)).substr(0, 8), "1,1,0,0,");
  EXPECT_EQ(f.e.engine->ErrorCount(), 0);
}

TEST(MenuPanelsScene, ThePrestigeBadgeAndPanel) {
  MenuPanels f;
  f.Returning();
  f.e.store.SetInt(keys::kPrestigeLevel, 2);
  // Gives the reset something to erase: confirming must turn this 15 into 0 while the prestige
  // level goes from 2 to 3.
  f.e.store.SetInt(std::string(keys::kStageProgressPrefix) + "4", 15);
  f.StartFilled();
  EXPECT_EQ(MenuState::prestigeLv, 2);
  Node* button = f.Path(progression::kPrestigeButtonPath);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Get<Image>()->sprite, progression::PrestigeBadge(2));
  ASSERT_TRUE(f.Tap(progression::kPrestigeButtonPath));
  EXPECT_TRUE(f.Path("Canvas/7_Prestige")->IsShown());
  // The panel shows the badge of the current level, not that of the level on offer.
  EXPECT_TRUE(f.Path("Canvas/7_Prestige/Badge 2")->IsShownSelf());
  EXPECT_FALSE(f.Path("Canvas/7_Prestige/Badge 3")->IsShownSelf());
  ASSERT_TRUE(f.Tap("Canvas/7_Prestige/Button Upgrade"));
  EXPECT_TRUE(f.Path("Canvas/MessageWin")->IsShown());
  EXPECT_EQ(f.Text("Canvas/MessageWin/Info"), "Play data will be initialized.\n(Except for achievements)");
  // The message window draws above the prestige panel, so its Yes is what a finger reaches.
  ASSERT_TRUE(f.Tap("Canvas/MessageWin/Face2/Button Yes"));
  f.e.Frames(3);
  EXPECT_EQ(f.e.store.GetInt(keys::kPrestigeLevel), 3);
  EXPECT_EQ(f.e.store.GetInt(std::string(keys::kStageProgressPrefix) + "4"), 0);
  EXPECT_EQ(f.e.engine->ErrorCount(), 0);
}

}  // namespace
}  // namespace ds
