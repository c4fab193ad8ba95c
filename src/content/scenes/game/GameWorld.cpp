// The Game scene's world: the map generator with its ground and templates, the spawner with its
// zombie, boss, marker and rise-sound templates, and the score keeper. Built after the HUD, so
// the HUD's subscription to the spawner comes first; the spawner itself makes sure the map has
// subscribed before it starts wave 1.
#include <string>

#include "content/art/WarehouseArt.h"
#include "content/scenes/Scenes.h"
#include "content/scenes/game/GameLook.h"
#include "content/scenes/game/GameWorld.h"
#include "level/PlaceholderZombie.h"
#include "level/ScoreKeeper.h"
#include "level/Spawner.h"
#include "map/MapGenerator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace ds {
namespace {

// The gap left around each obstacle, as a fraction of a tile. The generator scales a floor tile by
// (0.04941 − this) × tileSize, so it must stay well below 0.04941 for the tiles to show at all.
constexpr float kOutlinePercent = 0.004f;

// Floor tiles: a quad lying flat once the generator turns it (−90, a, 0), scaled up so that the
// generator's tile scale gives exactly one tile: neighbours meet, no gaps, nothing mirrored.
Template TileTemplate(int index) {
  return Template("Tile" + std::to_string(index), [index](Node& root) {
    Node& face = root.scene().CreateNode("Face", &root);
    face.localScale = Vec3(1.f / (0.04941f - kOutlinePercent));
    auto& look = face.Add<MeshRenderer>();
    look.mesh = "quad";
    look.castsShadow = false;
    // Each tile its own texture: the four stages' ranges (clean, lane-painted, boards, grimy).
    look.texture = FloorTileTexture(index);
    // Each stage's range of tiles has its own shade.
    const float shade = index < 3 ? 0.95f : index < 8 ? 0.8f : index < 12 ? 0.7f : 0.6f;
    look.tint = Vec4(shade, shade, shade * (index < 8 ? 1.f : 0.95f), 1);
  });
}

Template ObstacleTemplate(int kind) {
  return Template("Obstacle" + std::to_string(kind), [kind](Node& root) {
    root.tag = "Obstacle";
    root.Add<BoxCollider>();
    auto& look = root.Add<MeshRenderer>();
    look.mesh = "cube";
    switch (kind) {
      case 0: look.texture = "box_0"; break;
      case 1: look.mesh = "cylinder"; look.color = {0.5f, 0.2f, 0.15f, 1}; break;  // a drum: never turned
      case 2: look.texture = "box_1"; look.color = {0.75f, 0.7f, 0.6f, 1}; break;
      case 3: look.texture = "box_2"; look.color = {0.55f, 0.6f, 0.7f, 1}; break;
      case 4: look.texture = "box_3"; look.color = {0.6f, 0.55f, 0.45f, 1}; break;
      default: look.texture = "box_3"; look.color = {0.4f, 0.45f, 0.4f, 1}; break;
    }
  });
}

}  // namespace

