// Light flicker: a looping curve over a base intensity, in step unless told to start anywhere.
#include <gtest/gtest.h>

#include "feedback/Flicker.h"
#include "platform/core/Random.h"
#include "platform/render/Light.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

// One pass: up from 0 to 1 over the first half, down again over the second.
Curve Tent() { return Curve{{0, 0}, {0.5f, 1}, {1, 0}}; }

TEST(AnimationCurveProperty, StepsThroughTheLoopAndRepeatsAfterOnePass) {
  AnimationCurveProperty a, b;
  a.flickerCurve = b.flickerCurve = Tent();
  a.timeLength = b.timeLength = 2;
  // Without a random start both begin at phase 0 and stay in step.
  EXPECT_FLOAT_EQ(a.EvaluateStep(0.5f), 0.5f);  // phase 0.25
  EXPECT_FLOAT_EQ(b.EvaluateStep(0.5f), 0.5f);
  EXPECT_EQ(a.startTime, 0);
  EXPECT_FLOAT_EQ(a.EvaluateStep(0.5f), 1);     // phase 0.5
  EXPECT_FLOAT_EQ(a.EvaluateStep(1.25f), 0.25f);  // phase 1.125: the next pass
  // A pass later, the same factor again.
  const float now = a.EvaluateStep(0.1f);
  EXPECT_NEAR(a.EvaluateStep(2), now, 1e-5f);

  AnimationCurveProperty still;
  still.flickerCurve = Tent();
  still.timeLength = 0;  // no length: stands at the start phase
  EXPECT_EQ(still.EvaluateStep(0.3f), 0);
}

TEST(AnimationCurveProperty, ARandomStartIsDrawnOnceAndSetsEachLightApart) {
  Random::Seed(7);
  AnimationCurveProperty a, b;
  a.randomStartTime = b.randomStartTime = true;
  a.flickerCurve = b.flickerCurve = Tent();
  a.EvaluateStep(0);
  b.EvaluateStep(0);
  EXPECT_GE(a.startTime, 0.01f);
  EXPECT_LE(a.startTime, 1.f);
  EXPECT_NE(a.startTime, b.startTime);
  const float drawn = a.startTime;
  a.EvaluateStep(0.3f);
  EXPECT_EQ(a.startTime, drawn);
  // The factor is the curve at the phase the start offsets.
  EXPECT_FLOAT_EQ(b.EvaluateStep(0.25f), Tent().Evaluate(std::fmod(0.25f + b.startTime, 1.f)));
}

TEST(Flicker, DrivesItsLightEveryFrameAndStandsStillInPause) {
  test::TestEngine t;
  Light* light = nullptr;
  Flicker* f = nullptr;
  t.Start([&](Scene& s) {
    Node& n = s.CreateNode("Lamp");
    light = &n.Add<Light>();
    f = &n.Add<Flicker>();
    f->lightIntensity = 6;
    f->flickerCurve.flickerCurve = Tent();
    f->flickerCurve.timeLength = 1;
    s.CreateNode("Bare").Add<Flicker>();  // content that forgot the light
  });
  t.Frames(15);  // a quarter pass
  EXPECT_NEAR(light->intensity, 6 * 0.5f, 1e-3f);
  t.Frames(15);
  EXPECT_NEAR(light->intensity, 6, 1e-3f);
  t.engine->time().timeScale = 0;
  t.Frames(10);
  EXPECT_NEAR(light->intensity, 6, 1e-3f);
  EXPECT_EQ(t.engine->ErrorCount(), 1);
  EXPECT_NE(t.engine->LastError().find("'Bare' has no light"), std::string::npos);
}

}  // namespace
}  // namespace ds
