/*
 * Checks that the program's wiring fills every connection point between game parts, that calling
 * an empty one gives a default answer and is counted, and that a required scene path which finds
 * nothing is recorded.
 */
#include <gtest/gtest.h>

#include "app/setup/Wiring.h"
#include "platform/core/ProcessState.h"
#include "state/HudServices.h"
#include "state/LevelHooks.h"
#include "state/Lookup.h"
#include "state/Seam.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

TEST(Seams, TheProgramsWiringConnectsEverySeam) {
  ResetProcessState();
  EXPECT_FALSE(seams::Unconnected().empty());  // at program start nothing is connected
  ConnectGameParts(Options{});
  EXPECT_EQ(seams::Unconnected(), std::vector<std::string>{});
  EXPECT_GT(seams::All().size(), 40u);
}

TEST(Seams, AnUnconnectedSeamIsACountedErrorWithADefaultAnswer) {
  test::TestEngine t;
  t.Start([](Scene&) {});
  LevelHooks::levelStopped = nullptr;
  HudServices::decode.Disconnect();
  // Taken after both seams are emptied, so the rise of 2 comes from the two calls below, one for
  // each seam.
  const int before = t.engine->ErrorCount();
  EXPECT_FALSE(LevelHooks::levelStopped());
  EXPECT_EQ(HudServices::decode("x"), "");
  EXPECT_EQ(t.engine->ErrorCount(), before + 2);
  EXPECT_EQ(seams::UnconnectedUses(), 2);
  EXPECT_TRUE(t.Logged("seam level.levelStopped used while unconnected"));
  // Connected again, the call goes through and counts nothing.
  LevelHooks::levelStopped = [] { return true; };
  EXPECT_TRUE(LevelHooks::levelStopped());
  EXPECT_EQ(t.engine->ErrorCount(), before + 2);
}

TEST(Seams, ARequiredPathThatFindsNothingIsReported) {
  test::TestEngine t;
  Scene& s = t.Start([](Scene& scene) { scene.CreateNode("Canvas"); });
  EXPECT_NE(RequirePath(s, "Canvas", "test"), nullptr);
  EXPECT_EQ(RequirePath(s, "Canvas/Nowhere", "the pads"), nullptr);
  ASSERT_EQ(seams::LookupFailures().size(), 1u);
  // The label passed as third argument opens the message. Finding Canvas itself adds no entry, so
  // both the list and the error count stand at one.
  EXPECT_EQ(seams::LookupFailures()[0], "the pads: Test has no Canvas/Nowhere");
  EXPECT_EQ(t.engine->ErrorCount(), 1);
}

}  // namespace
}  // namespace ds
