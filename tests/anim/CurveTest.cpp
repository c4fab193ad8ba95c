#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/Curve.h"

namespace ds {
namespace {

TEST(Curve, LinearAndHeldSegmentsClampedAtBothEnds) {
  // Keys given out of order: the curve sorts them.
  const Curve c{{1, 4}, {0, 0}, {0.5f, 2, Curve::Interp::Hold}};
  struct Case {
    float t, want;
  } cases[] = {
      {-1, 0},     // before the first key
      {0, 0},      {0.25f, 1},  // a line from (0, 0) to (0.5, 2)
      {0.5f, 2},   {0.99f, 2},  // held until the next key
      {1, 4},      {7, 4},      // after the last key
      {NAN, 0},    // reads the first key rather than spreading NaN
  };
  for (const Case& k : cases) EXPECT_FLOAT_EQ(c.Evaluate(k.t), k.want) << "at " << k.t;
}

TEST(Curve, EmptySingleAndReplacedKeys) {
  Curve c;
  EXPECT_EQ(c.Evaluate(0.3f), 0);
  c.Add(0.3f, 5);
  EXPECT_EQ(c.Evaluate(-2), 5);
  EXPECT_EQ(c.Evaluate(9), 5);
  c.Add(0.3f, 6).Add(0.4f, 8);  // a key at an existing time replaces it
  ASSERT_EQ(c.keys().size(), 2u);
  EXPECT_FLOAT_EQ(c.Evaluate(0.35f), 7);
}

}  // namespace
}  // namespace ds
