/*
 * Checks that the seven-field text form of LevelHandover survives a round trip and that Parse
 * refuses each damaged variant tried here.
 */
#include <gtest/gtest.h>

#include "persistence/LevelHandover.h"

namespace ds {
namespace {

// The record is read strictly: a damaged one is refused whole, never paid half.
TEST(LevelHandover, ReadsOnlyWhatItWrites) {
  LevelHandover h;
  h.rewardCode = "g:3";
  h.gold = 3;
  h.kills = 12;
  h.levelKills = 30;
  h.clearedStage = 4;
  EXPECT_EQ(h.Text(), "1|g:3|0|3|12|30|4");
  EXPECT_EQ(LevelHandover::Parse(h.Text()), h);
  EXPECT_EQ(LevelHandover::Parse("1||0|0|0|0|0"), LevelHandover{});
  EXPECT_FALSE(LevelHandover{}.Pending());

  // These include six and eight fields, a reward code without a number, negative numbers, a
  // leading space and 2147483648, one past the largest int. The last field is refused at 5,
  // although 4 is read above.
  for (const char* bad : {"", "2|c:1|0|0|0|0|0", "1|c:1|0|0|0|0", "1|c:1|0|0|0|0|0|0", "1|x:1|0|0|0|0|0",
                          "1|c:|0|0|0|0|0", "1|c1|0|0|0|0|0", "1|c:-1|0|0|0|0|0", "1|c:1|-4|0|0|0|0",
                          "1|c:1|0|0|0|0|5", "1|c:1| 3|0|0|0|0", "1|c:1|2147483648|0|0|0|0",
                          "1|c:99999999999|0|0|0|0|0"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(LevelHandover::Parse(bad));
  }
}

}  // namespace
}  // namespace ds
