#include "GameFixture.h"

namespace ds {
namespace {

using Session = test::GameTest;

TEST_F(Session, RunsTheProgramsOwnStartFramesAndReport) {
  ASSERT_TRUE(Start({"--frames", "30"}));
  EXPECT_EQ(SceneName(), "Intro");
  session->Run();
  EXPECT_TRUE(session->Over());
  EXPECT_FALSE(session->Step());  // no frame past the limit
  EXPECT_EQ(session->frames(), 30);
  EXPECT_EQ(session->Finish(false), 0);
  EXPECT_EQ(session->report(), R"({"scene":"Intro","frames":30,"seconds":0.500,"errors":0})");
  // The profile went where it was told.
  EXPECT_TRUE(std::filesystem::exists(dir + "/profile.db"));
}

TEST_F(Session, BadOptionsDoNotStart) {
  EXPECT_FALSE(Start({"--scene", "Nowhere"}));
  EXPECT_EQ(session->exitCode(), 2);
}

}  // namespace
}  // namespace ds
