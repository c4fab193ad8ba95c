/*
 * Checks that PrepareDirectPlay turns a text choice such as "stage:2:7" into the menu state a
 * level starts from, and that a prepared request can be played out and read back as a report. Both
 * tests make their engine before preparing the choice, and the second starts its level only after
 * that.
 */
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "level/DirectPlay.h"
#include "state/LevelHooks.h"
#include "state/MenuState.h"

namespace ds {
namespace {

TEST(DirectPlay, SetsTheChoiceAsTheMenuWouldAndRejectsBadInput) {
  test::TestEngine t;
  std::string error;
  ASSERT_TRUE(PrepareDirectPlay("stage:2:7", 1, &error)) << error;
  EXPECT_EQ(MenuState::stageSelect, 2);
  // The level is stored counting from zero, so level 7 becomes 6, while the stage keeps its own
  // number.
  EXPECT_EQ(MenuState::selectLv, 6);
  EXPECT_EQ(MenuState::viewMode, 1);
  EXPECT_EQ(MenuState::stageData.substr(0, 2), "2:");
  ASSERT_TRUE(PrepareDirectPlay("survival", 0, &error));
  EXPECT_TRUE(MenuState::surivalMode);
  for (const char* bad : {"stage:5:1", "stage:1", "stage:a:b", "request:4", "request:x", "party"}) {
    error.clear();
    EXPECT_FALSE(PrepareDirectPlay(bad, 0, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  // The comma runs the call first, so find searches the message that call has just written.
  EXPECT_NE((PrepareDirectPlay("stage:3:15", 0, &error), error).find("Stage3/15"), std::string::npos);
}

TEST(DirectPlay, ARequestWithoutARecordGetsOneAndReportsItsEnd) {
  test::Level lv;
  std::string error;
  ASSERT_TRUE(PrepareDirectPlay("request:1", 0, &error)) << error;
  const std::string record = LevelHooks::readRequestRecord(1);
  ASSERT_FALSE(record.empty());
  lv.Start();
  lv.t.Frames(1);
  LevelReport r = CurrentLevelReport(*lv.t.engine);
  EXPECT_EQ(r.mode, "request");
  EXPECT_EQ(r.result, "running");
  lv.PlayOut(60);
  r = CurrentLevelReport(*lv.t.engine);
  EXPECT_EQ(r.result, "cleared");
  EXPECT_EQ(r.kills, 15);  // the stand-in record of card 1
  EXPECT_EQ(r.spawned, 15);
  EXPECT_EQ(r.alive, 0);
  EXPECT_GT(r.playTime, 10);
  EXPECT_NE(LevelReportJson(r).find("\"result\":\"cleared\""), std::string::npos);
}

}  // namespace
}  // namespace ds
