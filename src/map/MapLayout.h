#pragma once
// The seeded part of a warehouse: which tiles carry obstacles, how tall, in what order, and the
// shuffled tile queues. It depends only on the map's size, percent, heights and the two seeds,
// never on the looks drawn from the ordinary random source.
#include <deque>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace ds {

struct Coord {
  int x = 0;
  int y = 0;
  bool operator==(const Coord&) const = default;
};

struct Map {
  Coord mapSize{13, 10};
  float obstaclePercent = 0.2f;
  bool randomMode = false;
  int seed = 0;
  float minObstacleHeight = 1;
  float maxObstacleHeight = 3;
  Vec4 foregroundColor{0.55f, 0.45f, 0.35f, 1};
  Vec4 backgroundColor{0.95f, 0.9f, 0.8f, 1};
  Coord mapCenter() const { return {mapSize.x / 2, mapSize.y / 2}; }
};

struct PlacedObstacle {
  Coord coord;
  float height = 0;
};

struct MapLayout {
  Coord size;
  int heightSeed = 0;   // seeds the heights
  int shuffleSeed = 0;  // seeds the two shuffles
  std::vector<std::vector<bool>> obstacle;  // [x][y]
  std::vector<PlacedObstacle> placed;       // in placement order
  int attempts = 0;
  std::vector<Coord> allTileCoords;         // x outer, y inner
  std::deque<Coord> shuffledTileCoords;     // as left after placement (it cycles)
  std::deque<Coord> shuffledOpenTileCoords;
  bool IsObstacle(int x, int y) const { return obstacle[x][y]; }
};

// Shuffles in place with the seeded generator: for i in [0, n − 1), swap i with Next(i, n).
void ShuffleArray(std::vector<Coord>& array, int seed);
// Every open tile is reachable from the centre over 4-neighbours.
bool MapIsFullyAccessible(const std::vector<std::vector<bool>>& obstacleMap, Coord mapSize, int obstacleCount);
// Places the obstacles of `map`: heights from `heightSeed`, positions from `shuffleSeed`.
MapLayout BuildLayout(const Map& map, int heightSeed, int shuffleSeed);
// The tile under the world origin (halves round to even, so on an even-sized side it is not the
// centre tile the placement keeps free).
Coord OriginTile(Coord mapSize);
// The open tile nearest to `from` (ties go to the lower x, then the lower y); `from` itself when
// it is open or the map has no open tile.
Coord NearestOpenTile(const MapLayout& layout, Coord from);
// Where the soldier starts: the open tile nearest to the origin's tile.
inline Coord StartTile(const MapLayout& layout) { return NearestOpenTile(layout, OriginTile(layout.size)); }
// The text form the map tool prints.
std::string DescribeLayout(const MapLayout& layout);

}  // namespace ds