MapGenerator& BuildWorldMap(Scene& scene) {
  Node& mapNode = scene.CreateNode("Map");
  mapNode.Add<BoxCollider>().size = Vec3(13, 0.05f, 10);
  Node& ground = scene.CreateNode("Ground", &mapNode);
  ground.SetLocalEulerAngles({-90, 0, 0});
  ground.localPosition = {0, -0.01f, 0};
  auto& groundLook = ground.Add<MeshRenderer>();
  groundLook.mesh = "quad";
  groundLook.texture = "tile_floor_dark";
  groundLook.castsShadow = false;
  Node& shadow = scene.CreateNode("Ground Shadow", &mapNode);
  shadow.SetLocalEulerAngles({-90, 0, 0});
  shadow.localPosition = {0, -0.02f, 0};
  auto& shadowLook = shadow.Add<MeshRenderer>();
  shadowLook.mesh = "quad";
  shadowLook.color = {0, 0, 0, 0.6f};
  shadowLook.castsShadow = false;
  // It lies under the ground, the same size, so from above the ground hides all of it; drawn,
  // it cost the rasteriser a whole hidden layer. It stays for the generator to size.
  shadowLook.SetEnabled(false);
  Node& navFloor = scene.CreateNode("Navmesh Floor", &mapNode);
  navFloor.SetLocalEulerAngles({-90, 0, 0});

  auto& gen = mapNode.Add<MapGenerator>();
  gen.mapGround = &ground;
  gen.mapGroundShadow = &shadow;
  gen.navmeshFloor = &navFloor;
  for (int i = 0; i < 16; ++i) gen.tileObjects.push_back(TileTemplate(i));
  for (int k = 0; k < 6; ++k) gen.obstacleTemplates.push_back(ObstacleTemplate(k));
  gen.textures = {"box_0", "box_1", "box_2", "box_3"};
  gen.wallTestures = {"wall_0", "wall_1", "wall_2", "wall_3"};
  gen.outlinePercent = kOutlinePercent;
  gen.navmeshMaskTemplate = Template("Navmesh Mask", [](Node& root) { root.Add<BoxCollider>(); });
  gen.containerWall = Template("Container Wall", [](Node& root) {
    root.tag = "Obstacle";
    root.Add<BoxCollider>();
    auto& look = root.Add<MeshRenderer>();
    look.mesh = "cube";
    look.texture = "wall_0";
  });
  // Request maps keep these; stage and survival maps overwrite size and seed.
  Map& m = gen.maps[0];
  m.mapSize = {13, 10};
  m.obstaclePercent = 0.2f;
  m.randomMode = true;
  m.seed = 7;
  m.minObstacleHeight = 1;
  m.maxObstacleHeight = 3;
  return gen;
}

Spawner& BuildWorldSpawner(Scene& scene) {
  TemplateRegistry& templates = scene.engine().templates();
  if (!templates.Has("Zombie")) RegisterPlaceholderZombies(scene.engine());

  Node& node = scene.CreateNode("Spawner");
  auto& sp = node.Add<Spawner>();
  Wave& w = sp.waves[0];
  // Large beside what the stage level and the player level add, so the levels of a stage climb
  // evenly instead of doubling from first to last.
  w.enemyHealth = 90;
  w.timeBetweenSpawns = 1.5f;
  w.inifinte = false;
  sp.enemies = {templates.Get("Zombie")};
  for (int s = 1; s <= 4; ++s) {
    const std::string name = "Boss" + std::to_string(s);
    if (!templates.Has(name)) RegisterPlaceholderZombies(scene.engine());
    sp.stageBoss.push_back(templates.Get(name));
  }
  sp.targetAim = Template("Spawn Marker", [](Node& root) {
    Node& face = root.scene().CreateNode("Face", &root);
    face.SetLocalEulerAngles({-90, 0, 0});  // lies flat under the (90, 45, 0) turn
    auto& look = face.Add<MeshRenderer>();
    look.mesh = "plane";
    look.color = {0.9f, 0.1f, 0.1f, 0.8f};
    look.emission = {0.6f, 0.05f, 0.05f, 1};
    look.castsShadow = false;
  });
  // The groan as a zombie rises: the real template (a placed source and its four clips).
  sp.zombieRiseSounds = templates.Get("ZombieRiseSound");
  if (!sp.zombieRiseSounds) Log::Error("spawner: no \"ZombieRiseSound\" template; zombies rise in silence");
  // The look's lights (under "Lights"): the flicker set, the player's spot and the top light.
  const GameLights lights = FindGameLights(scene);
  for (Light* l : lights.lamps) sp.lights.emplace_back(l);
  if (lights.playerSpot) sp.playerSpot = &lights.playerSpot->node();
  if (lights.topLight) sp.topLight = &lights.topLight->node();
  return sp;
}

void BuildGameWorld(Scene& scene) {
  // The world needs both systems; installing again is harmless.
  InstallPhysics(scene.engine());
  InstallNavigation(scene.engine());
  BuildWorldMap(scene);
  BuildWorldSpawner(scene);
  scene.CreateNode("Score Keeper").Add<ScoreKeeper>();
}

}  // namespace ds
