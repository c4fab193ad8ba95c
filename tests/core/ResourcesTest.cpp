#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Resources.h"

namespace ds {
namespace {
namespace fs = std::filesystem;

TEST(Resources, ReadsBelowTheRootAndRefusesToClimbOut) {
  const fs::path outer = fs::path(testing::TempDir()) / ("ds_res_" + std::to_string(::getpid()));
  const fs::path root = outer / "root";
  fs::create_directories(root / "Stage1");
  std::ofstream(root / "Stage1" / "1.txt") << "a,b,c";
  std::ofstream(outer / "secret.txt") << "no";
  const std::string old = Resources::Root();
  Resources::SetRoot(root.string());
  EXPECT_EQ(Resources::ReadText("Stage1/1").value_or(""), "a,b,c");
  EXPECT_FALSE(Resources::ReadText("Stage1/2"));
  EXPECT_FALSE(Resources::ReadText("../secret"));
  EXPECT_FALSE(Resources::ReadText("/etc/passwd"));
  Resources::SetRoot(old);
  fs::remove_all(outer);
}

// Beside the program first, then the install prefix; the build tree links the source's files
// where an installed tree has them, so a build-tree program finds them the same way.
TEST(Resources, TheDefaultRootIsFoundBesideTheProgram) {
  const std::vector<std::string> roots = Resources::DefaultRoots();
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_TRUE(fs::is_regular_file(fs::path(roots[0]) / "Stage4" / "14.txt")) << roots[0];
  EXPECT_EQ(Resources::Root(), roots[0]);
  EXPECT_TRUE(fs::path(roots[1]).is_absolute()) << roots[1];
  EXPECT_EQ(fs::path(roots[1]).filename(), "deadstock");
}

}  // namespace
}  // namespace ds
