/*
 * Turns a map description and two seeds into a finished layout, then answers questions about it.
 * BuildLayout shuffles the tiles, tries them one by one as obstacles and keeps a tile when a flood
 * fill still reaches the rest. Heights come from their own generator, so changing the height seed
 * leaves the positions alone. The later lookups only read the result.
 */
#include "map/MapLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "map/SeededRandom.h"

namespace ds {

// Each draw picks from the part not yet settled, and r may equal i. Arrays of equal length get the
// same permutation from the same seed; with fewer than two entries nothing is drawn.
void ShuffleArray(std::vector<Coord>& array, int seed) {
  SeededRandom g(seed);
  const int n = static_cast<int>(array.size());
  for (int i = 0; i < n - 1; ++i) {
    const int r = g.Next(i, n);
    std::swap(array[r], array[i]);
  }
}

// Flood fill from the centre, which is counted without looking at its own obstacle flag; the
// caller must rule the centre out itself. On 13x10 with one obstacle, 130 - 1 = 129 tiles must be
// reached.
bool MapIsFullyAccessible(const std::vector<std::vector<bool>>& obstacleMap, Coord size, int obstacleCount) {
  if (size.x <= 0 || size.y <= 0) return false;
  std::vector<std::vector<bool>> flags(size.x, std::vector<bool>(size.y, false));
  const Coord centre{size.x / 2, size.y / 2};
  std::deque<Coord> queue{centre};
  flags[centre.x][centre.y] = true;
  int reached = 1;
  while (!queue.empty()) {
    const Coord t = queue.front();
    queue.pop_front();
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        if (dx != 0 && dy != 0) continue;
        const int nx = t.x + dx, ny = t.y + dy;
        if (nx < 0 || ny < 0 || nx >= size.x || ny >= size.y) continue;
        if (flags[nx][ny] || obstacleMap[nx][ny]) continue;
        flags[nx][ny] = true;
        queue.push_back({nx, ny});
        ++reached;
      }
  }
  return size.x * size.y - obstacleCount == reached;
}

MapLayout BuildLayout(const Map& map, int heightSeed, int shuffleSeed) {
  MapLayout out;
  out.size = map.mapSize;
  out.heightSeed = heightSeed;
  out.shuffleSeed = shuffleSeed;
  const int w = std::max(map.mapSize.x, 0), d = std::max(map.mapSize.y, 0);
  out.obstacle.assign(w, std::vector<bool>(d, false));
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < d; ++y) out.allTileCoords.push_back({x, y});
  std::vector<Coord> shuffled = out.allTileCoords;
  ShuffleArray(shuffled, shuffleSeed);
  out.shuffledTileCoords.assign(shuffled.begin(), shuffled.end());
  // An empty map must leave here, because the loop below takes the front of the tile queue.
  if (w == 0 || d == 0) return out;

  SeededRandom g(heightSeed);
  const Coord centre = map.mapCenter();
  // The fraction is cut off, and this is the number of tries, not of obstacles: 0.2 of 130 tiles
  // gives 26 tries, and rejected ones are not replaced.
  const int n = static_cast<int>(map.obstaclePercent * static_cast<float>(w * d));
  std::vector<Coord> open = out.allTileCoords;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const Coord c = out.shuffledTileCoords.front();
    out.shuffledTileCoords.pop_front();
    out.shuffledTileCoords.push_back(c);
    ++out.attempts;
    out.obstacle[c.x][c.y] = true;
    // The tile is already marked for the trial, hence count + 1. The centre test comes first
    // because the fill would not notice a blocked centre.
    if (c == centre || !MapIsFullyAccessible(out.obstacle, out.size, count + 1)) {
      out.obstacle[c.x][c.y] = false;
      continue;
    }
    // Drawn after acceptance, so a rejected tile uses up no height. With heights 1 to 3, t = 0.25
    // gives 1.5.
    const float t = static_cast<float>(g.NextDouble());
    const float h = map.minObstacleHeight + (map.maxObstacleHeight - map.minObstacleHeight) * t;
    out.placed.push_back({c, h});
    std::erase(open, c);
    ++count;
  }
  // Starts the generator afresh from the same seed, over the free tiles still in x-then-y order.
  ShuffleArray(open, shuffleSeed);
  out.shuffledOpenTileCoords.assign(open.begin(), open.end());
  return out;
}

// For 13x10 this gives (6, 4), since 4.5 rounds to 4, while the map centre is (6, 5). The clamps
// keep an empty side at 0.
Coord OriginTile(Coord size) {
  const int ix = static_cast<int>(std::nearbyint((size.x - 1) * 0.5f));
  const int iy = static_cast<int>(std::nearbyint((size.y - 1) * 0.5f));
  return {std::clamp(ix, 0, std::max(size.x - 1, 0)), std::clamp(iy, 0, std::max(size.y - 1, 0))};
}

Coord NearestOpenTile(const MapLayout& l, Coord from) {
  const int w = static_cast<int>(l.obstacle.size());
  if (w == 0 || l.obstacle[0].empty()) return from;
  const int d = static_cast<int>(l.obstacle[0].size());
  if (from.x >= 0 && from.y >= 0 && from.x < w && from.y < d && !l.obstacle[from.x][from.y]) return from;
  Coord best = from;
  int bestD2 = -1;
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < d; ++y) {
      if (l.obstacle[x][y]) continue;
      const int d2 = (x - from.x) * (x - from.x) + (y - from.y) * (y - from.y);
      // Strictly less keeps the first tile found: around a blocked (6, 4) with four open
      // neighbours, (5, 4) wins.
      if (bestD2 < 0 || d2 < bestD2) {
        bestD2 = d2;
        best = {x, y};
      }
    }
  return best;
}

std::string DescribeLayout(const MapLayout& l) {
  std::string s;
  char buf[96];
  std::snprintf(buf, sizeof buf, "size %dx%d seed %d shuffle-seed %d\n", l.size.x, l.size.y, l.heightSeed,
                l.shuffleSeed);
  s += buf;
  // Highest y first, so y grows upwards in the printed picture.
  for (int y = l.size.y - 1; y >= 0; --y) {
    s += "row " + std::to_string(y) + ": ";
    for (int x = 0; x < l.size.x; ++x) s += l.obstacle[x][y] ? '#' : '.';
    s += '\n';
  }
  for (const auto& o : l.placed) {
    std::snprintf(buf, sizeof buf, "obstacle %d %d %.3f\n", o.coord.x, o.coord.y, o.height);
    s += buf;
  }
  s += "obstacles " + std::to_string(l.placed.size()) + " tried " + std::to_string(l.attempts) + "\n";
  s += "open-order";
  for (size_t i = 0; i < l.shuffledOpenTileCoords.size() && i < 12; ++i)
    s += " " + std::to_string(l.shuffledOpenTileCoords[i].x) + "," + std::to_string(l.shuffledOpenTileCoords[i].y);
  s += '\n';
  return s;
}

}  // namespace ds
