#include <gtest/gtest.h>

#include "map/MapGenerator.h"
#include "map/MapLayout.h"
#include "persistence/LevelFiles.h"
#include "state/MenuState.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

// How hard each level plays is measured with the bot (scripts/balance, docs/BALANCE.md): the
// counts follow that table, not a rule of their own (the rush levels and the finales have fewer).
TEST(LevelFiles, AllFiftySixAreValid) {
  test::TestEngine t;
  for (int s = 1; s <= kStageCount; ++s)
    for (int l = 1; l <= kLevelsPerStage; ++l) {
      LevelFileResult r = ReadLevelFile(s, l);
      ASSERT_TRUE(r.file) << r.error;
      EXPECT_GE(r.file->zombieCount, 4) << LevelPath(s, l) << ": a finale needs room for its four bosses";
    }
  ASSERT_TRUE(SelectStageLevel(2, 7));
  EXPECT_EQ(MenuState::stageSelect, 2);
  EXPECT_EQ(MenuState::selectLv, 6);
  const LevelFile f = *ReadLevelFile(2, 7).file;
  EXPECT_EQ(MenuState::stageData, "2:" + f.fields[0] + ":" + f.fields[4] + ":" + std::to_string(f.zombieCount) + ":" +
                                      std::to_string(f.width) + ":" + std::to_string(f.depth) + ":" +
                                      std::to_string(f.seedBase));
}

// The soldier is put on the tile under the origin, which on an even-sized side is not the centre
// the obstacles keep clear of: where a box stands there he starts on the nearest free tile.
TEST(LevelFiles, TheSoldierStartsOnAFreeTileOfEveryLevelAtEveryPrestige) {
  test::TestEngine t;
  int boxedOrigins = 0;
  for (int s = 1; s <= kStageCount; ++s)
    for (int l = 1; l <= kLevelsPerStage; ++l) {
      const LevelFileResult r = ReadLevelFile(s, l);
      ASSERT_TRUE(r.file) << r.error;
      for (int prestige = 0; prestige <= 3; ++prestige) {
        const Map map = MapGenerator::MapForStage(StageDataFor(s, *r.file), prestige, Map{});
        const MapLayout layout = BuildLayout(map, map.seed, map.seed);
        const Coord origin = OriginTile(map.mapSize), start = StartTile(layout);
        const std::string where = LevelPath(s, l) + " prestige " + std::to_string(prestige);
        EXPECT_FALSE(layout.IsObstacle(start.x, start.y)) << where;
        if (layout.IsObstacle(origin.x, origin.y)) ++boxedOrigins;
        else EXPECT_EQ(start, origin) << where;
      }
    }
  std::printf("%d of %d level and prestige pairs have a box on the origin's tile\n", boxedOrigins,
              kStageCount * kLevelsPerStage * 4);
  EXPECT_GT(boxedOrigins, 0) << "no level has a box on the origin's tile: the case goes untested";
}

TEST(LevelFiles, BrokenOrMissingFilesNameTheirPath) {
  struct Case {
    const char* text;
    const char* part;
  };
  const Case cases[] = {
      {"1-1,8,9,7,wave", "5 fields"},
      {"1-1,eight,9,7,wave,3", "zombie count"},
      {"1-1,8,90,7,wave,3", "map width 90"},
      {"1-1,8,9,0,wave,3", "map depth 0"},
      {"1-1,8,9,7,wa:ve,3", "':'"},
      {"", "1 fields"},
  };
  for (const Case& c : cases) {
    LevelFileResult r = ParseLevelText("Stage9/9", c.text);
    EXPECT_FALSE(r.file) << c.text;
    EXPECT_NE(r.error.find("Stage9/9"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.part), std::string::npos) << r.error;
  }
  EXPECT_TRUE(ParseLevelText("x", "1-1,8,\n9,7,wave,3\r\n").file);  // line feeds are dropped
  // Padding around a number is not part of it, and the stage record carries the bare number
  // that the spawner and the map read.
  const LevelFileResult padded = ParseLevelText("x", " 1-1 ,\t8 , 9,7\t,wave, -3\r");
  ASSERT_TRUE(padded.file) << padded.error;
  EXPECT_EQ(padded.file->zombieCount, 8);
  EXPECT_EQ(StageDataFor(1, *padded.file), "1:1-1:wave:8:9:7:-3");

  test::TestEngine t;
  std::string error;
  MenuState::stageData = "kept";
  EXPECT_FALSE(SelectStageLevel(5, 1, &error));
  EXPECT_NE(error.find("Stage5/1"), std::string::npos);
  EXPECT_EQ(MenuState::stageData, "kept");  // nothing half-set
}

}  // namespace
}  // namespace ds
