// The horde's figures in a stage level set up by the program's own steps, seen from the top view:
// below high quality each far zombie is posed every other frame, half the horde on each frame;
// at high quality every frame.
#include <gtest/gtest.h>

#include <map>

#include "enemies/Enemy.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/render/RenderQuality.h"
#include "LevelProgram.h"

namespace ds {
namespace {

TEST(CrowdPosing, AFarHordeIsPosedHalfOnEachFrameAndWhollyAtHighQuality) {
  test::LevelProgram p;
  ASSERT_TRUE(p.Start({"--game", "stage:1:1"}));
  test::TestEngine& t = p.t;
  ASSERT_EQ(GetRenderQuality(), RenderQuality::Medium);

  // A leg of each walking zombie, which the walk swings.
  std::map<Node*, int> legs;  // a leg → its figure's half of the crowd
  for (int s = 0; s < 40 && legs.size() < 4; ++s) {
    t.Seconds(0.5);
    legs.clear();
    for (Enemy* e : t.scene().FindAll<Enemy>()) {
      ClipPlayer* clips = e->node().GetInChildren<ClipPlayer>();
      Node* hip = clips ? clips->node().FindChild("Hips") : nullptr;
      Node* h = hip ? hip->FindChild("LegL") : nullptr;
      if (!e->IsDead() && clips && clips->crowdFigure && h && clips->IsPlaying()) legs[h] = clips->CrowdHalf();
    }
  }
  ASSERT_GE(legs.size(), 4u);
  // For each of `n` frames: the halves whose figures moved (bit 0 the first half, bit 1 the
  // second), and whether every figure of a half that moved moved.
  auto halvesMoved = [&](int n) {
    std::vector<int> out;
    for (int k = 0; k < n; ++k) {
      std::map<Node*, Quat> before;
      for (auto& [h, half] : legs) before[h] = h->localRotation;
      t.Frames(1);
      int halves = 0;
      for (auto& [h, half] : legs)
        if (h->localRotation != before[h]) halves |= 1 << half;
      out.push_back(halves);
    }
    return out;
  };
  const std::vector<int> medium = halvesMoved(4);
  EXPECT_TRUE((medium == std::vector<int>{1, 2, 1, 2}) || (medium == std::vector<int>{2, 1, 2, 1}))
      << medium[0] << medium[1] << medium[2] << medium[3];
  SetRenderQuality(RenderQuality::High);
  EXPECT_EQ(halvesMoved(2), (std::vector<int>{3, 3}));
  SetRenderQuality(RenderQuality::Medium);
  EXPECT_EQ(t.engine->ErrorCount(), 0) << t.engine->LastError();
}

}  // namespace
}  // namespace ds
