/*
 * Checks what the end of a level leaves behind: the reward code, the flags for the menu, the
 * stored totals and the end screen. A table of cases drives one shared test, which prepares the
 * mode and the stored progress, plays for a while, raises one or two ends and compares the
 * results. MenuState and the store carry the outcome to the menu, so both are examined, first
 * right after the end and then again as the end screen fades in. Separate tests cover full
 * counters, survival time, request records and leaving the scene.
 */
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "content/ui/UiArt.h"
#include "persistence/LevelHandover.h"
#include "persistence/StoredKeys.h"
#include "persistence/Utility.h"

namespace ds {
namespace {

using test::HudFixture;

enum class Mode { Stage, Request, Survival };
// The last three raise two ends in a row, to show that the first one decides.
enum class End { StageClear, RequestClear, Death, Quit, ClearThenDeath, DeathThenClear, ClearThenQuit };

// The table's tests register as Cases/LevelEnd and the plain TESTs below as LevelEnd, so the two
// can use different fixture classes without a clash in GoogleTest.
struct EndCase {
  const char* name;
  Mode mode;
  End end;
  int coins;              // collected in the level
  std::string codeBefore;  // a reward code not yet paid (a restart from the end screen)
  int selectLv;
  // Together with selectLv this decides whether a clear advances the stage. Level 6 with progress
  // 7 is the newest and advances, level 2 with progress 7 is a replay and does not, and level 0
  // with progress 0 counts as the first of a fresh stage.
  int stageProgress;
  // expected
  std::string code;
  bool chance;
  int stageClear;
  // True only for clears: a death or a quit leaves score and play time as they were.
  bool totalsAdded;
  int requestPlays;
  std::string coinsText;
  const char* title;  // sprite of the end screen, "" when none is shown
};

// GoogleTest finds this by argument type, so it must stay in EndCase's namespace; failures then
// print the case name instead of raw bytes.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class LevelEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(LevelEnd, StoredTotalsRewardCodeAndFlags) {
  const EndCase c = GetParam();
  HudFixture f;
  MenuState::stageSelect = 2;
  MenuState::selectLv = c.selectLv;
  MenuState::requestMode = c.mode == Mode::Request;
  MenuState::surivalMode = c.mode == Mode::Survival;
  MenuState::requestNowNumber = 2;
  MenuState::tempCG = c.codeBefore;
  // Starts true so that a death or a quit that withdraws it can be seen.
  MenuState::chanceState = true;
  f.e.store.SetInt(std::string(keys::kStageProgressPrefix) + "2", c.stageProgress);
  // The last field is the reward: 250 here becomes the code "c:250" after a cleared request.
  f.e.store.SetString(std::string(keys::kRequestRecordPrefix) + "2", Utility::EncDa("1:Acme:3:12:10:10:60:250"));
  f.e.store.SetInt(keys::kScoreTotal, 1000);
  f.e.store.SetInt(keys::kPlayTimeTotal, 100);
  f.spawner.score = 500;
  f.Start();
  f.e.Seconds(83.9);
  MenuState::addzhdls = c.coins;  // picked up during the level
  // Read before the end is raised, as the stored total must grow by the time played up to that
  // moment.
  const float played = f.gui->playTime;
  switch (c.end) {
    case End::StageClear: f.spawner.stageClear.Raise(1); break;
    case End::RequestClear: f.spawner.clearState.Raise(1); break;
    case End::Death: f.player->TakeDamage(100); break;
    case End::Quit: f.gui->GamePause(1); break;
    case End::ClearThenDeath:
      f.spawner.stageClear.Raise(1);
      // Half a second puts the second end after the first but before the end screen is up.
      f.e.Seconds(0.5);
      f.player->TakeDamage(100);
      break;
    case End::ClearThenQuit:
      f.spawner.stageClear.Raise(1);
      // Long enough for the end screen to be showing when the pause is opened over it.
      f.e.Seconds(1.5);
      f.gui->GamePause(0);  // the back key over the end screen
      f.gui->GamePause(1);
      break;
    case End::DeathThenClear:
      f.player->TakeDamage(100);
      f.e.Seconds(0.5);
      f.spawner.stageClear.Raise(1);
      break;
  }
  f.e.Frames(1);
  EXPECT_EQ(MenuState::tempCG, c.code);
  // What the menu will pay is in the profile too, not only in memory.
  const LevelHandover now = handover::Current();
  const auto stored = LevelHandover::Parse(Utility::DecDa(f.e.store.GetString(keys::kLevelHandover)));
  // Memory and profile must agree in both directions: a pending handover is stored with the same
  // text, and when nothing is pending the key is gone, so no old reward can be paid later.
  if (now.Pending()) {
    ASSERT_TRUE(stored) << now.Text();
    EXPECT_EQ(stored->Text(), now.Text());
  } else {
    EXPECT_FALSE(f.e.store.HasKey(keys::kLevelHandover));
  }
  EXPECT_EQ(MenuState::chanceState, c.chance);
  EXPECT_EQ(MenuState::stageClear, c.stageClear);
  EXPECT_EQ(f.e.store.GetInt(keys::kScoreTotal), c.totalsAdded ? 1500 : 1000);
  // The cast drops the fraction: if 83.9 seconds were played, 100 becomes 183, not 184.
  EXPECT_EQ(f.e.store.GetInt(keys::kPlayTimeTotal), c.totalsAdded ? 100 + static_cast<int>(played) : 100);
  EXPECT_EQ(f.e.store.GetInt(keys::kRequestPlayCount), c.requestPlays);
  // Quitting loads the menu instead of showing an end screen, so the checks below don't apply.
  if (c.end == End::Quit || c.end == End::ClearThenQuit) {
    f.e.Frames(1);
    EXPECT_EQ(f.e.scene().name(), "Menu");
    return;
  }
  EXPECT_TRUE(GameUI::playStopState);
  EXPECT_EQ(f.Str("Canvas/GameOverUI/Results/Coins"), c.coinsText);
  EXPECT_EQ(f.Str("Canvas/GameOverUI/Results/Score"), c.mode == Mode::Survival ? "" : "Score : 500");
  // A second later the scene dims and the end screen is up; the pads are down and input is off.
  f.e.Seconds(1.1);
  EXPECT_TRUE(f.Shown("Canvas/GameOverUI"));
  EXPECT_FALSE(f.Shown("Canvas/Pads/Move"));
  EXPECT_FALSE(f.Shown("Canvas/Score"));
  EXPECT_FALSE(f.Shown("Canvas/HealthBar"));
  EXPECT_FALSE(f.inputState);
  // Exactly one release, also in the cases where a second end follows the first.
  EXPECT_EQ(f.padReleases, 1);
  EXPECT_EQ(f.At("Canvas/GameOverUI/Title")->Get<Image>()->sprite, c.title);
  f.e.Seconds(1.1);
  EXPECT_NEAR(f.At("Canvas/FadePlan")->Get<Image>()->color.a, 0.75f, 1e-3f);
  EXPECT_TRUE(f.Shown("Canvas/FadePlan"));
}

// EndCase keeps only a pointer to the title, so these strings need to live as long as the cases
// do.
const std::string kClear = art::kTitleStageClear, kOver = art::kTitleGameOver, kReqClear = art::kTitleRequestClear,
                  kReqFail = art::kTitleRequestFailed;

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelEnd,
    ::testing::Values(
        // name, mode, end, coins, code before, selectLv, progress | code, chance, stageClear, totals, plays, coins text, title
        EndCase{"ClearNewestLevelWithCoins", Mode::Stage, End::StageClear, 37, "", 6, 7,
                "c:1", true, 1, true, 0, "Coin  + 37", kClear.c_str()},
        EndCase{"ClearWithoutCoinsKeepsAnUnpaidCode", Mode::Stage, End::StageClear, 0, "c:1", 6, 7,
                "c:1", true, 1, true, 0, "", kClear.c_str()},
        EndCase{"ReplayOfAnOlderLevelDoesNotAdvance", Mode::Stage, End::StageClear, 0, "", 2, 7,
                "", true, 0, true, 0, "", kClear.c_str()},
        EndCase{"FirstLevelOfAFreshStageAdvances", Mode::Stage, End::StageClear, 5, "", 0, 0,
                "c:1", true, 1, true, 0, "Coin  + 5", kClear.c_str()},
        EndCase{"RequestPaysItsRecordReward", Mode::Request, End::RequestClear, 12, "", 0, 0,
                "c:250", true, 0, true, 1, "Coin  + 12", kReqClear.c_str()},
        EndCase{"DeathInAStageLevel", Mode::Stage, End::Death, 37, "c:1", 6, 7,
                "", false, 0, false, 0, "", kOver.c_str()},
        EndCase{"DeathInARequest", Mode::Request, End::Death, 3, "", 0, 0,
                "", false, 0, false, 0, "", kReqFail.c_str()},
        EndCase{"DeathInSurvivalPaysTheCoinsPlusOne", Mode::Survival, End::Death, 0, "", 0, 0,
                "c:1", true, 0, false, 0, "Coin  + 0", kOver.c_str()},
        EndCase{"QuitFromPause", Mode::Stage, End::Quit, 9, "c:1", 6, 7,
                "", false, 0, false, 0, "", ""},
        EndCase{"QuitFromPauseInSurvivalKeepsEverything", Mode::Survival, End::Quit, 9, "c:1", 0, 0,
                "c:1", true, 0, false, 0, "", ""},
        // The first end decides: a later one changes nothing.
        EndCase{"DeathAfterAClearIsIgnored", Mode::Stage, End::ClearThenDeath, 37, "", 6, 7,
                "c:1", true, 1, true, 0, "Coin  + 37", kClear.c_str()},
        EndCase{"QuitFromAPauseOverTheEndScreenKeepsTheClear", Mode::Stage, End::ClearThenQuit, 37, "", 6, 7,
                "c:1", true, 1, true, 0, "", ""},
        EndCase{"ClearAfterADeathIsIgnored", Mode::Stage, End::DeathThenClear, 37, "", 6, 7,
                "", false, 0, false, 0, "", kOver.c_str()}),
    [](const auto& info) { return std::string(info.param.name); });

