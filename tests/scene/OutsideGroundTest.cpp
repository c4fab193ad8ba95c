// The lot around the warehouse in the Game scene as the program sets it up: once the map is
// built, its floor is cut out of the ground, so nothing of the ground lies under the floor and
// all of it lies around it.
#include <gtest/gtest.h>

#include <cmath>

#include "app/Setup.h"
#include "app/setup/SetupMenu.h"
#include "content/scenes/game/GameLook.h"
#include "map/MapGenerator.h"
#include "platform/core/Node.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderAssets.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

TEST(OutsideGround, TheFloorIsCutOutOfTheGroundForEveryMapSize) {
  for (const char* game : {"survival", "stage:1:1", "request:3"}) {
    SCOPED_TRACE(game);
    test::TestEngine t;
    AppContext ctx;
    ParseResult parsed = ParseOptions({"--headless", "--game", game});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ctx.options = parsed.options;
    ctx.engine = t.engine.get();
    for (auto* step : {SetupWindow, SetupAudio, SetupServices, SetupGame, SetupMenu}) ASSERT_TRUE(step(ctx));
    ASSERT_TRUE(t.engine->StartScene(ctx.options.scene));
    t.Seconds(0.5);

    const MapGenerator* gen = t.scene().Find<MapGenerator>();
    ASSERT_NE(gen, nullptr);
    ASSERT_GT(gen->buildCount, 0);
    Node* ground = t.scene().FindByPath(kOutsideGroundNode);
    ASSERT_NE(ground, nullptr);
    const auto* look = ground->Get<MeshRenderer>();
    ASSERT_NE(look, nullptr);
    const MeshData* mesh = FindMesh(look->mesh);
    ASSERT_NE(mesh, nullptr) << look->mesh;
    ASSERT_GT(mesh->indices.size(), 6u) << "still the whole plane";

    // In world metres: the floor's half size, and the ground's triangles.
    const float hx = static_cast<float>(gen->currentMap.mapSize.x) * gen->tileSize * 0.5f;
    const float hz = static_cast<float>(gen->currentMap.mapSize.y) * gen->tileSize * 0.5f;
    const Mat4 m = ground->WorldMatrix();
    double area = 0;
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
      Vec3 p[3];
      for (int k = 0; k < 3; ++k) p[k] = Vec3(m * Vec4(mesh->vertices[mesh->indices[i + k]].position, 1));
      const Vec3 c = (p[0] + p[1] + p[2]) / 3.f;
      EXPECT_FALSE(std::abs(c.x) < hx - 0.1f && std::abs(c.z) < hz - 0.1f) << "a triangle under the floor at " << c.x
                                                                            << ", " << c.z;
      area += 0.5 * std::abs(glm::cross(p[1] - p[0], p[2] - p[0]).y);
    }
    const double outer = ground->localScale.x * ground->localScale.z;
    const OutsideGround* cut = ground->Get<OutsideGround>();
    ASSERT_NE(cut, nullptr);
    const double hole = (2 * hx - 2 * cut->inset) * (2 * hz - 2 * cut->inset);
    EXPECT_NEAR(area, outer - hole, 0.05);
    EXPECT_EQ(t.engine->ErrorCount(), 0) << t.engine->LastError();
    for (auto it = ctx.teardown.rbegin(); it != ctx.teardown.rend(); ++it) (*it)();
  }
}

}  // namespace
}  // namespace ds
