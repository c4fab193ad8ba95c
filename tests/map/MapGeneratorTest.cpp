/*
 * Runs whole levels and compares what the map generator puts in the scene with the layout it
 * worked from: nodes, colliders, walls, the nav mesh and the position look-ups. The map choice
 * travels through static MenuState fields, so a test sets them after making the level fixture and
 * before Start, then lets frames pass before it looks. The stage test reads a fixed record; the
 * survival test compares two runs.
 */
#include <gtest/gtest.h>

#include "../level/LevelFixture.h"
#include "state/MenuState.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace ds {
namespace {

// Looks at direct children and matches the start of the name, so one prefix gathers a whole family
// of nodes.
std::vector<Node*> Children(Node& n, const std::string& prefix) {
  std::vector<Node*> out;
  for (size_t i = 0; i < n.ChildCount(); ++i)
    if (n.Child(i)->name.rfind(prefix, 0) == 0) out.push_back(n.Child(i));
  return out;
}

TEST(MapGenerator, StageMapFollowsTheLayoutAndEveryOpenTileIsWalkable) {
  test::Level lv;
  MenuState::stageSelect = 3;
  // The fifth and sixth fields come back as the 12 by 9 size, and the seventh goes into the seed:
  // 41 + 1 + 20 = 62.
  MenuState::stageData = "3:x:y:5:12:9:41";
  lv.t.store.SetInt("prestige", 1);
  lv.Start();
  lv.t.Frames(2);
  MapGenerator& m = *lv.map;
  EXPECT_EQ(m.currentMap.mapSize, (Coord{12, 9}));
  EXPECT_EQ(m.currentMap.seed, 41 + 1 + 20);
  Node* gen = m.node().FindChild("Generated Map");
  ASSERT_TRUE(gen);
  const auto tiles = Children(*gen, "Tile ");
  EXPECT_EQ(tiles.size(), 108u);
  for (Node* t : tiles) EXPECT_NEAR(t->EulerAngles().y, 0, 1e-3f);  // stage 3 tiles are never turned
  int obstacles = 0;
  for (size_t i = 0; i < gen->ChildCount(); ++i) {
    Node* c = gen->Child(i);
    // A wall can carry the Obstacle tag too, so it is left out by name; otherwise it would swell
    // the count compared with the placed obstacles.
    if (c->tag != "Obstacle" || c->name == "Wall") continue;
    ++obstacles;
    EXPECT_TRUE(c->Get<BoxCollider>());
  }
  EXPECT_EQ(obstacles, static_cast<int>(m.layout.placed.size()));
  EXPECT_EQ(Children(*gen, "Wall").size(), 4u);
  EXPECT_EQ(Children(*gen, "Navmesh Mask").size(), 4u);

  // A ray down onto an obstacle meets its top; every open tile is reachable on the nav mesh.
  const PlacedObstacle& first = m.layout.placed.front();
  const Vec3 at = m.CoordToPosition(first.coord.x, first.coord.y);
  auto hit = Physics::Raycast(lv.t.scene(), at + Vec3(0, 10, 0), {0, -1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node->tag, "Obstacle");
  EXPECT_NEAR(hit->point.y, first.height, 1e-3f);
  NavWorld& nav = lv.t.scene().Ext<NavWorld>();
  ASSERT_TRUE(nav.HasMesh());
  const Vec3 centre = m.CoordToPosition(m.currentMap.mapCenter().x, m.currentMap.mapCenter().y);
  for (const Coord& c : m.shuffledOpenTileCoords) {
    const auto path = nav.FindPath(centre, m.CoordToPosition(c.x, c.y));
    EXPECT_FALSE(path.empty()) << c.x << "," << c.y;
  }
  // There is no mesh on an obstacle's top nor outside the walls.
  EXPECT_FALSE(nav.NearestPoint(at + Vec3(0, first.height, 0), {0.2f, 0.3f, 0.2f}));
  EXPECT_FALSE(nav.NearestPoint(Vec3(7.5f, 0, 0), {0.5f, 2, 0.5f}));

  // Tile look-ups clamp to the edge; the player stands on the tile at the origin.
  EXPECT_EQ(m.GetCoordFromPosition({100, 0, -100}), (Coord{11, 0}));
  // The map is centred on the origin, so the offsets are (12 - 1) / 2 = 5.5 and (9 - 1) / 2 = 4.
  EXPECT_EQ(m.GetCoordFromPosition({0, 0, 0}), (Coord{6, 4}));  // 5.5 and 4 round to even
  EXPECT_NEAR(lv.player->Position().x, m.GetTileFromPosition(Vec3(0))->Position().x, 1e-4f);
  EXPECT_NEAR(lv.player->Position().y, 1.f, 1e-4f);

  // A second build replaces the first.
  m.GenerateMap();
  lv.t.Frames(1);
  EXPECT_EQ(Children(m.node(), "Generated Map").size(), 1u);
  // One build came from the start and one from the call above, so the mesh is rebuilt with the
  // map.
  EXPECT_EQ(nav.BuildCount(), 2);
  EXPECT_EQ(lv.t.engine->ErrorCount(), 0);
}

TEST(MapGenerator, SurvivalMapsShuffleFreshWhileHeightsKeepTheSceneSeed) {
  std::vector<std::vector<std::vector<bool>>> grids;
  std::vector<float> firstHeights;
  for (int run = 0; run < 2; ++run) {
    test::Level lv;
    // Two fixed seeds make the fresh shuffles differ between the runs yet repeat from one test run
    // to the next.
    Random::Seed(100 + run);
    MenuState::surivalMode = true;
    lv.Start();
    lv.t.Frames(1);
    EXPECT_EQ(lv.map->currentMap.mapSize, (Coord{13, 10}));
    EXPECT_EQ(lv.map->layout.heightSeed, lv.map->maps[0].seed);
    grids.push_back(lv.map->layout.obstacle);
    EXPECT_EQ(lv.map->tileTextureRange, (std::array<int, 2>{3, 8}));
  }
  EXPECT_NE(grids[0], grids[1]);
}

}  // namespace
}  // namespace ds
