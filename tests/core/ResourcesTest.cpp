#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Resources.h"

namespace ds {
namespace {

TEST(Resources, ReadsBelowTheRootAndRefusesToClimbOut) {
  namespace fs = std::filesystem;
  // The file to reach stands beside the root, inside a folder of the test's own.
  const fs::path base = fs::path(testing::TempDir()) / ("ds_res_" + std::to_string(::getpid()));
  const fs::path root = base / "res";
  fs::create_directories(root / "Stage1");
  std::ofstream(root / "Stage1" / "1.txt") << "a,b,c";
  std::ofstream(base / "secret.txt") << "no";
  const std::string old = Resources::Root();
  Resources::SetRoot(root.string());
  EXPECT_EQ(Resources::ReadText("Stage1/1").value_or(""), "a,b,c");
  EXPECT_FALSE(Resources::ReadText("Stage1/2"));
  EXPECT_FALSE(Resources::ReadText("../secret"));
  EXPECT_FALSE(Resources::ReadText("/etc/passwd"));
  Resources::SetRoot(old);
  fs::remove_all(base);
}

}  // namespace
}  // namespace ds
