// The Game scene's look over a warehouse laid out the way the map generator lays one out (tiles,
// shaded boxes, walls), drawn offscreen. Set DS_LOOK_DIR to keep the pictures.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <set>

#include "RenderFixture.h"
#include "content/art/WarehouseArt.h"
#include "content/scenes/Scenes.h"
#include "content/scenes/game/GameLook.h"
#include "platform/render/RenderAssets.h"

namespace ds::test {
namespace {

// Draws a mock map under the game's look and judges the pictures by coarse measures: colour count,
// mean brightness, draw statistics and projected points. The pictures come from DrawLook, which
// starts a scene, lets the caller change it, runs the engine and captures the result. That scene
// stays live afterwards, so tests go on to query its cameras and lights. The art is registered
// once for the suite, before the map refers to it by name.
constexpr float kTile = 1.5f;

// A 13 × 10 map: tiles, a scatter of boxes of several heights, four walls.
void MockWarehouse(Scene& s, int stage) {
  Node& gen = s.CreateNode("Map");
  Node& map = s.CreateNode("Generated Map", &gen);
  const int w = 13, d = 10;
  // Cell centres, with the whole floor centred on the origin: cell (0, 0) lies at (-9, 0, -6.75)
  // and the floor's edges at x = ±9.75, z = ±7.5.
  auto pos = [&](int x, int y) { return Vec3((-w * 0.5f + 0.5f + x) * kTile, 0, (-d * 0.5f + 0.5f + y) * kTile); };
  // Half-open ranges of floor looks, indexed by stage - 1, so stage must be 1 to 4. Stage 2 uses
  // looks 3 to 7.
  const int range0[] = {0, 3, 8, 12}, range1[] = {3, 8, 12, 16};
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < d; ++y) {
      Node& t = s.CreateNode("tile", &map);
      t.localPosition = pos(x, y);
      t.localScale = Vec3(kTile);
      const int look = range0[stage - 1] + (x * 7 + y * 3) % (range1[stage - 1] - range0[stage - 1]);
      // Quarter turns vary the tiles, except looks 8 to 11 (all of stage 3), which keep one
      // orientation.
      t.SetLocalEulerAngles({0, look >= 8 && look < 12 ? 0.f : 90.f * ((x + y * 3) % 4), 0});
      auto& mr = t.Add<MeshRenderer>();
      mr.mesh = "plane";
      mr.texture = FloorTileTexture(look);
    }
  const Vec4 fg{0.95f, 0.9f, 0.8f, 1}, bg{0.55f, 0.5f, 0.45f, 1};
  int k = 0;
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < d; ++y) {
      // 31 and 17 both leave 3 modulo 7, so boxes stand on the diagonals where x + y is a multiple
      // of 7.
      if ((x * 31 + y * 17) % 7 != 0 || (x == w / 2 && y == d / 2)) continue;
      // Heights run from 1 to 3 in steps of 0.5. Cell (2, 5) gives 51 % 5 = 1, so 1.5 high, and
      // the centre is raised by 0.75 to rest the box on the floor.
      const float h = 1.f + static_cast<float>((x * 13 + y * 5) % 5) * 0.5f;
      Node& b = s.CreateNode("box", &map);
      b.tag = "Obstacle";
      b.localPosition = pos(x, y) + Vec3(0, h * 0.5f, 0);
      b.localScale = Vec3(0.9f * kTile, h, 0.9f * kTile);
      b.SetLocalEulerAngles({0, 90.f * (k % 4), 0});
      auto& mr = b.Add<MeshRenderer>();
      mr.mesh = "cube";
      mr.texture = BoxTexture(stage == 2 ? 2 + k % 2 : k % 2);
      // The blend runs from halfway to fully `bg` over six boxes, then repeats.
      mr.color = glm::mix(fg, bg, 0.1f * static_cast<float>(5 + k % 6));
      ++k;
    }
  // Callers multiply the scale by kTile but give the position in world units: a side wall is 0.3
  // thick, 7.5 high and 15 long.
  auto wall = [&](Vec3 p, Vec3 scale) {
    Node& n = s.CreateNode("wall", &map);
    n.localPosition = p;
    n.localScale = scale;
    auto& mr = n.Add<MeshRenderer>();
    mr.mesh = "cube";
    mr.texture = WallTexture(stage);
  };
  wall(Vec3(-w * 0.5f * kTile - 0.1f, 2.5f, 0), Vec3(0.2f, 5, d) * kTile);
  wall(Vec3(w * 0.5f * kTile - 0.1f, 2.5f, 0), Vec3(0.2f, 5, d) * kTile);
  wall(Vec3(0, 2.5f, d * 0.5f * kTile - 0.1f), Vec3(w, 5, 0.2f) * kTile);
  wall(Vec3(0, 2.5f, -d * 0.5f * kTile - 0.1f), Vec3(w, 5, 0.2f) * kTile);
  Node& player = s.CreateNode("soldier");
  // The third-person test finds the soldier by this tag.
  player.tag = "Player";
  player.localPosition = {0, 0.9f, 0};
  auto& pm = player.Add<MeshRenderer>();
  pm.mesh = "capsule";
  pm.color = {0.3f, 0.45f, 0.25f, 1};
  player.localScale = Vec3(0.7f, 0.9f, 0.7f);
}

