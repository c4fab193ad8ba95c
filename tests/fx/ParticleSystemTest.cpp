/*
 * Runs a particle system inside a stepped engine and checks how many particles live, where they
 * are and how they look. Each test fills in the settings, has the fixture build the scene, steps
 * time and then reads the system's state. Counts and velocities come from the particles
 * themselves, while positions, sizes and colours are read through the views.
 */
#include <gtest/gtest.h>

#include "platform/fx/ParticleSystem.h"
#include "support/TestEngine.h"

using namespace ds;

namespace {
class ParticleTest : public ::testing::Test {
 protected:
  // Particles are installed before the scene starts, and the settings are in place before the
  // first frame is stepped.
  ParticleSystem& Make(const ParticleSettings& s, Vec3 at = Vec3(0)) {
    InstallParticles(*t.engine);
    t.Start([&](Scene& sc) {
      Node& n = sc.CreateNode("Fx");
      n.localPosition = at;
      sys = &n.Add<ParticleSystem>();
      sys->settings = s;
    });
    return *sys;
  }
  test::TestEngine t;
  ParticleSystem* sys = nullptr;
};
}  // namespace

TEST_F(ParticleTest, ABurstLivesItsLifetimeThenTheSystemIsDone) {
  ParticleSettings s;
  s.burst = 30;
  s.startLifetime = 0.5f;
  s.duration = 0.2f;
  auto& p = Make(s);
  t.Frames(1);
  EXPECT_EQ(p.ParticleCount(), 30u);
  t.Seconds(0.6);
  EXPECT_EQ(p.ParticleCount(), 0u);
  EXPECT_FALSE(p.IsAlive());
}

TEST_F(ParticleTest, RateEmitsPerSecondAndLoopingKeepsGoing) {
  ParticleSettings s;
  s.rate = 60;
  s.duration = 1;
  s.looping = true;
  s.startLifetime = 10;
  s.maxParticles = 1000;
  auto& p = Make(s);
  t.Seconds(2.0);
  // 60 per second for 2 s gives 120. The duration is only 1 s, so a system that did not loop would
  // stop near 60.
  EXPECT_NEAR(static_cast<float>(p.ParticleCount()), 120.f, 3.f);
  EXPECT_TRUE(p.IsEmitting());
  p.Stop();
  const size_t n = p.ParticleCount();
  t.Seconds(0.5);
  EXPECT_EQ(p.ParticleCount(), n);  // no more emitted; the live ones go on
}

TEST_F(ParticleTest, GravitySizeAndColourOverLife) {
  ParticleSettings s;
  s.burst = 5;
  s.startSpeed = 0;
  s.gravity = 1;
  s.startLifetime = 2;
  s.startSize = 1;
  s.endSizeFactor = 0;
  s.startColor = {1, 0, 0, 1};
  s.endColor = {0, 0, 1, 0};
  auto& p = Make(s, {0, 10, 0});
  t.Seconds(1.0);
  auto views = p.Views();
  ASSERT_EQ(views.size(), 5u);
  // Falling from 10 for 1 s leaves about 5.1.
  EXPECT_NEAR(views[0].position.y, 10 - 0.5f * 9.81f, 0.3f);  // fell for ~1 s from the node
  EXPECT_NEAR(views[0].size, 0.5f, 0.03f);
  EXPECT_NEAR(views[0].color.r, 0.5f, 0.03f);
  EXPECT_NEAR(views[0].color.a, 0.5f, 0.03f);
}

TEST_F(ParticleTest, LocalSpaceParticlesFollowTheNodeAndTheCapHolds) {
  ParticleSettings s;
  s.burst = 500;
  s.maxParticles = 50;
  s.startSpeed = 0;
  s.space = ParticleSpace::Local;
  auto& p = Make(s);
  t.Frames(1);
  EXPECT_EQ(p.ParticleCount(), 50u);
  p.node().localPosition = {3, 0, 0};
  // No frame is stepped after the move, so the view must apply the node's present position.
  EXPECT_NEAR(p.Views()[0].position.x, 3.f, 1e-4f);
}

TEST_F(ParticleTest, ParticlesLeaveAlongTheNodeForward) {
  ParticleSettings s;
  s.burst = 20;
  s.spreadAngle = 0;
  s.startSpeed = 6;
  auto& p = Make(s);
  t.Frames(1);
  p.node().SetEulerAngles({0, 90, 0});  // world-space particles keep their heading
  for (auto& q : p.Particles()) EXPECT_NEAR(q.velocity.z, 6.f, 1e-3f);
}
