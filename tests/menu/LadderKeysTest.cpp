// The stage ladder's opening rules, the key counter's bonus table and recharge, the options'
// statistics and switches, the language choice and the device clock.
#include <gtest/gtest.h>

#include "menu/Option.h"
#include "persistence/StoredKeys.h"
#include "platform/store/PrefStore.h"

#include "MenuFixture.h"
#include "state/FeedbackSwitches.h"
#include "menu/LangChange.h"
#include "menu/Option.h"
#include "menu/StageManager.h"
#include "platform/render/RenderQuality.h"
#include "platform/ui/Controls.h"

namespace ds::test {
namespace {

// The value under this key is how many levels of stage s are open: 5 opens buttons 0 to 4, and 15,
// one more than the 14 buttons, marks the stage as done.
std::string ProgressKey(int s) { return std::string(keys::kStageProgressPrefix) + std::to_string(s); }

// Adds readers for the stage panel to the menu fixture. They look nodes up afresh and do not test
// for null, so the scene must have been started first.
struct LadderFixture : MenuFixture {
  StageManager& stages() { return *Path("Canvas/3_Main_Play")->Get<StageManager>(); }
  bool Open(int i) { return Path("Canvas/3_Main_Play/Levels/Button Lv" + std::to_string(i))->Get<Button>()->interactable; }
  int OpenCount() {
    int n = 0;
    for (int i = 0; i < 14; ++i) n += Open(i);
    return n;
  }
};

TEST(StageLadder, FirstRunShowsStageOneWithLevelOneOpen) {
  LadderFixture f;
  f.Start();
  f.menu().Play(0);
  EXPECT_EQ(MenuState::stageSelect, 1);
  EXPECT_EQ(f.OpenCount(), 1);
  EXPECT_EQ(f.Text("Canvas/3_Main_Play/Levels/Button Lv0/Text"), "1");
  // A locked level keeps its number and shows its lock.
  EXPECT_EQ(f.Text("Canvas/3_Main_Play/Levels/Button Lv1/Text"), "2");
  EXPECT_FALSE(f.Path("Canvas/3_Main_Play/Levels/Button Lv0/Lock")->IsShownSelf());
  EXPECT_TRUE(f.Path("Canvas/3_Main_Play/Levels/Button Lv1/Lock")->IsShownSelf());
  EXPECT_EQ(MenuState::stageData, "");
  EXPECT_FALSE(f.Path("Canvas/3_Main_Play/Button Start")->Get<Button>()->interactable);
}

TEST(StageLadder, ClearingTheLastLevelOpensTheNextStage) {
  LadderFixture f;
  f.Returning();
  // Fourteen means the last level is open but not cleared; the clear flag then adds one, giving
  // 15, and opens stage 2 at level 1.
  f.e.store.SetInt(ProgressKey(1), 14);
  MenuState::stageSelect = 1;  // back from stage 1: the panel shows again
  MenuState::stageClear = 1;
  f.Start();
  EXPECT_TRUE(f.Path("Canvas/3_Main_Play")->IsShown());
  EXPECT_EQ(f.e.store.GetInt(ProgressKey(1)), 15);
  EXPECT_EQ(f.e.store.GetInt(ProgressKey(2)), 1);
  // The flag is used up, so a later menu start cannot count the same clear twice.
  EXPECT_EQ(MenuState::stageClear, 0);
  EXPECT_EQ(MenuState::stageSelect, 2);
  EXPECT_EQ(f.OpenCount(), 1);
}

TEST(StageLadder, EveryStageDoneShowsStageFourFullyOpen) {
  LadderFixture f;
  f.Returning();
  for (int s = 1; s <= 4; ++s) f.e.store.SetInt(ProgressKey(s), 15);
  f.Start();
  f.menu().Play(0);
  EXPECT_EQ(MenuState::stageSelect, 4);
  EXPECT_EQ(f.OpenCount(), 14);
  EXPECT_EQ(f.stages().clickEventObj2.Get(), f.Path("Canvas/3_Main_Play/Levels/Button Lv13"));
}

TEST(StageLadder, ALowerClearChangesNothingAndAPickFillsTheRecord) {
  LadderFixture f;
  f.Returning();
  f.e.store.SetInt(ProgressKey(1), 5);
  MenuState::stageSelect = 1;
  f.Start();  // no clear flag: a replay of a lower level
  EXPECT_EQ(f.e.store.GetInt(ProgressKey(1)), 5);
  EXPECT_EQ(f.OpenCount(), 5);
  ASSERT_TRUE(f.Tap("Canvas/3_Main_Play/Levels/Button Lv3"));
  // Buttons count from 0 while their labels count from 1, so this is the level labelled 4.
  EXPECT_EQ(MenuState::selectLv, 3);
  const std::string d = MenuState::stageData;
  EXPECT_EQ(d.substr(0, 2), "1:");
  EXPECT_EQ(std::count(d.begin(), d.end(), ':'), 6);
  EXPECT_TRUE(f.Path("Canvas/3_Main_Play/Button Start")->Get<Button>()->interactable);
  // Tap answers true for a shown node even when its button is locked, so the picked level is what
  // decides.
  EXPECT_FALSE(f.Tap("Canvas/3_Main_Play/Levels/Button Lv9") && MenuState::selectLv == 9);  // locked
}

// The argument is a difference of MMddHHmmss stamps, not of seconds, so a full minute counts as
// 100. The steps are not even: 61 gives one key, 201 three and 701 the full seven.
TEST(KeyCounter, BonusTable) {
  const std::pair<int, int> table[] = {{0, 0},   {60, 0},  {61, 1},  {121, 2}, {201, 3}, {401, 4},
                                       {501, 5}, {601, 6}, {659, 6}, {700, 6}, {701, 7}, {41, 0}};
  for (auto [d, bonus] : table) EXPECT_EQ(CountChance::Bonus(d), bonus) << d;
}

// Each case stores a key count and the stamp of leaving, moves the clock to the return and starts
// the menu. Six minutes 59 seconds differ by 659, worth 6 keys. From 12:00:59 to 12:01:00 is 100 -
// 59 = 41, worth none. A lost play takes one key besides the bonus: 3 + 3 - 1 = 5 for a difference
// of 250, and an empty count stays at 0.
TEST(KeyCounter, StartCountsTheBonusAndTakesAKeyAfterALostPlay) {
  struct Case {
    int stored;
    LocalTime left, back;
    bool won;
    int expect;
  };
  const Case cases[] = {
      {0, {2026, 3, 14, 12, 0, 0}, {2026, 3, 14, 12, 6, 59}, true, 6},
      {0, {2026, 3, 14, 12, 0, 0}, {2026, 3, 14, 12, 7, 1}, true, 7},
      {2, {2026, 3, 14, 12, 0, 59}, {2026, 3, 14, 12, 1, 0}, true, 2},
      {3, {2026, 3, 14, 12, 0, 0}, {2026, 3, 14, 12, 2, 50}, false, 5},
      {0, {2026, 3, 14, 12, 0, 0}, {2026, 3, 14, 12, 0, 10}, false, 0},
  };
  for (const Case& c : cases) {
    MenuFixture f;
    f.e.store.SetInt(keys::kKeyCount, c.stored);
    f.e.store.SetInt(keys::kKeyLastTime, DeviceClock::StampMMddHHmmss(c.left));
    // Comes after the fixture, whose constructor sets a clock of its own, and before the start,
    // which reads it.
    DeviceClock::Set(c.back);
    MenuState::chanceState = c.won;
    f.Start();
    EXPECT_EQ(CountChance::countMin, c.expect) << c.stored;
    EXPECT_EQ(f.e.store.GetInt(keys::kKeyCount), c.expect);
    EXPECT_EQ(f.Text("Canvas/TopBar/Button Key/Count"), std::to_string(c.expect));
  }
}

TEST(KeyCounter, RechargesOneKeyAMinuteUpToSeven) {
  MenuFixture f;
  f.e.store.SetInt(keys::kKeyCount, 6);
  // With the stamp at the present the start adds no bonus; without one the count would fill to 7
  // at once.
  f.e.store.SetInt(keys::kKeyLastTime, DeviceClock::StampNow());
  f.Start();
  ASSERT_EQ(CountChance::countMin, 6);
  // The start already ran 10 frames, so this ends just short of a minute, at about 59.7 s, and the
  // next second crosses it.
  f.e.Seconds(59.5);
  EXPECT_EQ(CountChance::countMin, 6);
  f.e.Seconds(1.0);
  EXPECT_EQ(CountChance::countMin, 7);
  f.e.Seconds(70);
  EXPECT_EQ(CountChance::countMin, 7);
  EXPECT_EQ(f.e.store.GetInt(keys::kKeyCount), 7);
}

TEST(Options, PlayTimeInSinglePrecision) {
  EXPECT_EQ(Option::PlayTime(3725), "01:02:04");
  EXPECT_EQ(Option::PlayTime(61), "00:01:00");
  EXPECT_EQ(Option::PlayTime(360000), "100:00:00");
}

TEST(Options, StatisticsAndSwitchesFollowTheStore) {
  MenuFixture f;
  f.e.store.SetString(keys::kFirstRunDone, "");
  f.e.store.SetInt(keys::kKillTotal, 250);
  f.e.store.SetInt(keys::kPlayTimeTotal, 3725);
  f.Start();
  // Written after the start, so the switch shows off because the panel reads the store as it
  // opens.
  f.e.store.SetInt(keys::kVibrationOn, 0);
  ASSERT_TRUE(f.Tap("Canvas/1_Main/Button Option"));
  EXPECT_EQ(f.Text("Canvas/2_Option/Stat 2"), "+ Removed Zombies : 250");
  EXPECT_EQ(f.Text("Canvas/2_Option/Stat 3"), "+ Play Time : 01:02:04");
  EXPECT_FALSE(f.Path("Canvas/2_Option/Toggle Viration")->Get<Switch>()->isOn());
  // The switches tell their handler, so the stored "off" reaches the flag.
  EXPECT_FALSE(FeedbackSwitches::vibrationState);
  EXPECT_TRUE(FeedbackSwitches::shakeState);
  ASSERT_TRUE(f.Tap("Canvas/2_Option/Toggle Shake"));
  EXPECT_FALSE(FeedbackSwitches::shakeState);
  EXPECT_FALSE(FeedbackSwitches::vibrationState);
  EXPECT_EQ(f.e.store.GetInt(keys::kShakeOn), 0);
}

TEST(Options, TheQualityButtonStepsStoresAndAppliesThePictureQuality) {
  MenuFixture f;
  f.e.store.SetInt(keys::kGraphicsQuality, 2);
  SetRenderQuality(RenderQuality::High);  // as the window's set-up reads the profile
  f.Start();
  ASSERT_TRUE(f.Tap("Canvas/1_Main/Button Option"));
  EXPECT_EQ(f.Text("Canvas/2_Option/Button Quality/Text"), "High");
  const RenderQuality steps[] = {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High};
  const char* names[] = {"Low", "Medium", "High"};
  // Quality 2 steps round to 0, then 1, then 2, so the loop index is also the number stored.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(f.Tap("Canvas/2_Option/Button Quality"));
    EXPECT_EQ(GetRenderQuality(), steps[i]);
    EXPECT_EQ(f.e.store.GetInt(keys::kGraphicsQuality), i);
    EXPECT_EQ(f.Text("Canvas/2_Option/Button Quality/Text"), names[i]);
  }
}

TEST(Options, ToggleCheckReappliesTheFlag) {
  MenuFixture f;
  f.Start();
  Prefs().SetInt(keys::kShakeOn, 0);  // shake off, as the panel shows it and the flag holds it
  FeedbackSwitches::shakeState = false;
  f.Path("Canvas/2_Option")->Show();
  Switch* sw = f.Path("Canvas/2_Option/Toggle Shake")->Get<Switch>();
  // The second argument keeps the handler from being told, which leaves the switch on while the
  // flag is off. Hiding and showing the switch must bring it back to the flag a moment later,
  // hence the wait.
  sw->SetIsOn(true, false);
  f.Path("Canvas/2_Option/Toggle Shake")->Hide();
  f.Path("Canvas/2_Option/Toggle Shake")->Show();
  f.e.Seconds(0.15);
  EXPECT_FALSE(sw->isOn());
}

TEST(Options, StoredSwitchesHoldFromTheStartAndOpeningThePanelKeepsBoth) {
  MenuFixture f;
  f.Start();
  // Set after the start, because the first run writes both as 1.
  Prefs().SetInt(keys::kVibrationOn, 0);
  Prefs().SetInt(keys::kShakeOn, 0);
  Option::ApplyStoredSwitches();  // what the program's set-up does
  EXPECT_FALSE(FeedbackSwitches::vibrationState);
  EXPECT_FALSE(FeedbackSwitches::shakeState);
  f.Path("Canvas/2_Option")->Show();
  f.e.Seconds(0.15);
  // Opening the panel saved neither switch from a default.
  EXPECT_EQ(Prefs().GetInt(keys::kVibrationOn, 1), 0);
  EXPECT_EQ(Prefs().GetInt(keys::kShakeOn, 1), 0);
  EXPECT_FALSE(FeedbackSwitches::shakeState);
  EXPECT_FALSE(f.Path("Canvas/2_Option/Toggle Shake")->Get<Switch>()->isOn());
}

TEST(Language, KoreanSwapsTextsAndFontOtherwiseEnglish) {
  for (bool kor : {false, true}) {
    MenuFixture f;
    Language::SetKorean(kor);
    f.Start();
    EXPECT_EQ(f.e.scene().Find<u_LangChange>()->korState, kor);
    EXPECT_EQ(u_LangChange::staticFont, kor ? FontFace::Hangul : FontFace::Latin);
    Text* t = f.Path("Canvas/1_Main/Button Survival/Text")->Get<Text>();
    EXPECT_EQ(t->text, kor ? "서바이벌" : "Survival");
    if (kor) {
      EXPECT_EQ(t->font, FontFace::Hangul);
    }
    EXPECT_EQ(f.menu().texts[1], kor ? "키가 필요합니다. 키를 클릭해 보세요." : "Please purchase key. Click key icon");
    // Texts filled in code take the Korean face too.
    CountChance::countMin = 3;
    // A full count of 7 would make this call do nothing, which is why the count is lowered first.
    f.menu().ChargeKey(0);
    Text* info = f.Path("Canvas/MessageWin/Info")->Get<Text>();
    EXPECT_EQ(info->text, kor ? "광고를 보거나 골드를 사용하면\n 키를 충전할 수 있습니다."
                              : "You can recharge your key     \n     with Gold or Ad view.");
    EXPECT_EQ(info->font == FontFace::Hangul, kor);
  }
}

TEST(DeviceClockTest, ParsesSetsAndRunsOn) {
  LocalTime t;
  EXPECT_TRUE(DeviceClock::Parse("2026-01-02T03:04:05", t));
  // The month's leading zero is lost in an int: 01 02 03 04 05 becomes 102030405. The largest
  // stamp, 1231235959, still fits 32 bits.
  EXPECT_EQ(DeviceClock::StampMMddHHmmss(t), 102030405);
  EXPECT_EQ(DeviceClock::StampMMdd(t), 102);
  // In turn: a day that does not exist, month 13, a space for the T, hour 24, a zone mark and
  // nothing at all.
  for (const char* bad : {"2026-02-30T00:00:00", "2026-13-01T00:00:00", "2026-01-01 00:00:00", "2026-01-01T24:00:00",
                          "2026-01-01T00:00:00Z", ""})
    EXPECT_FALSE(DeviceClock::Parse(bad, t)) << bad;
  TestEngine e;
  ASSERT_TRUE(DeviceClock::SetFromText("2026-12-31T23:59:59"));
  DeviceClock::Attach(*e.engine);
  e.Start([](Scene& s) { s.CreateNode("x"); });
  // Ends half a second past midnight: the clock runs on with the engine's time and carries into
  // the month and the year.
  e.Seconds(1.5);
  const LocalTime now = DeviceClock::Now();
  EXPECT_EQ(now.year, 2027);
  EXPECT_EQ(now.month, 1);
  EXPECT_EQ(now.second, 0);
}

}  // namespace
}  // namespace ds::test