class WarehouseLook : public RenderTest {
 protected:
  // Hides the base's static method of the same name, so the base must be called here or no window
  // and renderer would exist.
  static void SetUpTestSuite() {
    RenderTest::SetUpTestSuite();
    RegisterWarehouseArt();
  }
  // Bypasses the fixture's Start, so `camera` stays null here and tests ask Camera::Main instead.
  // `after` runs before the frames, so its changes are in place when the engine updates and the
  // picture is drawn.
  RgbImage DrawLook(int stage, const std::string& name, std::function<void(Scene&)> after = {}) {
    engine.Start([&](Scene& s) {
      BuildGameLook(s);
      MockWarehouse(s, stage);
    });
    if (after) after(engine.scene());
    engine.Frames(2);  // the framing finds the map
    renderer_->DrawFrame(engine.scene(), kW, kH);
    RgbImage img = renderer_->Capture();
    if (const char* dir = std::getenv("DS_LOOK_DIR")) WritePng(std::string(dir) + "/" + name + ".png", img);
    return img;
  }
  // Keeps the top five bits of each channel, so near shades count as one: 200 and 207 both become
  // 25, while 208 becomes 26.
  static int DistinctColours(const RgbImage& img) {
    std::set<int> seen;
    for (size_t i = 0; i + 2 < img.rgb.size(); i += 3)
      seen.insert((img.rgb[i] >> 3) << 10 | (img.rgb[i + 1] >> 3) << 5 | (img.rgb[i + 2] >> 3));
    return static_cast<int>(seen.size());
  }
  // Weighted mean brightness from 0 to 1; a pure green picture gives 0.59. The image must not be
  // empty, as the sum is divided by its pixel count.
  static float Luma(const RgbImage& img) {
    double sum = 0;
    for (size_t i = 0; i + 2 < img.rgb.size(); i += 3) sum += 0.3 * img.rgb[i] + 0.59 * img.rgb[i + 1] + 0.11 * img.rgb[i + 2];
    return static_cast<float>(sum / (img.rgb.size() / 3) / 255.0);
  }
};

TEST_F(WarehouseLook, ArtIsRegisteredUnderTheNamesTheMapUses) {
  for (const std::string& name : WarehouseTextureNames()) EXPECT_TRUE(HasTexture(name)) << name;
  for (const char* name : {"tile_floor", "tile_floor_dark", "box_0", "box_3", "wall_0", "wall_1", "gradient", "particle"})
    EXPECT_TRUE(HasTexture(name)) << name;
  EXPECT_TRUE(HasMesh("lightshaft"));
  // Stages count from one and wall names from zero; stage 0 also gives the first wall.
  EXPECT_EQ(WallTexture(3), "wall_2");
  EXPECT_EQ(WallTexture(0), "wall_0");
}

// A painting stopped before it starts (a run that ends before the first level) hands back
// nothing to register and says so.
TEST(WarehouseArt, AStoppedPaintingIsMarkedIncomplete) {
  std::atomic<bool> stop{true};
  const PaintedArt art = PaintWarehouseArt(&stop);
  EXPECT_FALSE(art.complete);
  EXPECT_TRUE(art.textures.empty());
}

