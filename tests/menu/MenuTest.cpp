// The main menu: the starting profile, the wallet, the reward code, the level gain, starting a
// play and the back key, on the real Menu scene.
#include <gtest/gtest.h>

#include <climits>

#include "state/LevelState.h"
#include "MenuFixture.h"
#include "level/Spawner.h"
#include "hud/GameUI.h"
#include "menu/MenuBackKey.h"
#include "menu/MessageWin.h"
#include "state/PlayerState.h"
#include "menu/Request.h"
#include "persistence/HanConvCode.h"
#include "persistence/LevelHandover.h"
#include "persistence/Utility.h"
#include "support/UnsetRefs.h"

namespace ds::test {
namespace {

// Reads the stored gold back through the digit code. The leading "0" lets an empty decoded text
// give 0, where stoi would throw, and leaves the value as it is otherwise: "010" is 10.
int StoredGold(PrefStore& p) {
  return std::stoi("0" + HanConvCode::Decode(CurrentCodecSettings().digits, p.GetString(keys::kGoldBalance)));
}

TEST(MenuStart, FirstRunWritesTheStartingProfile) {
  MenuFixture f;
  f.Start();
  PrefStore& p = f.e.store;
  EXPECT_EQ(Utility::DecDa(p.GetString(keys::kFirstRunDone)), "1");
  EXPECT_EQ(p.GetInt(keys::kPlayerLevel), 1);
  EXPECT_EQ(p.GetInt(keys::kNextLevelExp), 20);
  EXPECT_EQ(p.GetInt(std::string(keys::kStageProgressPrefix) + "1"), 1);
  EXPECT_EQ(p.GetInt(keys::kPetEnergy), 3600);
  EXPECT_EQ(p.GetInt(keys::kVibrationOn), 1);
  EXPECT_EQ(p.GetInt(keys::kShakeOn), 1);
  // Prestige 0: no coin bonus; the first-run gold.
  EXPECT_EQ(f.Text("Canvas/TopBar/Coin/Text"), "0");
  EXPECT_EQ(f.Text("Canvas/TopBar/Gold/Text"), "10");
  EXPECT_EQ(StoredGold(p), 10);
  // The first start ever takes the whole stamp as the difference: a full key count.
  EXPECT_EQ(CountChance::countMin, 7);
  EXPECT_EQ(p.GetInt(keys::kKeyCount), 7);
  EXPECT_EQ(f.Text("Canvas/TopBar/Level"), "Lv. 1");
  for (int n = 0; n < 4; ++n) EXPECT_FALSE(p.GetString(keys::kRequestRecordPrefix + std::to_string(n)).empty());
  EXPECT_EQ(f.e.engine->ErrorCount(), 0);
}

TEST(MenuStart, AReturningProfileShowsItsStoredBalances) {
  MenuFixture f;
  f.e.store.SetString(keys::kFirstRunDone, Utility::EncDa("1"));
  f.e.store.SetString(keys::kCoinBalance, HanConvCode::Encode(CurrentCodecSettings().digits, "1234567"));
  f.e.store.SetString(keys::kGoldBalance, HanConvCode::Encode(CurrentCodecSettings().digits, "3"));
  f.Start();
  EXPECT_EQ(f.Text("Canvas/TopBar/Coin/Text"), "1,234,567");
  EXPECT_EQ(f.Text("Canvas/TopBar/Gold/Text"), "3");
}

// The change is signed and a spend down to exactly 0 is allowed. Taking 3 from 2 is refused for
// going below 0, adding 5 to INT_MAX - 1 for leaving the int range, and both refusals give the
// same notice and keep the balance.
TEST(MenuWallet, ChangesAreAppliedOrRefusedWithTheShortageNotice) {
  struct Case {
    int gold;
    int data;
    bool applied;
    int after;
  };
  const Case cases[] = {{2, -3, false, 2}, {2, -2, true, 0}, {0, 5, true, 5}, {INT_MAX - 1, 5, false, INT_MAX - 1}};
  for (const Case& c : cases) {
    MenuFixture f;
    f.Start();
    MenuManager& m = f.menu();
    // The label holds the working balance: MyBox and Gold go by this text, so writing it sets the
    // amount to start from.
    m.rhfem->text = FormatThousands(c.gold);
    m.MyBox(m.ehs[1], c.data);
    EXPECT_EQ(m.buyState, c.applied) << c.gold << " + " << c.data;
    EXPECT_EQ(m.Gold(), c.after);
    // The first run stored 10, so finding 2 after the refused spend shows that the displayed
    // balance is stored even when the change is refused.
    EXPECT_EQ(StoredGold(f.e.store), c.after);
    EXPECT_EQ(f.NoticeShown(), !c.applied);
    if (!c.applied) {
      EXPECT_EQ(f.NoticeText(), "Not enough money.");
    }
  }
}

TEST(MenuWallet, KoreanShortageNoticeNamesTheCurrency) {
  MenuFixture f;
  Language::SetKorean(true);
  f.Start();
  MenuManager& m = f.menu();
  // Entry 0 of ehs selects the coins and entry 1 the gold. The first run leaves 0 coins and 10
  // gold, too little for either spend.
  m.MyBox(m.ehs[0], -1);
  EXPECT_EQ(f.NoticeText(), "코인이 부족합니다.");
  m.MyBox(m.ehs[1], -100);
  EXPECT_EQ(f.NoticeText(), "골드가 부족합니다.");
}

// A reward code is a kind and a base amount, c for coins and g for gold, and the matching extra
// amount is added: c:1 with 14 pays 15. A known code is emptied once read, even when it pays 0 as
// g:0 does. Each case has its own block so that one fixture is gone before the next is built.
TEST(MenuReward, TheRewardCodeIsPaidOnceAtTheMenuStart) {
  {
    MenuFixture f;
    // Balances start at 0 here, so the sums below are the reward alone; a first run would add its
    // 10 gold.
    f.Returning();
    MenuState::tempCG = "c:1";
    MenuState::addzhdls = 14;
    f.Start();
    EXPECT_EQ(f.menu().Coins(), 15);
    EXPECT_EQ(MenuState::tempCG, "");
    EXPECT_EQ(MenuState::addzhdls, 0);
  }
  {
    MenuFixture f;
    f.Returning();
    MenuState::tempCG = "g:0";
    f.Start();
    EXPECT_EQ(f.menu().Gold(), 0);
    EXPECT_EQ(MenuState::tempCG, "");
  }
  {
    MenuFixture f;
    f.Returning();
    MenuState::tempCG = "g:3";
    MenuState::addrhfem = 2;
    f.Start();
    EXPECT_EQ(f.menu().Gold(), 5);
  }
  {
    MenuFixture f;
    f.Returning();
    MenuState::tempCG = "x:5";
    f.Start();
    EXPECT_EQ(MenuState::tempCG, "x:5");  // an unknown kind is left alone
  }
}

// A level's result left in the profile (the last run ended on the end screen) is paid by the
// menu start, and each part is let go in the same group as what it changed.
TEST(MenuReward, ALevelResultInTheProfileIsCountedOnce) {
  MenuFixture f;
  f.Returning();
  MenuState::tempCG = "c:1";
  MenuState::addzhdls = 37;
  LevelState::dieNum = 8;
  // Eight does not pass the 20 needed for a level, so this part is kept for a later start while
  // the rest is paid out.
  MenuState::fpqpf = 8;
  MenuState::stageSelect = 1;
  MenuState::stageClear = 1;
  // The result goes through the profile here: saved, wiped from the statics, restored. Restore
  // must come before the start, which pays from the statics.
  handover::Save(f.e.store);
  // A new process: nothing of it in memory until the start-up takes it back.
  MenuState::tempCG.clear();
  MenuState::addzhdls = LevelState::dieNum = MenuState::fpqpf = MenuState::stageSelect = MenuState::stageClear = 0;
  ASSERT_TRUE(handover::Restore(f.e.store));
  f.Start();
  EXPECT_EQ(f.menu().Coins(), 38);
  EXPECT_EQ(f.e.store.GetInt(keys::kKillTotal), 8);
  EXPECT_EQ(f.e.store.GetInt(std::string(keys::kStageProgressPrefix) + "1"), 2);
  const auto left = LevelHandover::Parse(Utility::DecDa(f.e.store.GetString(keys::kLevelHandover)));
  ASSERT_TRUE(left);
  EXPECT_EQ(left->Text(), "1||0|0|0|8|0");  // only the kills toward the next level stay pending
}

// The sums are held at 2147483647 instead of wrapping to negative. The kill total is full before
// the 5 are added; fpqpf is one above the threshold, so level 6 is still reached, and the next
// threshold is held too.
TEST(MenuLevelGain, CountersStopAtTheLargestInt) {
  MenuFixture f;
  f.Returning();
  f.e.store.SetInt(keys::kKillTotal, 2147483647);
  f.e.store.SetInt(keys::kLevelExp, 2147483640);
  f.e.store.SetInt(keys::kPlayerLevel, 5);
  f.e.store.SetInt(keys::kNextLevelExp, 2147483646);
  LevelState::dieNum = 5;
  MenuState::fpqpf = 2147483647;
  f.Start();
  EXPECT_EQ(f.e.store.GetInt(keys::kKillTotal), 2147483647);
  EXPECT_EQ(f.e.store.GetInt(keys::kLevelExp), 2147483647);
  EXPECT_EQ(f.e.store.GetInt(keys::kPlayerLevel), 6);
  EXPECT_EQ(f.e.store.GetInt(keys::kNextLevelExp), 2147483647);  // the threshold's float, held to int
}

// A level is gained when fpqpf is above the stored threshold, not when it equals it: 20 against 20
// stays at level 1, 21 reaches level 2 and sets 42. Level 99 is the ceiling, where even 5000
// against 20 changes neither the level nor the threshold.
TEST(MenuLevelGain, ThresholdsAndTheCeiling) {
  struct Case {
    int lv, exp, next, fpqpf;
    int lvAfter, nextAfter;
  };
  const Case cases[] = {
      {1, 0, 20, 20, 1, 20},  // equal to the threshold: no level
      {1, 0, 20, 21, 2, 42},
      {2, 21, 42, 43, 3, 46},
      {3, 64, 46, 47, 4, 51},
      {99, 0, 20, 5000, 99, 20},
  };
  for (const Case& c : cases) {
    MenuFixture f;
    f.e.store.SetString(keys::kFirstRunDone, Utility::EncDa("1"));
    f.e.store.SetInt(keys::kPlayerLevel, c.lv);
    f.e.store.SetInt(keys::kLevelExp, c.exp);
    f.e.store.SetInt(keys::kNextLevelExp, c.next);
    MenuState::fpqpf = c.fpqpf;
    f.Start();
    EXPECT_EQ(f.e.store.GetInt(keys::kPlayerLevel), c.lvAfter) << c.lv << "/" << c.fpqpf;
    EXPECT_EQ(f.e.store.GetInt(keys::kNextLevelExp), c.nextAfter);
    EXPECT_EQ(f.e.store.GetInt(keys::kLevelExp), c.exp + c.fpqpf);
    // A gain clears fpqpf; otherwise it is kept, so that progress toward the threshold carries on.
    EXPECT_EQ(MenuState::fpqpf, c.lvAfter != c.lv ? 0 : c.fpqpf);
    EXPECT_EQ(PlayerState::playerLvStatic, c.lvAfter);
  }
}

TEST(MenuLevelGain, KillTotalOpensTheLocksAbove100) {
  for (int kills : {100, 101}) {
    MenuFixture f;
    // One kill from the last level brings the total to 100 or 101, the two sides of the limit: the
    // locks go at 101.
    f.e.store.SetInt(keys::kKillTotal, kills - 1);
    LevelState::dieNum = 1;
    f.Start();
    EXPECT_EQ(f.e.store.GetInt(keys::kKillTotal), kills);
    EXPECT_EQ(LevelState::dieNum, 0);
    EXPECT_EQ(f.Path("Canvas/1_Main/Button Quest/Image questLock")->IsShownSelf(), kills <= 100);
    EXPECT_EQ(f.Path("Canvas/TopBar/Button Key/Image keyLock")->IsShownSelf(), kills <= 100);
  }
}

TEST(MenuPlay, NeedsAKeyThenOpensThePanelThenFades) {
  MenuFixture f;
  f.Start();
  CountChance::countMin = 0;
  ASSERT_TRUE(f.Tap("Canvas/1_Main/Button Play"));
  EXPECT_EQ(f.NoticeText(), "Please purchase key. Click key icon");
  EXPECT_FALSE(f.Path("Canvas/3_Main_Play")->IsShown());

  CountChance::countMin = 3;
  ASSERT_TRUE(f.Tap("Canvas/1_Main/Button Play"));
  EXPECT_TRUE(f.Path("Canvas/3_Main_Play")->IsShown());
  EXPECT_FALSE(f.menu().FadeStarted());
  // A level has to be picked before Start can be pressed, and the pick also fills stageData.
  ASSERT_TRUE(f.Tap("Canvas/3_Main_Play/Levels/Button Lv0"));
  ASSERT_TRUE(f.Tap("Canvas/3_Main_Play/Button Start"));
  EXPECT_TRUE(f.menu().FadeStarted());
  EXPECT_NE(MenuState::stageData, "");
  // No key is taken here; the Game scene takes over once the fade and a held second are over.
  EXPECT_EQ(CountChance::countMin, 3);
  f.e.Seconds(2.5);
  EXPECT_EQ(f.e.scene().name(), "Game");
}

TEST(MenuPlay, RequestsNeedASelectedCardAndAtMostThreeCleared) {
  MenuFixture f;
  f.Start();
  MenuManager& m = f.menu();
  m.Play(2);
  EXPECT_EQ(f.NoticeText(), "Please select a request first.");
  MenuState::requestMode = true;
  // Four cleared requests are over the limit and three are on it, so the same call is refused
  // first and let through next.
  Request::requestShareClear = 4;
  m.Play(2);
  EXPECT_FALSE(m.FadeStarted());
  Request::requestShareClear = 3;
  m.Play(2);
  EXPECT_TRUE(m.FadeStarted());
}

TEST(MenuPlay, SurvivalAsksThenPaysTwoGold) {
  MenuFixture f;
  f.Start();
  // The mode is set as the question is asked; the gold goes on Yes, 10 - 2 = 8.
  ASSERT_TRUE(f.Tap("Canvas/1_Main/Button Survival"));
  EXPECT_TRUE(MenuState::surivalMode);
  EXPECT_TRUE(f.Path("Canvas/MessageWin/Face4")->IsShown());
  EXPECT_EQ(f.Text("Canvas/MessageWin/Info"), "Survival play requires Gold(-2).\nAnd it's recorded on the leaderboard.");
  ASSERT_TRUE(f.Tap("Canvas/MessageWin/Face4/Button Yes"));
  EXPECT_EQ(f.menu().Gold(), 8);
  EXPECT_TRUE(f.menu().FadeStarted());
}

TEST(MenuBackKey, ClosesThePanelOnTopOrAsksToQuit) {
  MenuFixture f;
  f.Start();
  Node* quit = f.Path("Canvas/QuitWin");
  f.Back();
  EXPECT_TRUE(quit->IsShown());  // nothing open: the quit confirmation
  f.e.Seconds(0.6);
  f.Back();
  EXPECT_FALSE(quit->IsShown());
  f.e.Seconds(0.6);

  f.menu().Play(0);
  ASSERT_TRUE(f.Path("Canvas/3_Main_Play")->IsShown());
  EXPECT_FALSE(f.Path("Dust")->IsShownSelf());
  f.Back();
  EXPECT_FALSE(f.Path("Canvas/3_Main_Play")->IsShown());
  EXPECT_TRUE(f.Path("Dust")->IsShownSelf());
  f.e.Seconds(0.6);

  // A message window closes, and that is all: no quit confirmation comes up on top.
  f.menu().ChargeKey(0);  // 7 keys: nothing at all
  EXPECT_FALSE(f.Path("Canvas/MessageWin")->IsShown());
  CountChance::countMin = 5;
  f.menu().ChargeKey(0);
  ASSERT_TRUE(f.Path("Canvas/MessageWin/Face3")->IsShown());
  EXPECT_EQ(MessageWin::messageFrom, 1);
  f.Back();
  EXPECT_FALSE(f.Path("Canvas/MessageWin")->IsShown());
  EXPECT_FALSE(quit->IsShown());
  // Two quick presses (closer than the key's half-second repeat) both count.
  f.menu().Play(0);
  // Both panels are open now. Each Back takes two frames, so the two presses come far closer
  // together than half a second.
  f.panels().OptionMenu();
  f.Back();
  f.Back();
  EXPECT_FALSE(f.Path("Canvas/2_Option")->IsShown());
  EXPECT_FALSE(f.Path("Canvas/3_Main_Play")->IsShown());
}

TEST(MenuBackKey, AHeldKeyActsAgainEveryHalfSecond) {
  MenuFixture f;
  f.Start();
  Node* quit = f.Path("Canvas/QuitWin");
  Input::SetBack(true, true);
  f.e.Frames(1);
  EXPECT_TRUE(quit->IsShown());
  // The press edge is off and the held state stays on. The first frame opened the window; after 20
  // more, about 0.35 s, nothing has changed, and after 36 in all, 0.6 s, the key acts a second
  // time and closes it.
  Input::SetBack(false, true);  // held on
  f.e.Frames(20);  // a third of a second: still armed off
  EXPECT_TRUE(quit->IsShown());
  f.e.Frames(15);
  EXPECT_FALSE(quit->IsShown());
  Input::SetBack(false, false);
}

// The manager, its panels, its notices and the back key reach one another through references the
// build step sets: one left unset is a reported wiring fault, never a quiet no-op.
TEST(MenuParts, AnUnsetReferenceIsReportedWhenUsed) {
  // Each pair is the error text to expect and a step that unsets one reference and then uses it.
  test::ExpectEachUnsetRefReported<MenuFixture>({
      {"MenuManager: no panels set",
       [](MenuFixture& f) {
         f.menu().panels.Reset();
         f.menu().Play(0);
       }},
      {"MenuManager: no notice banner set",
       [](MenuFixture& f) {
         f.menu().notices.Reset();
         f.menu().ShortageNotice(true);
       }},
      {"MenuBackKey: no panels set",
       [](MenuFixture& f) {
         f.e.scene().Find<MenuBackKey>()->panels.Reset();
         f.Back();
       }},
  });
}

// A recharge costs 2 gold and fills the count to 7. With 1 gold the keys and the gold stay as they
// are.
TEST(MenuGold, ChargeKeyWithGold) {
  for (int gold : {1, 2}) {
    MenuFixture f;
    f.Start();
    MenuManager& m = f.menu();
    m.rhfem->text = std::to_string(gold);
    CountChance::countMin = 2;
    m.ChargeKey(1);
    EXPECT_EQ(CountChance::countMin, gold == 2 ? 7 : 2);
    EXPECT_EQ(m.Gold(), gold == 2 ? 0 : 1);
    EXPECT_EQ(f.NoticeText(), gold == 2 ? "Congratulation!\nRefresh Success." : "Not enough money.");
  }
}

TEST(MenuGold, CoinsBoughtWithGoldAreRefusedWithoutEnoughGold) {
  MenuFixture f;
  f.Start();
  MenuManager& m = f.menu();
  m.rhfem->text = "4";
  ASSERT_TRUE(f.Tap("Canvas/TopBar/Coin/Button CoinPlus"));
  ASSERT_TRUE(f.Path("Canvas/CoinWin")->IsShown());
  ASSERT_TRUE(f.Tap("Canvas/CoinWin/Button Coin2"));  // 5 gold
  // Refused with 4 gold against 5: no coins come and no gold goes.
  EXPECT_EQ(m.Coins(), 0);
  EXPECT_EQ(m.Gold(), 4);
  ASSERT_TRUE(f.Tap("Canvas/CoinWin/Button Coin1"));  // 2 gold for 1,000 coins
  EXPECT_EQ(m.Coins(), 1000);
  EXPECT_EQ(m.Gold(), 2);
  f.e.Seconds(0.4);
  EXPECT_EQ(f.NoticeText(), "Purchase Successful!");
}

TEST(MenuMessage, AnAdOfferThatCannotPlay) {
  MenuFixture f;
  f.Start();
  Node* win = f.Path("Canvas/MessageWin");
  win->Show();
  win->Get<MessageWin>()->ShowAdOffer(false, 35, "More requests?");
  EXPECT_TRUE(f.Path("Canvas/MessageWin/Face1")->IsShown());
  // The message still shows, but without its button, so an offer that cannot be met cannot be
  // accepted.
  EXPECT_FALSE(f.Path("Canvas/MessageWin/Face1/Button OKAds")->IsShownSelf());
  EXPECT_EQ(f.Text("Canvas/MessageWin/Item"), "Please try again later.");
}

TEST(MenuQuit, StoresTheStampAndQuits) {
  MenuFixture f;
  f.Start();
  // A reward code still waiting is dropped on quitting.
  MenuState::tempCG = "c:5";
  f.menu().Quit(1);
  EXPECT_TRUE(f.e.engine->QuitRequested());
  EXPECT_EQ(MenuState::tempCG, "");
  // This is 03 14 12 00 00 as a number, from the clock the fixture set; the ten frames of the
  // start do not reach the next second. The same stamp goes to kKeyLastTime, which the next start
  // measures the key bonus from.
  EXPECT_EQ(f.e.store.GetInt(keys::kQuitStamp), 314120000);
  EXPECT_EQ(f.e.store.GetInt(keys::kKeyLastTime), 314120000);
}

}  // namespace
}  // namespace ds::test