// 2147483647 is the largest 32-bit int, so adding the score of 500, the seconds played or one more
// play would overflow. A request clear is used because it adds to all three counters at once.
TEST(LevelEnd, TotalsAtTheTopOfTheirRangeStayThere) {
  HudFixture f;
  MenuState::requestMode = true;
  MenuState::requestNowNumber = 1;
  f.e.store.SetString(std::string(keys::kRequestRecordPrefix) + "1", Utility::EncDa("1:Acme:3:12:10:10:60:250"));
  for (const char* key : {keys::kScoreTotal, keys::kPlayTimeTotal, keys::kRequestPlayCount})
    f.e.store.SetInt(key, 2147483647);
  f.spawner.score = 500;
  f.Start();
  f.e.Seconds(3);
  f.spawner.clearState.Raise(1);
  f.e.Frames(1);
  for (const char* key : {keys::kScoreTotal, keys::kPlayTimeTotal, keys::kRequestPlayCount})
    EXPECT_EQ(f.e.store.GetInt(key), 2147483647) << key;
}

TEST(LevelEnd, SurvivalDeathShowsTheFinalTime) {
  HudFixture f;
  MenuState::surivalMode = true;
  f.Start();
  EXPECT_EQ(f.Str("Canvas/Score"), "");
  const float clockX = f.At("Canvas/SurvivalTime")->localPosition.x;
  f.e.Seconds(65);
  EXPECT_EQ(f.Str("Canvas/Score"), "");  // survival is ranked by time
  EXPECT_FLOAT_EQ(f.At("Canvas/SurvivalTime")->localPosition.x, clockX);
  f.player->TakeDamage(100);
  f.e.Seconds(1.1);
  EXPECT_TRUE(f.Shown("Canvas/GameOverUI/Results/SurvivalTime"));
  // rfind with position 0 tests for a prefix. The last digit is left open, so a small difference
  // in the counted 65 seconds doesn't matter.
  EXPECT_EQ(f.Str("Canvas/GameOverUI/Results/SurvivalTime").rfind("Survival Time  00:01:0", 0), 0u);
  // The clock stops with the level.
  const std::string stopped = f.Str("Canvas/SurvivalTime");
  f.e.Seconds(2);
  EXPECT_EQ(f.Str("Canvas/SurvivalTime"), stopped);
}