TEST_F(WarehouseLook, EveryStageShowsAWarehouseWithShadowedBoxes) {
  for (int stage = 1; stage <= 4; ++stage) {
    const RgbImage img = DrawLook(stage, "stage" + std::to_string(stage));
    EXPECT_GT(DistinctColours(img), 300) << "stage " << stage;
    EXPECT_TRUE(renderer_->stats().shadows);
    // The mock map alone has 153 meshes (130 tiles, 18 boxes, 4 walls and the soldier), so one
    // draw for each would break this limit.
    EXPECT_LE(renderer_->stats().drawCalls, 40) << "instancing keeps the draws per mesh and texture";
  }
}

TEST_F(WarehouseLook, DarkModeLeavesTheSpotAndIsMuchDarker) {
  const float lit = Luma(DrawLook(4, "lit"));
  const float dark = Luma(DrawLook(4, "dark", [](Scene& s) {
    GameLights lights = FindGameLights(s);
    // A failed ASSERT leaves only this lambda; DrawLook still draws and the test goes on.
    ASSERT_EQ(lights.lamps.size(), static_cast<size_t>(kLampCount));
    ASSERT_TRUE(lights.topLight && lights.playerSpot);
    lights.topLight->node().Hide();
    lights.playerSpot->node().Show();
    SetDarkLighting(s, 0.2f, 0.2f);
    EXPECT_FALSE(s.Ext<RenderSettings>().lightmapsBaked);
  }));
  EXPECT_LT(dark, lit * 0.6f) << dark << " vs " << lit;
}

TEST_F(WarehouseLook, ALampHangsOverTheFloorAndGlowsWithItsIntensity) {
  const float off = Luma(DrawLook(1, "lamp_off"));
  Light* lamp = nullptr;
  const float on = Luma(DrawLook(1, "lamp_on", [&](Scene& s) {
    // Points into the scene of this second DrawLook, which stays live to the end of the test;
    // another start would replace that scene.
    lamp = FindGameLights(s).lamps.at(0);
    lamp->intensity = 8;  // the flicker's bright step
    lamp->node().Show();
  }));
  EXPECT_GT(on, off * 1.03f) << on << " vs " << off;
  const Vec3 p = lamp->node().Position();  // moved over a quarter of the 19.5 m × 15 m floor
  EXPECT_NEAR(std::abs(p.x), 19.5f / 4, 0.8f);
  EXPECT_NEAR(std::abs(p.z), 15.f / 4, 0.8f);
}

TEST_F(WarehouseLook, TheThirdPersonCameraFollowsBehindTheSoldier) {
  int viewMode = 1;
  // The source holds a reference to a local, so it is cleared below before any ASSERT can end the
  // test.
  SetViewModeSource([&] { return viewMode; });
  const RgbImage img = DrawLook(1, "third_person");
  SetViewModeSource(nullptr);
  Camera* cam = Camera::Main(engine.scene());
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->node().name, kPlayerCameraNode);
  Node* soldier = engine.scene().FindTagged("Player");
  const Vec3 behind = soldier->Position() - cam->node().Position();
  EXPECT_GT(behind.z, 2.f);  // the soldier faces +z; the camera is behind it
  EXPECT_GT(DistinctColours(img), 300);

  soldier->SetEulerAngles({0, 90, 0});
  engine.Frames(1);
  // A yaw of 90 turns the soldier from +z to +x, so after one frame the camera must already be on
  // its -x side.
  const Vec3 turned = soldier->Position() - cam->node().Position();
  EXPECT_GT(turned.x, 2.f);
  EXPECT_NEAR(turned.z, 0.f, 0.1f);
}

TEST_F(WarehouseLook, TheTopDownCameraFramesTheWholeFloor) {
  DrawLook(2, "framing");
  Camera* cam = Camera::Main(engine.scene());
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->node().name, kMainCameraNode);
  const Vec2 screen = Camera::ScreenSize();
  // The floor's corners: 13 × 1.5 / 2 = 9.75 and 10 × 1.5 / 2 = 7.5.
  for (Vec3 corner : {Vec3(-9.75f, 0, -7.5f), Vec3(9.75f, 0, 7.5f), Vec3(-9.75f, 0, 7.5f), Vec3(9.75f, 0, -7.5f)}) {
    const Vec3 p = cam->WorldToScreen(corner, screen);
    EXPECT_GT(p.x, 0);
    EXPECT_LT(p.x, screen.x);
    EXPECT_GT(p.y, 0);
    EXPECT_LT(p.y, screen.y);
  }
}

}  // namespace
}  // namespace ds::test
