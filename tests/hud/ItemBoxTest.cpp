/*
 * Checks the hidden item box at two levels: the pure decision that turns drawn numbers into a
 * reward, and the HUD operation that draws, pays and announces it. The payout tests compare the
 * reward code and the stored item counts before and after a draw with the picture and text on
 * screen. The later tests follow the panel from the notice to its closing and measure how often a
 * stage clear leads to it. Simulated time matters there, because the notice and the panel appear
 * with delays.
 */
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "content/ui/UiArt.h"
#include "persistence/StoredKeys.h"

namespace ds {
namespace {

using test::HudFixture;

// The first number picks the band: 0 to 59 pays coins, 60 to 90 an item or nothing, 91 to 99 gold.
// Coins are r times ten, so r = 15 gives 150. In the item band k picks the kind and d the amount,
// and d = 0 means an empty box. The rows sit on the band edges (59/60, 90/91) and on the item
// edges (k = 2/3 and 7/8).
TEST(ItemBox, RewardTable) {
  struct Case {
    int a, r, g, k, d, stage;
    ItemBoxRoll::Kind kind;
    int amount;
  } cases[] = {
      {0, 15, 0, 0, 0, 3, ItemBoxRoll::Coins, 150},  {59, 10, 0, 0, 0, 1, ItemBoxRoll::Coins, 100},
      {30, 20, 0, 0, 0, 4, ItemBoxRoll::Coins, 200}, {60, 0, 0, 0, 0, 1, ItemBoxRoll::Nothing, 0},
      {90, 0, 0, 0, 0, 1, ItemBoxRoll::Nothing, 0},  {91, 0, 3, 0, 0, 1, ItemBoxRoll::Gold, 3},
      {99, 0, 1, 0, 0, 1, ItemBoxRoll::Gold, 1},     {61, 0, 0, 8, 2, 1, ItemBoxRoll::Grenade, 2},
      {89, 0, 0, 9, 1, 1, ItemBoxRoll::Grenade, 1},  {70, 0, 0, 0, 1, 1, ItemBoxRoll::Medical, 1},
      {70, 0, 0, 2, 2, 1, ItemBoxRoll::Medical, 2},  {70, 0, 0, 3, 2, 1, ItemBoxRoll::Magazine, 2},
      {70, 0, 0, 7, 1, 1, ItemBoxRoll::Magazine, 1},
  };
  for (const Case& c : cases) {
    const ItemBoxRoll roll = DecideItemBox(c.a, c.r, c.g, c.k, c.d, c.stage);
    EXPECT_EQ(roll.kind, c.kind) << "a=" << c.a << " k=" << c.k;
    EXPECT_EQ(roll.amount, c.amount) << "a=" << c.a;
  }
}

// Many draws through the real operation: each pays exactly what its picture and notice say.
TEST(ItemBox, EveryDrawPaysWhatItShows) {
  HudFixture f;
  MenuState::stageSelect = 3;
  f.Start();
  Random::Seed(7);
  Node* notice = f.At("Canvas/ItemNotice");
  Image* pic = f.At("Canvas/ItemNotice/Image/Image_ItemGet")->Get<Image>();
  std::map<std::string, int> seen;
  for (int i = 0; i < 300; ++i) {
    // Hidden before each draw, so that a notice left over from the previous one can't pass for
    // this one's.
    notice->Hide();
    f.e.Frames(1);
    // A marker no reward uses: if it is still "x" after the draw, the reward code was not written.
    MenuState::tempCG = "x";
    MenuState::addrhfem = 0;
    const int g0 = f.e.store.GetInt(keys::kGrenadeStock), m0 = f.e.store.GetInt(keys::kMedicalKitStock),
              z0 = f.e.store.GetInt(keys::kMagazineStock);
    f.itemBox->ItemBoxReward();
    const std::string text = f.Str("Canvas/ItemNotice/Text");
    const int dg = f.e.store.GetInt(keys::kGrenadeStock) - g0, dm = f.e.store.GetInt(keys::kMedicalKitStock) - m0,
              dz = f.e.store.GetInt(keys::kMagazineStock) - z0;
    // Keyed by picture, which stands for the kind of reward, the empty box included.
    ++seen[pic->sprite];
    if (pic->sprite == art::kIconCoin) {
      const int c = std::stoi(MenuState::tempCG.substr(2));
      EXPECT_EQ(MenuState::tempCG.substr(0, 2), "c:");
      EXPECT_TRUE(c >= 100 && c <= 200 && c % 10 == 0) << c;
      EXPECT_EQ(text, "Coin  +" + std::to_string(c));
    } else if (pic->sprite == art::kIconGold) {
      EXPECT_EQ(MenuState::tempCG, "g:" + std::to_string(MenuState::addrhfem));
      EXPECT_EQ(text, "Get Gold +" + std::to_string(MenuState::addrhfem));
    } else if (pic->sprite == art::kIconNone) {
      EXPECT_EQ(MenuState::tempCG, "x");
      EXPECT_FALSE(notice->IsShownSelf());  // no notice for an empty box
    } else {
      EXPECT_EQ(MenuState::tempCG, "x");  // items leave the reward code alone
      // An item shows up only as a change in a stock, so the three differences give the amount,
      // and the one that moved gives the expected name and icon.
      const int d = dg + dm + dz;
      EXPECT_TRUE(d == 1 || d == 2);
      const char* name = dg ? "Grenade" : dm ? "Medical Box" : "Magazine";
      const char* icon = dg ? art::kIconGrenade : dm ? art::kIconMedical : art::kIconMagazine;
      EXPECT_EQ(pic->sprite, icon);
      EXPECT_EQ(text, "Get Item +" + std::to_string(d) + "  " + name);
    }
  }
  EXPECT_EQ(seen.size(), 6u);  // every kind came up
  EXPECT_GT(seen[art::kIconCoin], 150);
  // One "Menu:4" per draw, empty boxes included.
  EXPECT_EQ(f.Count("Menu:4"), 300);
}

TEST(ItemBox, FoundChosenAgainAndClosed) {
  HudFixture f;
  f.Start();
  // The notice is up within 0.6 seconds, and by 2.8 seconds the panel with the boxes has opened.
  f.itemBox->ItemBox(0);
  f.e.Seconds(0.6);
  EXPECT_TRUE(f.Shown("Canvas/ItemNotice"));
  EXPECT_EQ(f.Str("Canvas/ItemNotice/Text"), "I found a hidden box!");
  f.e.Seconds(2.2);
  EXPECT_TRUE(f.Shown("Canvas/ItemBox"));
  EXPECT_TRUE(f.Shown("Canvas/ItemBox/Boxes"));
  EXPECT_TRUE(f.Shown("Canvas/MessageWin"));
  EXPECT_EQ(f.Str("Canvas/MessageWin/Info"), "Which box will open?");
  f.Tap("Canvas/ItemBox/Boxes/Box 2");
  EXPECT_FALSE(f.Shown("Canvas/ItemBox/Boxes"));
  EXPECT_TRUE(f.Shown("Canvas/ItemBox/Again"));
  EXPECT_EQ(f.Str("Canvas/MessageWin/Info"), "Would you open another box?");
  int videos = 0;
  HudServices::startRewardAd = [&] { ++videos; };
  f.Tap("Canvas/ItemBox/Again/Button Video");
  EXPECT_EQ(videos, 1);
  f.Tap("Canvas/ItemBox/Button Close");
  EXPECT_FALSE(f.Shown("Canvas/ItemBox"));
  f.e.Frames(1);
  EXPECT_FALSE(f.Shown("Canvas/MessageWin"));  // the prompt goes with its panel
  EXPECT_EQ(f.Count("Menu:1"), 1);
}

TEST(ItemBox, OpensAfterAboutOneClearInFour) {
  int opened = 0;
  for (int i = 0; i < 40; ++i) {
    HudFixture f;
    // A different fixed seed per round varies the draws but keeps them the same from run to run.
    Random::Seed(static_cast<std::uint64_t>(i) * 7919u + 1u);
    f.Start();
    f.spawner.stageClear.Raise(1);
    f.e.Seconds(3.0);
    opened += f.Shown("Canvas/ItemBox") ? 1 : 0;
  }
  // One in four of 40 would be 10; the wide bounds, 3 to 19, leave room for chance.
  EXPECT_GT(opened, 2);
  EXPECT_LT(opened, 20);
}

}  // namespace
}  // namespace ds