// The stored text has no readable reward. The old "c:77" must go as well, unlike in a stage clear
// without coins, which keeps its unpaid code. The checks follow Raise with no frame between, so
// the clear has to be handled inside that call.
TEST(LevelEnd, ABrokenRequestRecordPaysNothingButStillCountsTheClear) {
  HudFixture f;
  MenuState::requestMode = true;
  MenuState::requestNowNumber = 1;
  MenuState::tempCG = "c:77";
  f.e.store.SetString(std::string(keys::kRequestRecordPrefix) + "1", "garbled");
  f.Start();
  f.spawner.clearState.Raise(1);
  EXPECT_EQ(MenuState::tempCG, "");
  EXPECT_EQ(f.e.store.GetInt(keys::kRequestPlayCount), 1);
  EXPECT_EQ(f.e.engine->ErrorCount(), 0);
}

TEST(LevelEnd, RequestRecordGoesThroughTheDecoder) {
  HudFixture f;
  // Only the exact stored text decodes to a record, so "c:999" can appear only if the HUD passes
  // the raw value through this hook.
  HudServices::decode = [](const std::string& s) { return s == "SECRET" ? "0:Corp:1:2:3:4:5:999" : ""; };
  MenuState::requestMode = true;
  MenuState::requestNowNumber = 3;
  f.e.store.SetString(std::string(keys::kRequestRecordPrefix) + "3", "SECRET");
  f.Start();
  f.spawner.clearState.Raise(1);
  EXPECT_EQ(MenuState::tempCG, "c:999");
}

