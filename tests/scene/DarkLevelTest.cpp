// A dark level of the Game scene, set up by the program's own steps: the soldier's spot is the
// light left on, and it flickers.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/scenes/game/GameLook.h"
#include "feedback/Flicker.h"
#include "level/Spawner.h"
#include "platform/render/Light.h"
#include "LevelProgram.h"

namespace ds {
namespace {

TEST(DarkLevel, TheSoldiersSpotFlickersAlongItsCurve) {
  test::LevelProgram p;  // its engine's in-memory profile stands in for the store step
  ASSERT_TRUE(p.Start({"--game", "request:3"}));  // grade 3: always dark
  test::TestEngine& t = p.t;
  t.Seconds(1);

  Spawner* spawner = t.scene().Find<Spawner>();
  ASSERT_NE(spawner, nullptr);
  EXPECT_TRUE(spawner->darkMode);
  const GameLights lights = FindGameLights(t.scene());
  ASSERT_NE(lights.playerSpot, nullptr);
  Light& spot = *lights.playerSpot;
  ASSERT_TRUE(spot.node().IsShown());
  const Flicker* flicker = spot.Get<Flicker>();
  ASSERT_NE(flicker, nullptr);
  EXPECT_GE(flicker->flickerCurve.startTime, 0.01f);  // drawn on its first frame

  // Over one pass and a bit the intensity takes the curve's whole range over the base.
  float lo = 1e9f, hi = 0;
  const int frames = static_cast<int>(flicker->flickerCurve.timeLength * 60) + 30;
  for (int i = 0; i < frames; ++i) {
    t.Frames(1);
    lo = std::min(lo, spot.intensity);
    hi = std::max(hi, spot.intensity);
  }
  EXPECT_NEAR(hi, flicker->lightIntensity, 0.05f);
  EXPECT_LT(lo, 0.5f * flicker->lightIntensity);
  EXPECT_GT(lo, 0.f);
  EXPECT_EQ(t.engine->ErrorCount(), 0) << t.engine->LastError();
}

}  // namespace
}  // namespace ds
