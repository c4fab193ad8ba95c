/*
 * Checks the angle and quaternion helpers, the world transforms of scene nodes and the seeded
 * random generator. The rotation tests compare a helper's result with a hand-worked vector or with
 * a second helper. Shortcut functions must match the longer way exactly, while the other rotation
 * checks allow a small tolerance. The random tests share the generator's static state, so each one
 * seeds it before drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/core/Core.h"

namespace ds {
namespace {

// Compares to within 1e-4, so rounding in the trigonometry, where a cosine of 90 degrees need not
// come out as an exact zero, does not fail a test.
void ExpectVecNear(Vec3 a, Vec3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

TEST(Math, YawPitchAndAxes) {
  struct Case {
    Vec3 euler;
    Vec3 forward;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}},
      {{0, 90, 0}, {1, 0, 0}},
      {{0, 180, 0}, {0, 0, -1}},
      {{0, 270, 0}, {-1, 0, 0}},
      {{90, 0, 0}, {0, -1, 0}},  // positive pitch looks down
  };
  for (const Case& c : cases) ExpectVecNear(QuatFromEuler(c.euler) * kForward, c.forward, "forward");
  // Forward alone would leave a roll about that axis unnoticed; checking right as well pins the
  // whole rotation.
  ExpectVecNear(QuatFromEuler({0, 90, 0}) * kRight, {0, 0, -1}, "right at yaw 90");
}

TEST(Math, EulerRoundTrip) {
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(0, 359, 0), Vec3(45, 135, 0), Vec3(300, 10, 200), Vec3(90, 30, 0)}) {
    const Quat q = QuatFromEuler(e);
    const Quat back = QuatFromEuler(EulerFromQuat(q));
    // One rotation has many Euler triples, and q and -q turn alike, so rotations are compared by
    // the size of their dot product, which is 1 for equal unit quaternions of either sign.
    EXPECT_NEAR(std::fabs(glm::dot(q, back)), 1.0, 1e-4) << e.x << "," << e.y << "," << e.z;
  }
}

// The agents turn by YawFromQuat; it must be EulerFromQuat's y exactly, near the poles too.
TEST(Math, YawAloneIsTheEulerYaw) {
  const Vec3 angles[] = {{0, 0, 0},   {0, 359.9f, 0}, {10, 200, -30}, {-45, -90, 170},
                         {89.9f, 30, 5}, {90, 45, 0},  {-90, 300, 20}, {270, 12.5f, 181}};
  for (const Vec3& a : angles) {
    for (const Quat& q : {QuatFromEuler(a), -QuatFromEuler(a), QuatFromEuler(a) * 3.f})
      EXPECT_EQ(YawFromQuat(q), EulerFromQuat(q).y) << a.x << " " << a.y << " " << a.z;
  }
}

// Within a turn the difference skips the remainder's division; it must give what the remainder
// gives, to the bit, on both sides of a whole turn and far past it.
TEST(Math, TheShortestDifferenceIsTheRemaindersToTheBit) {
  // fmod keeps the sign of its first argument, so d lies between -360 and 360 and one correction
  // is enough: from 270 to 0 gives -270, then 90. Exactly 180 or -180 stays as it is.
  auto byRemainder = [](float from, float to) {
    float d = std::fmod(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d < -180.f) d += 360.f;
    return d;
  };
  const float angles[] = {0.f, -0.f, 1e-7f, 0.3f, 179.99f, 180.f, 180.01f, 359.999f, 360.f, 360.0001f,
                          -180.f, -359.999f, -360.f, -540.f, 719.5f, 1e5f, -3.3e6f};
  for (float from : angles)
    for (float to : angles) {
      const float got = DeltaAngle(from, to), want = byRemainder(from, to);
      EXPECT_EQ(got, want) << from << " to " << to;
      // 0 and -0 compare equal, so the sign bit needs its own check.
      EXPECT_EQ(std::signbit(got), std::signbit(want)) << from << " to " << to;
    }
}

// And they turn to a yaw by QuatFromYaw: QuatFromEuler's rotation exactly.
TEST(Math, AYawAloneIsTheEulerRotation) {
  for (float y : {0.f, -0.f, 1e-6f, 33.3f, 90.f, 180.f, 270.5f, 359.999f, -45.f, 725.f}) {
    const Quat want = QuatFromEuler({0, y, 0});
    const Quat got = QuatFromYaw(y);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(std::signbit(got[i]), std::signbit(want[i])) << y;
    EXPECT_TRUE(got == want) << y;
  }
}

TEST(Math, LookRotationAndWorldTransforms) {
  ExpectVecNear(LookRotation({3, 0, 0}) * kForward, {1, 0, 0}, "look +x");
  ExpectVecNear(LookRotation({0, -1, 0}) * kForward, {0, -1, 0}, "look down");
  Engine engine;
  Scene scene(engine, "s", 0);
  Node& parent = scene.CreateNode("p");
  parent.localPosition = {10, 0, 0};
  parent.SetEulerAngles({0, 90, 0});
  Node& child = scene.CreateNode("c", &parent);
  child.localPosition = {0, 0, 2};
  // Yaw 90 turns the child's local +z into world +x, so its 2 units add to the parent's 10.
  ExpectVecNear(child.Position(), {12, 0, 0}, "child world position");
  child.SetPosition({0, 5, 0});
  ExpectVecNear(child.Position(), {0, 5, 0}, "set world position");
  child.SetParent(nullptr);
  ExpectVecNear(child.Position(), {0, 5, 0}, "reparent keeps world position");
}

TEST(Random, RangesStayInsideTheirBounds) {
  Random::Seed(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = Random::Range(2, 6);
    ASSERT_GE(v, 2);
    ASSERT_LT(v, 6);
    seen.insert(v);
    const float f = Random::Range(-1.f, 1.f);
    ASSERT_GE(f, -1.f);
    ASSERT_LE(f, 1.f);
    ASSERT_LE(glm::length(Random::PointInUnitBall()), 1.f + 1e-6f);
  }
  // The int range leaves out its upper bound, so 2 to 5 are the possible values, and the 2000
  // draws must meet them all.
  EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5}));
  // An empty or reversed range gives back its first argument.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 1), 5);
}

TEST(Random, ReseedingRepeatsTheSequence) {
  Random::Seed(99);
  const int a = Random::Range(0, 1000000);
  Random::Seed(99);
  EXPECT_EQ(Random::Range(0, 1000000), a);
}

}  // namespace
}  // namespace ds
