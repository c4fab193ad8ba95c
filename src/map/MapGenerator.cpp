/*
 * Builds the level's tile grid when a wave starts and answers questions about it afterwards. A
 * build picks size and seed from the game mode, computes a layout, then spawns tiles, obstacles,
 * border slabs and walls under one "Generated Map" node and can feed them to the nav mesh. The
 * tile queries share currentMap, layout and tileMap, so they give useful answers only after a
 * build. Two shuffled queues hand out tiles by moving the front entry to the back, while the
 * nearest-tile searches scan the layout and leave the queues alone.
 */
#include "map/MapGenerator.h"

#include <cmath>

#include "state/LevelState.h"
#include "state/LevelHooks.h"
#include "state/MenuState.h"
#include "persistence/StoredKeys.h"
#include "persistence/StoredValues.h"
#include "platform/core/Saturate.h"
#include "platform/core/Strings.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/PrefStore.h"

namespace ds {
namespace {
// Returns a reference, so the fallback is a static that outlives the call. The caller must keep
// the vector alive while it uses the result.
const std::string& Field(const std::vector<std::string>& f, size_t i) {
  static const std::string empty;
  return i < f.size() ? f[i] : empty;
}
}  // namespace

void MapGenerator::OnStart() {
  stageInfo = SplitFields(MenuState::stageData, ':');
}

void MapGenerator::AttachTo(Event<int>& onNewWave) {
  // A second subscription would build the whole map twice for each wave.
  if (attached_) return;
  attached_ = true;
  Listen(onNewWave, [this](int wave) { OnNewWave(wave); });
}

void MapGenerator::OnNewWave(int waveNumber) {
  mapIndex = waveNumber - 1;
  GenerateMap();
}

// The same stage record and prestige give the same seed, while each prestige level shifts it: a
// stored 7 at prestige 2 becomes 29. Fields of base that are not set here pass through unchanged.
Map MapGenerator::MapForStage(const std::string& stageData, int prestigeLevel, Map base) {
  const auto f = SplitFields(stageData, ':');
  base.randomMode = false;
  base.mapSize = {ParseIntOr(Field(f, 4), 0), ParseIntOr(Field(f, 5), 0)};
  base.seed = SatAdd(ParseIntOr(Field(f, 6), 0), static_cast<long long>(prestigeLevel) + 20);
  return base;
}

void MapGenerator::TextureRange(const std::string& selectStage) {
  // The pairs are first index and one past the last, so "1" draws from 0, 1 and 2. An unknown
  // stage keeps the previous range.
  if (selectStage == "1") tileTextureRange = {0, 3};
  else if (selectStage == "2") tileTextureRange = {3, 8};
  else if (selectStage == "3") tileTextureRange = {8, 12};
  else if (selectStage == "4") tileTextureRange = {12, 16};
}

void MapGenerator::GenerateMap() {
  if (maps.empty()) maps.emplace_back();
  // 1. Size and seed by mode.
  if (MenuState::requestMode) {
    const auto record = SplitFields(LevelHooks::readRequestRecord(MenuState::requestNowNumber), ':');
    // A size field of "12x9" becomes 12 by 9. A part that does not parse becomes 0 and is raised
    // to 1 by the clamp below.
    const auto size = SplitFields(Field(record, 5), 'x');
    maps[0].mapSize = {ParseIntOr(Field(size, 0), 0), ParseIntOr(Field(size, 1), 0)};
  } else if (MenuState::surivalMode) {
    maps[0].randomMode = true;
    maps[0].mapSize = {13, 10};
    TextureRange("2");
  } else {
    const int prestige = ReadStoredInt(Prefs(), keys::kPrestigeLevel, 0);  // 0 to 7, whatever is stored
    maps[0] = MapForStage(MenuState::stageData, prestige, maps[0]);
    TextureRange(Field(SplitFields(MenuState::stageData, ':'), 0));
  }
  // A broken record must not build a grid the size of memory: keep it inside the largest map.
  Map& chosen = maps[std::clamp(mapIndex, 0, static_cast<int>(maps.size()) - 1)];
  // Kept so the warning can show the requested size after the clamp has overwritten it.
  const Coord asked = chosen.mapSize;
  chosen.mapSize.x = std::clamp(chosen.mapSize.x, 1, static_cast<int>(maxMapSize.x));
  chosen.mapSize.y = std::clamp(chosen.mapSize.y, 1, static_cast<int>(maxMapSize.y));
  if (!(asked == chosen.mapSize))
    Log::Warn("map size ", asked.x, "x", asked.y, " is outside 1x1..", maxMapSize.x, "x", maxMapSize.y,
              "; using ", chosen.mapSize.x, "x", chosen.mapSize.y);

  // 2. The heights follow the scene seed; in random mode the shuffles take a fresh one.
  currentMap = chosen;
  const int heightSeed = currentMap.seed;
  // currentMap is a copy, so the stored map keeps its own seed and the next build draws its
  // heights from that again.
  if (currentMap.randomMode) currentMap.seed = Random::Range(0, 99);
  const int sx = currentMap.mapSize.x, sy = currentMap.mapSize.y;
  const float ts = tileSize;

  // 3. Resize the floor collider and the ground.
  if (auto* floor = node().Get<BoxCollider>()) floor->size = Vec3(sx * ts, 0.05f, sy * ts);
  if (Node* g = mapGround.Get()) g->localScale = Vec3(sx * ts, sy * ts, 1);
  if (Node* sh = mapGroundShadow.Get()) {
    const Vec3 gs = mapGround ? mapGround->localScale : Vec3(sx * ts, sy * ts, 1);
    sh->localScale = Vec3(gs.x, gs.y, 1);
  }

  // 4 and 7 (seeded part): the layout.
  layout = BuildLayout(currentMap, heightSeed, currentMap.seed);
  allTileCoords = layout.allTileCoords;

  // 5. A fresh "Generated Map"; the old one leaves the world now and goes at the end of the frame.
  if (Node* old = node().FindChild("Generated Map")) {
    // The new name keeps FindChild from returning the outgoing map while it waits for removal.
    old->name = "Generated Map (old)";
    old->Hide();
    scene().Remove(old);
  }
  Node& generated = scene().CreateNode("Generated Map", &node());

  // 6. Floor tiles.
  tileMap.assign(sx, std::vector<Weak<Node>>(sy));
  for (int x = 0; x < sx; ++x)
    for (int y = 0; y < sy; ++y) {
      const int idx = Random::Range(tileTextureRange[0], tileTextureRange[1]);
      // The range that starts at 8 is laid without turning; the others get a random yaw from
      // rotRnd.
      const float yaw = tileTextureRange[0] == 8 ? 0.f : static_cast<float>(rotRnd[Random::Range(0, 4)]);
      // An index without a template falls back to an empty one. Spawn must still return a node for
      // it, since the next lines write to it unchecked.
      const Template tpl = idx >= 0 && idx < static_cast<int>(tileObjects.size()) ? tileObjects[idx] : Template();
      Node* tile = scene().Spawn(tpl, CoordToPosition(x, y), QuatFromEuler({-90, yaw, 0}), &generated);
      tile->localScale = Vec3((0.04941f - outlinePercent) * ts);
      // BuildNav recognises floor tiles by the "Tile " prefix, so a change here must be made there
      // too.
      tile->name = "Tile " + std::to_string(x) + "," + std::to_string(y);
      tileMap[x][y] = tile;
    }

  // 7. Obstacles in placement order, with the looks drawn for each.
  const float side = (1 - outlinePercent) * ts;
  for (const PlacedObstacle& o : layout.placed) {
    const int kind = ChooseObstacleKind();
    GameObjObstacle = kind < static_cast<int>(obstacleTemplates.size()) ? obstacleTemplates[kind] : Template();
    // Raised by half its height so that its base rests on the floor: a height of 3 puts the centre
    // at 1.5.
    const Vec3 pos = CoordToPosition(o.coord.x, o.coord.y) + Vec3(0, o.height / 2, 0);
    Node* ob = scene().Spawn(GameObjObstacle, pos, Quat(1, 0, 0, 0), &generated);
    ob->localScale = Vec3(side, o.height, side);
    if (kind != 1) ob->SetEulerAngles({0, static_cast<float>(rotRnd[Random::Range(0, 4)]), 0});
    if (kind == 0) {
      const int tex = BoxTileTextureNumber();
      // Gives 0.5 to 1.0, so a box's colour lies between halfway to the background colour and that
      // colour itself.
      const float t = 0.1f * static_cast<float>(Random::Range(5, 11));
      if (auto* look = ob->GetInChildren<MeshRenderer>(true)) {
        if (tex < static_cast<int>(textures.size())) look->texture = textures[tex];
        look->color = currentMap.foregroundColor + (currentMap.backgroundColor - currentMap.foregroundColor) * t;
      }
    }
  }

  // 8. The open tiles in their shuffled order, and the tile queue as placement left it.
  shuffledTileCoords = layout.shuffledTileCoords;
  // The spawner draws its tiles from this queue, so each build restarts the order.
  shuffledOpenTileCoords = layout.shuffledOpenTileCoords;

  // 9. Slabs that keep path finding inside, and the nav floor.
  const float mx = maxMapSize.x, my = maxMapSize.y;
  // Slabs fill the band between this map and the largest one. With maximum width 30, map width 10
  // and tile size 1, a side slab is 10 wide and centred at 10, covering 5 to 15.
  auto slab = [&](Vec3 pos, Vec3 scale) {
    Node* n = scene().Spawn(navmeshMaskTemplate, pos, Quat(1, 0, 0, 0), &generated);
    n->localScale = scale;
    n->name = "Navmesh Mask";
  };
  slab(Vec3(-1, 0, 0) * ((mx + sx) / 4 * ts), Vec3((mx - sx) * 0.5f, 1, sy) * ts);
  slab(Vec3(1, 0, 0) * ((mx + sx) / 4 * ts), Vec3((mx - sx) * 0.5f, 1, sy) * ts);
  // The slabs along z take the full maximum width, so they also close the corners the side slabs
  // leave open.
  slab(Vec3(0, 0, 1) * ((my + sy) / 4 * ts), Vec3(mx, 1, (my - sy) * 0.5f) * ts);
  slab(Vec3(0, 0, -1) * ((my + sy) / 4 * ts), Vec3(mx, 1, (my - sy) * 0.5f) * ts);
  if (Node* f = navmeshFloor.Get()) f->localScale = Vec3(mx, my, 0) * ts;

  // 10 and 11. Walls with the stage's texture.
  const int stage = MenuState::stageSelect;
  // A stage outside 1 to 4, or one without its own entry, uses the first texture.
  const std::string wallTex = wallTestures.empty() ? std::string()
                              : (stage >= 1 && stage <= 4 && stage <= static_cast<int>(wallTestures.size()))
                                  ? wallTestures[stage - 1]
                                  : wallTestures[0];
  auto wall = [&](Vec3 pos, Vec3 scale) {
    Node* n = scene().Spawn(containerWall, pos, Quat(1, 0, 0, 0), &generated);
    n->localScale = scale;
    n->name = "Wall";
    if (auto* look = n->GetInChildren<MeshRenderer>(true)) look->texture = wallTex;
  };
  wall(Vec3(-1, 0, 0) * (sx / 2.f * ts) + Vec3(-0.1f, 2.5f, 0), Vec3(0.2f, 5, sy) * ts);
  wall(Vec3(1, 0, 0) * (sx / 2.f * ts) + Vec3(-0.1f, 2.5f, 0), Vec3(0.2f, 5, sy) * ts);
  wall(Vec3(0, 0, 1) * (sy / 2.f * ts) + Vec3(0, 2.5f, -0.1f), Vec3(sx, 5, 0.2f) * ts);
  wall(Vec3(0, 0, -1) * (sy / 2.f * ts) + Vec3(0, 2.5f, -0.1f), Vec3(sx, 5, 0.2f) * ts);

  // Comes last because BuildNav reads the children of the generated node: obstacles, slabs and
  // walls must already be in place.
  if (buildNavMesh) BuildNav(generated);
  ++buildCount;
}

void MapGenerator::BuildNav(Node& generated) {
  std::vector<NavBox> boxes;
  const Vec3 base = node().Position();
  // The centre lies half the thickness below the node, so the top of the floor is level with it.
  // This is the one box flagged true.
  boxes.push_back({base + Vec3(0, -0.025f, 0), Vec3(maxMapSize.x * tileSize, 0.05f, maxMapSize.y * tileSize), 0, true});
  for (size_t i = 0; i < generated.ChildCount(); ++i) {
    Node* c = generated.Child(i);
    // The single floor box already covers the tiles. Every other child is added as a box from its
    // scale and yaw.
    if (c->name.rfind("Tile ", 0) == 0) continue;
    boxes.push_back({c->Position(), c->localScale, c->EulerAngles().y, false});
  }
  scene().Ext<NavWorld>().Build(boxes);
}

int MapGenerator::ChooseObstacleKind() {
  if (MenuState::requestMode) {
    // Range excludes 100, so draws 0 to 20 give kind 3 in 21 percent of cases.
    if (LevelState::requestDiff == 2) return Random::Range(0, 100) < 21 ? 3 : 2;
    if (LevelState::requestDiff == 1) return Random::Range(0, 100) < 16 ? 1 : 2;
    return 0;
  }
  if (MenuState::surivalMode) return Random::Range(0, 100) < 8 ? 1 : 0;
  // Copied into a string because Field refers into a temporary vector that is gone after this
  // statement.
  const std::string stage = Field(SplitFields(MenuState::stageData, ':'), 0);
  if (stage == "2") return Random::Range(0, 100) < 6 ? 1 : 0;
  if (stage == "3") return Random::Range(0, 100) < 16 ? 3 : 2;
  if (stage == "4") {
    // Kinds 4 and 5 each take two of the seven draws. Kind 0 takes two more and four fifths of the
    // last, leaving kind 1 with 1 in 35.
    const int q = Random::Range(0, 7);
    if (q <= 1) return 4;
    if (q <= 3) return 5;
    if (q <= 5) return 0;
    return Random::Range(0, 5) == 4 ? 1 : 0;
  }
  return 0;
}

int MapGenerator::BoxTileTextureNumber() {
  stageInfo = SplitFields(MenuState::stageData, ':');
  // Picks the pair of textures: 2 and 3 for stage 2 and survival, otherwise 0 and 1.
  const int a = (Field(stageInfo, 0) == "2" || MenuState::surivalMode) ? 2 : 0;
  boxTexturesNumber = Random::Range(a, a + 2);
  return boxTexturesNumber;
}

Vec3 MapGenerator::CoordToPosition(int x, int y) const {
  const float sx = static_cast<float>(currentMap.mapSize.x), sy = static_cast<float>(currentMap.mapSize.y);
  // Centres the grid on the origin. At tile size 1, a width of 13 runs from -6 to 6, while a width
  // of 10 runs from -4.5 to 4.5 and has no tile centre at 0.
  return Vec3(-sx * 0.5f + 0.5f + x, 0, -sy * 0.5f + 0.5f + y) * tileSize;
}

Coord MapGenerator::GetCoordFromPosition(const Vec3& p) const {
  const int sx = currentMap.mapSize.x, sy = currentMap.mapSize.y;
  // Inverse of CoordToPosition: with width 13 and tile size 1, x = -6 gives 0 and x = 0.5 gives
  // 6.5, which rounds to 6.
  const int ix = static_cast<int>(std::nearbyint(p.x / tileSize + (sx - 1) * 0.5f));  // halves to even
  const int iy = static_cast<int>(std::nearbyint(p.z / tileSize + (sy - 1) * 0.5f));
  // Points outside the map fall on the nearest edge tile. The inner max keeps the upper bound from
  // dropping below 0 when the size is still zero.
  return {std::clamp(ix, 0, std::max(sx - 1, 0)), std::clamp(iy, 0, std::max(sy - 1, 0))};
}

Node* MapGenerator::GetTileFromPosition(const Vec3& p) const {
  if (tileMap.empty() || tileMap[0].empty()) return nullptr;
  const Coord c = GetCoordFromPosition(p);
  return tileMap[c.x][c.y].Get();
}

Coord MapGenerator::GetRandomCoord() {
  if (shuffledTileCoords.empty()) return {};
  const Coord c = shuffledTileCoords.front();
  shuffledTileCoords.pop_front();
  shuffledTileCoords.push_back(c);
  return c;
}

Node* MapGenerator::GetRandomOpenTile() {
  if (shuffledOpenTileCoords.empty()) return nullptr;
  const Coord c = shuffledOpenTileCoords.front();
  // Taking from the front and adding to the back means each open tile comes up once before one
  // repeats.
  shuffledOpenTileCoords.pop_front();
  shuffledOpenTileCoords.push_back(c);
  return tileMap[c.x][c.y].Get();
}

namespace {
float FlatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

Node* MapGenerator::GetRandomOpenTileAwayFrom(const Vec3& from, float minDistance) {
  if (shuffledOpenTileCoords.empty()) return nullptr;
  Coord farthest = shuffledOpenTileCoords.front();
  float farthestD = -1;
  // At most one lap of the queue. Tiles that are too near also move to the back, and if none is
  // far enough the lap ends with the order unchanged and the farthest tile is used.
  for (size_t i = 0; i < shuffledOpenTileCoords.size(); ++i) {
    const Coord c = shuffledOpenTileCoords.front();
    shuffledOpenTileCoords.pop_front();
    shuffledOpenTileCoords.push_back(c);
    const float d = FlatDistance(CoordToPosition(c.x, c.y), from);
    if (d >= minDistance) return tileMap[c.x][c.y].Get();
    if (d > farthestD) {
      farthestD = d;
      farthest = c;
    }
  }
  return tileMap[farthest.x][farthest.y].Get();
}

Node* MapGenerator::GetNearestOpenTileAwayFrom(const Vec3& from, float minDistance) const {
  if (tileMap.empty() || shuffledOpenTileCoords.empty()) return nullptr;
  // These point into layout.allTileCoords, which stays untouched during the search.
  const Coord* nearest = nullptr;
  const Coord* farthest = nullptr;
  float nearestD = 0, farthestD = -1;
  // Sorted by coordinate first, so the choice does not hang on the queue's position.
  for (const Coord& c : layout.allTileCoords) {
    if (layout.IsObstacle(c.x, c.y)) continue;
    const float d = FlatDistance(CoordToPosition(c.x, c.y), from);
    // The strict comparison keeps the earlier tile in list order when two are equally near.
    if (d >= minDistance && (!nearest || d < nearestD)) {
      nearest = &c;
      nearestD = d;
    }
    if (d > farthestD) {
      farthest = &c;
      farthestD = d;
    }
  }
  const Coord* pick = nearest ? nearest : farthest;
  return pick ? tileMap[pick->x][pick->y].Get() : nullptr;
}

// Samples the flat line about every 0.1 units and fails on the first sample over an obstacle tile,
// whatever the obstacle's height. Without a layout there is nothing to block it.
bool MapGenerator::ClearLine(const Vec3& a, const Vec3& b) const {
  if (layout.obstacle.empty()) return true;
  const float length = FlatDistance(a, b);
  // A length of 2.35 gives 23 steps and 24 samples. The minimum of 1 avoids dividing by zero when
  // both points coincide.
  const int steps = std::max(1, static_cast<int>(length / 0.1f));
  for (int i = 0; i <= steps; ++i) {
    const Vec3 p = glm::mix(a, b, static_cast<float>(i) / static_cast<float>(steps));
    const Coord c = GetCoordFromPosition(p);
    if (layout.IsObstacle(c.x, c.y)) return false;
  }
  return true;
}

Node* MapGenerator::GetNearestOpenTileInSight(const Vec3& from, float minDistance) const {
  if (tileMap.empty()) return nullptr;
  const Coord* best = nullptr;
  float bestD = 0;
  for (const Coord& c : layout.allTileCoords) {
    if (layout.IsObstacle(c.x, c.y)) continue;
    const Vec3 at = CoordToPosition(c.x, c.y);
    const float d = FlatDistance(at, from);
    // ClearLine goes last because it walks the whole line; the cheap distance tests first rule out
    // tiles that could not win.
    if (d < minDistance || (best && d >= bestD) || !ClearLine(at, from)) continue;
    best = &c;
    bestD = d;
  }
  // Unlike the searches by distance alone, this has no farthest-tile fallback, so callers must
  // handle null; CheckStuck retries with a smaller distance.
  return best ? tileMap[best->x][best->y].Get() : nullptr;
}

Node* MapGenerator::GetStartTile() const {
  if (tileMap.empty() || tileMap[0].empty()) return nullptr;
  const Coord c = StartTile(layout);
  return tileMap[c.x][c.y].Get();
}

}  // namespace ds
