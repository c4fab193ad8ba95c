// After the program's own set-up every seam is connected, and no scene it builds misses a node
// it looks up by path.
#include "GameFixture.h"
#include "state/Seam.h"

namespace ds {
namespace {

using Wiring = test::GameTest;

TEST_F(Wiring, EverySeamIsConnectedAndEveryScenesLookUpsFindTheirNodes) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(seams::Unconnected(), std::vector<std::string>{});
  for (const char* name : {"Intro", "Menu", "Game"}) {
    ASSERT_TRUE(engine().StartScene(name)) << name;
    Seconds(2);  // the scene's start-up and its first delayed steps
    EXPECT_EQ(SceneName(), name);
    EXPECT_EQ(seams::LookupFailures(), std::vector<std::string>{}) << name;
  }
  EXPECT_EQ(seams::UnconnectedUses(), 0);
  EXPECT_EQ(engine().ErrorCount(), 0);
}

}  // namespace
}  // namespace ds
