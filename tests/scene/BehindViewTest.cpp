// The behind view of a stage level, set up by the program's own steps: a zombie between the
// camera and the soldier fades to glass and back, and never pulls the camera in.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "content/scenes/game/GameLook.h"
#include "content/scenes/game/SightFade.h"
#include "level/Spawner.h"
#include "platform/render/MeshRenderer.h"
#include "LevelProgram.h"

namespace ds {
namespace {

// The least alpha over a node's opaque-made parts, and whether any part is still drawn opaque.
struct Look {
  float minAlpha = 1;
  bool anyOpaque = false;
};
Look LookOf(Node& n) {
  Look l;
  for (MeshRenderer* r : n.GetAllInChildren<MeshRenderer>(true)) {
    if (r->additive) continue;
    l.minAlpha = std::min(l.minAlpha, r->color.a);
    l.anyOpaque = l.anyOpaque || !r->transparent;
  }
  return l;
}
// How each part is drawn: blended or not, and its alpha.
std::vector<std::pair<bool, float>> Drawn(Node& n) {
  std::vector<std::pair<bool, float>> out;
  for (MeshRenderer* r : n.GetAllInChildren<MeshRenderer>(true)) out.emplace_back(r->transparent, r->color.a);
  return out;
}

TEST(BehindView, AZombieBetweenCameraAndSoldierFadesWithoutMovingTheCamera) {
  test::LevelProgram p;
  ASSERT_TRUE(p.Start({"--game", "stage:1:1", "--view", "1"}));
  test::TestEngine& t = p.t;
  t.Seconds(1);

  Node* camera = t.scene().FindByPath(kPlayerCameraNode);
  Node* soldier = t.scene().FindTagged("Player");
  Spawner* spawner = t.scene().Find<Spawner>();
  ASSERT_TRUE(camera && soldier && spawner && !spawner->enemies.empty());
  ASSERT_TRUE(camera->IsShown());
  SightFade* fade = camera->Get<SightFade>();
  ASSERT_NE(fade, nullptr);

  // One zombie on the floor between them, a third of the way back from the soldier; one beside.
  const Vec3 s = soldier->Position(), c = camera->Position();
  const Vec3 back{c.x - s.x, 0, c.z - s.z};
  const Vec3 side = glm::normalize(glm::cross(back, kUp)) * 3.5f;
  const Vec3 camFromSoldier = c - s;
  Node* inTheWay = t.scene().Spawn(spawner->enemies[0], s + back * 0.3f + Vec3(0, 1, 0), Quat(1, 0, 0, 0));
  Node* beside = t.scene().Spawn(spawner->enemies[0], s + side + Vec3(0, 1, 0), Quat(1, 0, 0, 0));
  ASSERT_TRUE(inTheWay && beside);
  const auto asBuilt = Drawn(*inTheWay);
  const auto besideBuilt = Drawn(*beside);

  // Faded within a few frames and held there; the camera keeps its place behind the soldier.
  float drift = 0;
  for (int i = 0; i < 30; ++i) {
    t.Frames(1);
    drift = std::max(drift, glm::length((camera->Position() - soldier->Position()) - camFromSoldier));
  }
  EXPECT_TRUE(fade->IsFaded(*inTheWay));
  const Look faded = LookOf(*inTheWay);
  EXPECT_FALSE(faded.anyOpaque);
  EXPECT_LT(faded.minAlpha, 0.4f);
  EXPECT_LT(drift, 0.05f);
  EXPECT_FALSE(fade->IsFaded(*beside));
  EXPECT_EQ(Drawn(*beside), besideBuilt);

  // An effect parented to it while faded fades with it; taken away again, nothing is left of it.
  Node& effect = t.scene().CreateNode("Effect", inTheWay);
  MeshRenderer& glass = effect.Add<MeshRenderer>();
  glass.mesh = "cube";
  t.Frames(2);
  EXPECT_TRUE(glass.transparent);
  EXPECT_LT(glass.color.a, 0.4f);
  t.scene().Remove(&effect);
  t.Frames(2);
  EXPECT_TRUE(fade->IsFaded(*inTheWay));

  // Gone from the view (the crowd keeps a zombie where its agent is, so it is hidden rather than
  // moved), it comes back as it was.
  inTheWay->Hide();
  t.Seconds(1);
  EXPECT_FALSE(fade->IsFaded(*inTheWay));
  EXPECT_EQ(Drawn(*inTheWay), asBuilt);
  EXPECT_EQ(t.engine->ErrorCount(), 0) << t.engine->LastError();
}

}  // namespace
}  // namespace ds
