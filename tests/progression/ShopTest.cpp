/*
 * Tests the shop from its prices to what it leaves in the store. Most tests build a ShopFixture,
 * choose an item by board and index, then buy, upgrade or use it and compare balance, stored
 * lists, notice and panel texts. Owned and in-use items are lists of 19 flags in board order:
 * weapons 0 to 3, then 4 to 9, accessories 10 to 15, and 16 to 18 for the pet board. The last
 * tests cover damaged stored lists and the splitting of an item's description into lines.
 */
#include <gtest/gtest.h>

#include "ShopFixture.h"

namespace ds {
namespace {

using test::ShopFixture;

// Builds a flag list with 1 at the given positions. Each entry is followed by a comma, the last
// one too, unlike the weapon levels, which are stored as "1,1,1,1".
std::string Flags(std::initializer_list<int> ones) {
  std::string s;
  for (int i = 0; i < 19; ++i) s += (std::find(ones.begin(), ones.end(), i) != ones.end() ? "1" : "0") + std::string(",");
  return s;
}

// The three figures fit a fifth of the price plus 110 per current level: 1000 / 5 + 110 × 1 = 310,
// and 3000 / 5 + 110 × 98 = 11380.
TEST(ShopPrices, UpgradeCostsInSinglePrecision) {
  EXPECT_EQ(ItemManager::UpgradeCost(1000, 1), 310);
  EXPECT_EQ(ItemManager::UpgradeCost(5000, 3), 1330);
  EXPECT_EQ(ItemManager::UpgradeCost(3000, 98), 11380);
}

TEST(ShopStart, FirstOpeningWritesTheDefaultsAndShowsTheFirstWeapon) {
  ShopFixture f;
  EXPECT_EQ(f.Stored(keys::kWeaponLevels), "1,1,1,1");
  EXPECT_EQ(f.Stored(keys::kOwnedItems), Flags({0}));
  EXPECT_EQ(f.Stored(keys::kItemsInUse), Flags({0}));
  // The help window comes first on a new profile.
  EXPECT_TRUE(f.shop->shopWin[4]->IsShownSelf());
  // The models stay hidden as long as the help window is open. HelpWin(3) closes it and brings
  // them back.
  EXPECT_FALSE(f.shop->item3DParent->IsShownSelf());
  f.shop->HelpWin(3);
  EXPECT_TRUE(f.shop->item3DParent->IsShownSelf());
  EXPECT_EQ(f.infos[0]->informationText[0]->text, "Name : Carbine   - Lv 1");
  EXPECT_EQ(f.infos[0]->informationText[1]->text, "Power : 20.25");
  EXPECT_EQ(f.infos[0]->informationText[2]->text, "Speed : 35");
  EXPECT_EQ(f.infos[0]->informationText[3]->text, "Reload Time : 0.6");
  // The description fills fewer than seven lines here, and the unused one must be empty.
  EXPECT_EQ(f.infos[0]->informationText[6]->text, "");
  EXPECT_EQ(f.shop->inforamationText->text, "Weapon - Information");
  EXPECT_TRUE(f.shop->getItemIcon->IsShownSelf());
  EXPECT_TRUE(f.shop->useIcon->IsShownSelf());
}

TEST(ShopBuying, TheRulesAsATable) {
  struct Case {
    const char* what;
    int board, index, coins;
    std::string ownedBefore;
    int coinsAfter;
    std::string ownedAfter;  // "" : unchanged
    const char* notice;
  };
  // The balances follow from the prices: 5000 - 3000 = 2000 for the second weapon, 1000 - 400 =
  // 600 for the consumable, and nothing left after 6000 or 500. With 2999 the purchase fails by
  // one coin.
  const Case cases[] = {
      {"a weapon with enough coins", 0, 1, 5000, Flags({0}), 2000, Flags({0, 1}), "Purchase Successful!"},
      {"a weapon one coin short", 0, 1, 2999, Flags({0}), 2999, Flags({0}), ""},
      {"an owned weapon", 0, 0, 100, Flags({0}), 100, Flags({0}), "I already have it.\nTry different things."},
      {"an accessory", 2, 3, 6000, Flags({0}), 0, Flags({0, 13}), "Purchase Successful!"},
      {"a consumable is never owned", 1, 1, 1000, Flags({0}), 600, Flags({0}), "Purchase Successful!"},
      {"pet energy is never owned", 3, 2, 500, Flags({0, 8}), 0, Flags({0, 8}), "Purchase Successful!"},
  };
  for (const Case& c : cases) {
    ShopFixture f;
    f.SetStored(keys::kOwnedItems, c.ownedBefore);
    // Makes the running shop read the item lists again, since the line above changed the store
    // alone.
    f.shop->WPLv("itm");
    f.coins = c.coins;
    f.Select(c.board, c.index);
    // Removes any banner shown earlier, so the text read below belongs to this purchase.
    f.noticeNode->Hide();
    f.Buy();
    EXPECT_EQ(f.coins, c.coinsAfter) << c.what;
    EXPECT_EQ(f.Stored(keys::kOwnedItems), c.ownedAfter) << c.what;
    // The purchase that is short of coins expects no text, because this fixture's wallet refuses
    // silently. The shortage notice comes from the real wallet.
    EXPECT_EQ(f.Shown(), c.notice) << c.what;
    EXPECT_FALSE(f.messageWin->IsShownSelf()) << c.what;
    // The question must be closed after every outcome, refusals included.
    EXPECT_FALSE(f.shop->buyWinState) << c.what;
  }
}

TEST(ShopBuying, ConsumablesAddToTheirCountsDoubledByTheBag) {
  struct Case {
    int board, index;
    bool bag;
    const char* key;
    int before, after;
  };
  // One purchase adds 1 grenade, 2 medical kits, 2 magazines or 3600 pet energy, and the bag
  // doubles it. For example, 1 magazine becomes 1 + 2 × 2 = 5, and 100 energy becomes 100 + 2 ×
  // 3600 = 7300.
  const Case cases[] = {
      {1, 0, false, keys::kGrenadeStock, 2, 3},      {1, 0, true, keys::kGrenadeStock, 2, 4},
      {1, 1, false, keys::kMedicalKitStock, 0, 2},   {1, 1, true, keys::kMedicalKitStock, 0, 4},
      {1, 2, true, keys::kMagazineStock, 1, 5},      {3, 2, false, keys::kPetEnergy, 100, 3700},
      {3, 2, true, keys::kPetEnergy, 100, 7300},
  };
  for (const Case& c : cases) {
    ShopFixture f;
    // Flag 8 is the bag, board 1 at index 4, since the four weapons come first.
    if (c.bag) f.SetStored(keys::kOwnedItems, Flags({0, 8}));
    f.shop->WPLv("itm");
    f.t.store.SetInt(c.key, c.before);
    f.coins = 100000;
    f.Select(c.board, c.index);
    f.Buy();
    EXPECT_EQ(f.t.store.GetInt(c.key), c.after) << c.key << " bag " << c.bag;
    // The count label is compared for board 1 alone; for pet energy the stored amount is checked.
    if (c.board == 1) {
      EXPECT_EQ(f.shop->getNumber->text, std::to_string(c.after)) << c.key;
    }
  }
}

// The coins and what they bought are stored in the same step: nothing waits between them for a
// kill to fall into.
TEST(ShopBuying, TheItemIsStoredWithThePaymentNotAfterIt) {
  struct Case {
    int board, index;
    const char* key;  // the count a consumable adds to, or nullptr for an owned item
  };
  const Case cases[] = {{0, 1, nullptr}, {1, 0, keys::kGrenadeStock}, {3, 2, keys::kPetEnergy}};
  for (const Case& c : cases) {
    ShopFixture f;
    f.shop->WPLv("itm");
    f.coins = 100000;
    f.Select(c.board, c.index);
    const int before = c.key ? f.t.store.GetInt(c.key, 0) : 0;
    // Calls the two steps directly, because Buy would let 0.3 seconds pass and hide a delayed
    // write. The checks follow with no frame in between.
    f.shop->BuyItem();
    f.shop->BuyItemOK("OK");
    EXPECT_LT(f.coins, 100000) << c.board << ":" << c.index;
    if (c.key) EXPECT_GT(f.t.store.GetInt(c.key, 0), before) << c.key;
    else EXPECT_EQ(f.Stored(keys::kOwnedItems), Flags({0, 1}));
  }
}

TEST(ShopBuying, CancellingChargesNothingAndBringsTheModelsBack) {
  ShopFixture f;
  // Closes the help window first. Otherwise the models would be hidden anyway and the checks on
  // them would prove nothing.
  f.shop->HelpWin(3);
  f.coins = 5000;
  f.Select(0, 1);
  f.shop->BuyItem();
  EXPECT_TRUE(f.messageWin->IsShownSelf());
  EXPECT_EQ(f.lastWindowInfo, "Are you sure you buy?");
  EXPECT_EQ(f.lastWindowItem, "Name : Twin Gun   - Lv 1\nCoin : 3000");
  EXPECT_FALSE(f.shop->item3DParent->IsShownSelf());
  f.shop->BuyItemOK("Cancel");
  f.t.Seconds(0.3);
  EXPECT_EQ(f.coins, 5000);
  // Cancelling must not reach the wallet at all, which an unchanged balance alone would not show.
  EXPECT_EQ(f.walletCalls, 0);
  EXPECT_TRUE(f.shop->item3DParent->IsShownSelf());
}

TEST(ShopUpgrading, PricesLevelsAndRefusals) {
  ShopFixture f;
  f.Select(0, 0);
  // One coin less than the 310 that level 1 to 2 costs for the first weapon.
  f.coins = 309;
  f.shop->Upgrade();
  EXPECT_EQ(f.lastWindowInfo, "Do you want to upgrade?");
  EXPECT_EQ(f.lastWindowItem, "Name : Carbine   - Lv 1  →  Lv 2\nCoin : 310");
  f.shop->BuyItemOK("OK");
  f.t.Seconds(0.3);
  EXPECT_EQ(f.coins, 309);
  EXPECT_EQ(f.Stored(keys::kWeaponLevels), "1,1,1,1");

  f.coins = 310;
  f.UpgradeNow();
  EXPECT_EQ(f.coins, 0);
  // Only the entry of the upgraded weapon changes.
  EXPECT_EQ(f.Stored(keys::kWeaponLevels), "2,1,1,1");
  EXPECT_EQ(f.Shown(), "Upgrade successful!");
  EXPECT_EQ(f.infos[0]->informationText[0]->text, "Name : Carbine   - Lv 2");
  // The level adds 0.25 to the 20.25 shown at level 1.
  EXPECT_EQ(f.infos[0]->informationText[1]->text, "Power : 20.5");

  // Not owned: nothing to upgrade.
  f.Select(0, 2);
  // More than enough for an upgrade, so the refusal must come from the missing item and not from
  // the balance.
  f.coins = 100000;
  f.UpgradeNow();
  EXPECT_EQ(f.coins, 100000);
  EXPECT_EQ(f.Shown(), "There are no items to upgrade.\nPlease purchase items.");

  // At level 99 the balance stays.
  f.SetStored(keys::kWeaponLevels, "99,1,1,1");
  // "lvWp" reloads the weapon levels, while the other tests pass "itm" after changing the item
  // lists.
  f.shop->WPLv("lvWp");
  f.Select(0, 0);
  f.UpgradeNow();
  EXPECT_EQ(f.coins, 100000);
  EXPECT_EQ(f.Shown(), "Upgrade full!");
  EXPECT_EQ(f.Stored(keys::kWeaponLevels), "99,1,1,1");

  // Items without levels say so and open no window.
  f.Select(1, 3);
  // Called without an answer, since an item without levels must not open the question.
  f.shop->Upgrade();
  EXPECT_FALSE(f.shop->buyWinState);
  EXPECT_EQ(f.Shown(), "This item has no levels to upgrade.");
}

// Weapons, accessories 10 to 15 and the pets 16 and 17 each allow one item in use, so choosing one
// clears the others of its group. Items 7 and 9 are switched on independently of those groups.
TEST(ShopUsing, GroupsClearTheirOwnFlagsOnly) {
  ShopFixture f;
  f.SetStored(keys::kOwnedItems, Flags({0, 1, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
  f.SetStored(keys::kItemsInUse, Flags({0, 9, 10, 11, 13, 14, 15, 16}));
  f.shop->WPLv("itm");
  f.shop->MountedCheck();
  // Board 2, index 2 is item 4 + 6 + 2 = 12. Using it clears 10, 11, 13, 14 and 15 and leaves 0, 9
  // and 16 as they were.
  f.Select(2, 2);
  f.shop->UseMountItem();
  EXPECT_EQ(f.Stored(keys::kItemsInUse), Flags({0, 9, 12, 16}));
  f.Select(1, 3);
  f.shop->UseMountItem();
  EXPECT_EQ(f.Stored(keys::kItemsInUse), Flags({0, 7, 9, 12, 16}));
  f.Select(3, 1);
  f.shop->UseMountItem();
  EXPECT_EQ(f.Stored(keys::kItemsInUse), Flags({0, 7, 9, 12, 17}));
  f.Select(0, 1);
  f.shop->UseMountItem();
  EXPECT_EQ(f.Stored(keys::kItemsInUse), Flags({1, 7, 9, 12, 17}));
  EXPECT_TRUE(f.shop->useIcon->IsShownSelf());
  // Pet energy, like anything not owned, cannot be put in use.
  f.Select(3, 2);
  f.shop->UseMountItem();
  EXPECT_EQ(f.Shown(), "There are no items.\nPlease purchase items.");
  EXPECT_EQ(f.Stored(keys::kItemsInUse), Flags({1, 7, 9, 12, 17}));
}

TEST(ShopBrowsing, ArrowsStopAtTheEndsAndTheCameraGlides) {
  ShopFixture f;
  // The last item of the last board, so a step to the right has nowhere to go.
  f.Select(3, 2);
  const std::string before = f.infos[3]->informationText[0]->text;
  f.shop->ShowItemArrow(1);
  EXPECT_EQ(f.shop->showNumber, 2);
  EXPECT_EQ(f.infos[3]->informationText[0]->text, before);
  EXPECT_EQ(f.shop->itemTargetPosition, Vec3(4, -11.1f, -3));
  f.t.Seconds(2);
  EXPECT_NEAR(f.shop->itemCamera->localPosition.y, -11.1f, 0.01f);
  // Three steps left from index 2 lead to 1, to 0 and then stay at 0, still on the pet board.
  f.shop->ShowItemArrow(0);
  f.shop->ShowItemArrow(0);
  f.shop->ShowItemArrow(0);
  EXPECT_EQ(f.shop->showNumber, 0);
  EXPECT_EQ(f.shop->inforamationText->text, "Pet - Information");
  EXPECT_EQ(f.shop->buttonSelect->localPosition.y, -158);
}

TEST(ShopModels, MoneyWindowsAndTheHiddenPanelKeepThemHidden) {
  ShopFixture f;
  f.shop->HelpWin(3);
  f.shop->ShowItem3D(false);
  // An open money window outranks the request to show the models. Once it is closed, the request
  // has to be made again.
  f.money[1]->Show();
  f.shop->ShowItem3D(true);
  EXPECT_FALSE(f.shop->item3DParent->IsShownSelf());
  f.money[1]->Hide();
  f.shop->ShowItem3D(true);
  EXPECT_TRUE(f.shop->item3DParent->IsShownSelf());
  // The notice banner's message does the same.
  f.shop->node().Send("ShowItem3D", Arg(0));
  EXPECT_FALSE(f.shop->item3DParent->IsShownSelf());
  // Hiding the panel saves the in-use flags and hides the models; showing it brings them back.
  f.t.store.DeleteKey(keys::kItemsInUse);
  // The key was deleted just before, so its return proves that hiding the panel writes the flags
  // from memory.
  f.panel->Hide();
  EXPECT_EQ(f.Stored(keys::kItemsInUse), Flags({0}));
  // Marks the help as seen. Without it the help window would open with the panel and keep the
  // models hidden.
  f.t.store.SetInt(keys::kShopHelpSeen, 1);
  f.panel->Show();
  EXPECT_TRUE(f.shop->item3DParent->IsShownSelf());
}

TEST(ShopHelp, TheSwitchFlipsTheStoredFlag) {
  ShopFixture f;
  f.shop->HelpWin(1);
  EXPECT_EQ(f.t.store.GetInt(keys::kShopHelpSeen), 1);
  f.shop->HelpWin(1);
  EXPECT_EQ(f.t.store.GetInt(keys::kShopHelpSeen), 0);
  // A number without a meaning for the help window must leave the flag as it is.
  f.shop->HelpWin(7);
  EXPECT_EQ(f.t.store.GetInt(keys::kShopHelpSeen), 0);
}

// Each entry is repaired on its own. "5,x" keeps the 5 and fills the unreadable and the missing
// levels with 1, and in the owned list "abc" becomes 0 while the later 1 survives at position 4.
TEST(ShopStoredLists, BrokenEntriesTakeTheirDefaultsAndTheRestIsKept) {
  test::TestEngine t;
  t.store.SetString(keys::kWeaponLevels, Utility::EncDa("5,x"));
  t.store.SetString(keys::kOwnedItems, Utility::EncDa("1,1,0,abc,1"));
  // Fails at decoding, so the whole list falls back to the default with the first weapon in use.
  t.store.SetString(keys::kItemsInUse, "garbage that is not base64");
  t.Start([](Scene& s) { s.CreateNode("Shop").Add<ItemManager>().itemData = progression::ShopCatalogue(); });
  t.Frames(1);
  auto* shop = t.scene().Find<ItemManager>();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->wpLv, (std::array<int, 4>{5, 1, 1, 1}));
  // The repaired list is also written back, so the next start reads a valid one.
  EXPECT_EQ(Utility::DecDa(t.store.GetString(keys::kWeaponLevels)), "5,1,1,1");
  EXPECT_EQ(Utility::DecDa(t.store.GetString(keys::kOwnedItems)), Flags({0, 1, 4}));
  EXPECT_EQ(Utility::DecDa(t.store.GetString(keys::kItemsInUse)), Flags({0}));
  EXPECT_TRUE(t.Logged("weapon level list is unreadable"));
  EXPECT_EQ(t.engine->ErrorCount(), 0);
}

}  // namespace
}  // namespace ds

namespace ds {
namespace {

TEST(ShopInformationPanel, SplitsAtBackquotesInTheLanguagesFont) {
  test::TestEngine t;
  ShopInformation* info = nullptr;
  t.Start([&](Scene& s) {
    info = &s.CreateNode("Info").Add<ShopInformation>();
    for (int i = 0; i < 7; ++i) info->informationText.push_back(&s.CreateNode("L").Add<Text>());
  });
  for (bool korean : {false, true}) {
    Language::SetKorean(korean);
    // Set again for each language: Korean has to change it to 1, while English must end with 1.4.
    info->informationText[5]->lineSpacing = 1.4f;
    // Six backquotes make seven parts. The doubled one gives an empty third line, the final one an
    // empty seventh, and a line break stays inside its part.
    info->InformationGenerate("a`b``d`e`설명\n둘째 줄`");
    std::vector<std::string> got;
    for (auto& l : info->informationText) got.push_back(l->text);
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "", "d", "e", "설명\n둘째 줄", ""}));
    EXPECT_EQ(info->informationText[0]->font, korean ? FontFace::Hangul : FontFace::Latin);
    EXPECT_FLOAT_EQ(info->informationText[5]->lineSpacing, korean ? 1.f : 1.4f);
  }
  Language::SetKorean(false);
}

}  // namespace
}  // namespace ds
