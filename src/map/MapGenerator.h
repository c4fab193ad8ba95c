#pragma once
// Builds the level's warehouse when the spawner starts wave 1: floor tiles, box obstacles placed
// so that every free tile stays reachable, four walls, four slabs that keep path finding inside,
// the floor collider and the nav mesh. The layout follows the seed; the looks do not.
#include <array>
#include <deque>
#include <string>
#include <vector>

#include "map/MapLayout.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace ds {

class Node;

class MapGenerator : public Component {
 public:
  // Scene content.
  std::vector<Map> maps{Map{}};
  std::vector<Template> obstacleTemplates;  // [0] the textured box, [1] the kind never turned; at least 6
  std::vector<Template> tileObjects;        // at least 16
  std::vector<std::string> textures;        // box textures, at least 4
  std::vector<std::string> wallTestures;    // one per stage, at least 4
  Weak<Node> mapGround, mapGroundShadow, navmeshFloor;
  Template navmeshMaskTemplate;
  Template containerWall;
  Vec2 maxMapSize{16, 13};
  float outlinePercent = 0.05f;
  float tileSize = 1;
  bool buildNavMesh = true;

  int mapIndex = 0;
  // Built state.
  Map currentMap;
  std::vector<Coord> allTileCoords;
  std::deque<Coord> shuffledTileCoords;
  std::deque<Coord> shuffledOpenTileCoords;
  std::vector<std::vector<Weak<Node>>> tileMap;  // [x][y]
  Template GameObjObstacle;
  std::array<int, 2> tileTextureRange{0, 3};
  std::array<int, 4> rotRnd{0, 90, 180, 270};
  std::vector<std::string> stageInfo;
  int boxTexturesNumber = 0;
  MapLayout layout;  // the seeded part of the last build
  int buildCount = 0;

  void OnStart() override;
  // Subscribes to the spawner's OnNewWave once; the spawner calls it in its start-up, before it
  // raises the first wave, so the order of the two start-ups cannot lose wave 1.
  void AttachTo(Event<int>& onNewWave);
  void OnNewWave(int waveNumber);
  void GenerateMap();
  void TextureRange(const std::string& selectStage);
  Vec3 CoordToPosition(int x, int y) const;
  Node* GetTileFromPosition(const Vec3& position) const;
  Coord GetCoordFromPosition(const Vec3& position) const;
  Coord GetRandomCoord();
  Node* GetRandomOpenTile();
  // The next tiles of the open queue until one lies at least `minDistance` (flat) from `from`;
  // after a whole round without one, the farthest of them.
  Node* GetRandomOpenTileAwayFrom(const Vec3& from, float minDistance);
  // The open tile nearest to `from` that lies at least `minDistance` (flat) from it; without one,
  // the farthest open tile.
  Node* GetNearestOpenTileAwayFrom(const Vec3& from, float minDistance) const;
  // No box tile on the straight line between two points (sampled every 0.1 m).
  bool ClearLine(const Vec3& a, const Vec3& b) const;
  // The open tile nearest to `from`, at least `minDistance` (flat) away, with a clear line to it;
  // null when there is none.
  Node* GetNearestOpenTileInSight(const Vec3& from, float minDistance) const;
  // The soldier's start: the free tile nearest to the one under the world origin.
  Node* GetStartTile() const;
  int BoxTileTextureNumber();

  // The map the current mode asks for (size and seeds filled in), as GenerateMap step 1 makes it.
  static Map MapForStage(const std::string& stageData, int prestigeLevel, Map base);

 private:
  int ChooseObstacleKind();
  void BuildNav(Node& generated);
  bool attached_ = false;
};

}  // namespace ds