TEST(LevelEnd, RestartAndReturnLoadTheScenesAndDropTheSubscriptions) {
  HudFixture f;
  MenuState::selectLv = 13;
  int interstitials = 0;
  HudServices::showInterstitial = [&] { ++interstitials; };
  f.Start();
  f.spawner.stageClear.Raise(1);  // progress 0, level 13: not the newest level, no advance
  f.gui->ReturnToMainmenu();
  EXPECT_EQ(interstitials, 0);
  // Checked before the next frame: the subscriptions must be dropped by the return itself, as one
  // left behind could call into a HUD that went away with its scene.
  EXPECT_FALSE(f.spawner.stageClear.HasSubscribers());
  EXPECT_FALSE(f.spawner.clearState.HasSubscribers());
  f.e.Frames(1);
  EXPECT_EQ(f.e.scene().name(), "Menu");
  // The boss level cleared as the newest one shows the interstitial on the way out.
  HudFixture g;
  MenuState::selectLv = 13;
  // Progress 14 makes level 13 the newest one, by the same rule as 7 and 6 in the table.
  g.e.store.SetInt(std::string(keys::kStageProgressPrefix) + "0", 14);
  HudServices::showInterstitial = [&] { ++interstitials; };
  g.Start();
  g.spawner.stageClear.Raise(1);
  EXPECT_EQ(MenuState::stageClear, 1);
  g.Tap("Canvas/GameOverUI/Button Menu");  // not shown yet: the tap goes nowhere
  EXPECT_EQ(g.e.scene().name(), "Game");
  g.e.Seconds(1.2);
  g.Tap("Canvas/GameOverUI/Button Menu");
  EXPECT_EQ(interstitials, 1);
  EXPECT_EQ(g.e.scene().name(), "Menu");
}

}  // namespace
}  // namespace ds
