/*
 * Builds tile layouts from small hand-filled maps and checks them as plain data. One test compares
 * the printed form of a layout with a recorded text, one checks the layout rules over forty sizes
 * and seeds, and the last varies one seed at a time. BuildLayout takes the height seed before the
 * shuffle seed, and swapping the two would still compile.
 */
#include <gtest/gtest.h>

#include "map/MapLayout.h"
#include "map/SeededRandom.h"

namespace ds {
namespace {

Map Sample(int w, int d, float percent) {
  Map m;
  m.mapSize = {w, d};
  m.obstaclePercent = percent;
  m.minObstacleHeight = 1;
  m.maxObstacleHeight = 3;
  return m;
}

TEST(Layout, GoldenValues) {
  // The same seed must give the same warehouse on every machine.
  SeededRandom g(3);
  EXPECT_EQ(g.NextRaw(), 630327709);  // the first step for seed 3
  // 0.2 of 99 tiles is 19.8, cut to 19 tries; one try is refused, which leaves the 18 obstacles
  // named in the tail.
  const std::string text = DescribeLayout(BuildLayout(Sample(11, 9, 0.2f), 3, 3));
  const std::string head =
      "size 11x9 seed 3 shuffle-seed 3\n"
      "row 8: ..#........\n"
      "row 7: ....#...#..\n"
      "row 6: .#.....#.#.\n"
      "row 5: ...........\n"
      "row 4: ..#......##\n"
      "row 3: ..#.#.#....\n"
      "row 2: ..##.......\n"
      "row 1: .........#.\n"
      "row 0: #.....#.#..\n"
      "obstacle 3 2 1.587\n"
      "obstacle 7 6 2.395\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  const std::string tail =
      "obstacles 18 tried 19\n"
      "open-order 3,3 7,4 9,5 2,5 6,4 0,4 3,4 10,5 4,5 5,0 6,1 9,0\n";
  // Without this stop a shorter text would make the unsigned subtraction below wrap, and substr
  // would throw.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(Layout, EveryOpenTileIsReachableAndTheCentreStaysFree) {
  for (int seed = 0; seed < 40; ++seed) {
    // The remainders have different periods, so sizes run from 9x7 to 14x11 and the share from 0.1
    // to 0.28; seed 13 gives 10x10 at 0.16.
    const Map m = Sample(9 + seed % 6, 7 + seed % 5, 0.1f + 0.02f * (seed % 10));
    const MapLayout l = BuildLayout(m, seed, seed * 7 + 1);
    EXPECT_FALSE(l.IsObstacle(m.mapCenter().x, m.mapCenter().y)) << seed;
    EXPECT_TRUE(MapIsFullyAccessible(l.obstacle, m.mapSize, static_cast<int>(l.placed.size()))) << seed;
    EXPECT_EQ(l.attempts, static_cast<int>(m.obstaclePercent * static_cast<float>(m.mapSize.x * m.mapSize.y)));
    EXPECT_EQ(l.shuffledOpenTileCoords.size(), l.allTileCoords.size() - l.placed.size());
    for (const auto& c : l.shuffledOpenTileCoords) EXPECT_FALSE(l.IsObstacle(c.x, c.y));
    for (const auto& o : l.placed) {
      EXPECT_GE(o.height, 1.f);
      EXPECT_LE(o.height, 3.f);
    }
  }
}

TEST(Layout, SeedsSplitHeightsFromPositionsAndZeroPercentPlacesNothing) {
  const Map m = Sample(13, 10, 0.2f);
  const MapLayout a = BuildLayout(m, 5, 5), b = BuildLayout(m, 5, 5);
  EXPECT_EQ(DescribeLayout(a), DescribeLayout(b));
  // Random mode: the positions follow the fresh shuffle seed, the heights the scene seed.
  const MapLayout c = BuildLayout(m, 5, 42), d = BuildLayout(m, 9, 42);
  EXPECT_EQ(c.obstacle, d.obstacle);
  EXPECT_NE(c.placed[0].height, d.placed[0].height);
  EXPECT_NE(a.obstacle, c.obstacle);
  const MapLayout none = BuildLayout(Sample(13, 10, 0), 5, 5);
  EXPECT_TRUE(none.placed.empty());
  EXPECT_EQ(none.attempts, 0);
  EXPECT_EQ(none.shuffledOpenTileCoords.size(), 130u);
  // A closed-in tile is not reachable.
  std::vector<std::vector<bool>> grid(3, std::vector<bool>(3, false));
  // Seven of the nine tiles are open but a walk from the centre gets to six, since diagonal steps
  // do not count.
  grid[0][1] = grid[1][0] = true;  // (0,0) is cut off from the centre (1,1)
  EXPECT_FALSE(MapIsFullyAccessible(grid, {3, 3}, 2));
}

}  // namespace
}  // namespace ds
