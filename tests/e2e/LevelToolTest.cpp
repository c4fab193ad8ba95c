/*
 * Runs the deadstock-tool binary through a shell and checks its exit codes and printed text, for
 * the map command on fixed seeds and the levels command on whole and damaged resources. The tests
 * see only what Tool returns, the exit code and the merged output.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

struct ToolRun {
  // Stays -1 when the pipe cannot be opened; Tool also returns -1 for a process that did not exit
  // normally.
  int code = -1;
  std::string out;
};

ToolRun Tool(const std::string& args) {
  ToolRun r;
  FILE* p = popen((std::string(DS_BIN_DIR) + "/deadstock-tool " + args + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  // The output has been read to its end first, so the child cannot block on a full pipe while
  // pclose waits for it.
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(LevelTool, MapPrintsTheGeneratedLayout) {
  ToolRun r = Tool("map --size 11x9 --seed 3 --obstacle-percent 0.2 --min-height 1 --max-height 3");
  ASSERT_EQ(r.code, 0) << r.out;
  // rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(r.out.rfind("size 11x9 seed 3 shuffle-seed 3\nrow 8: ..#........\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("obstacle 3 2 1.587\nobstacle 7 6 2.395\n"), std::string::npos);
  EXPECT_NE(r.out.find("obstacles 18 tried 19\nopen-order 3,3 7,4 9,5 2,5 6,4 0,4 3,4 10,5 4,5 5,0 6,1 9,0\n"),
            std::string::npos);
  // Another shuffle seed moves the obstacles.
  ToolRun moved = Tool("map --size 11x9 --seed 3 --obstacle-percent 0.2 --min-height 1 --max-height 3 --shuffle-seed 4");
  EXPECT_EQ(moved.out.rfind("size 11x9 seed 3 shuffle-seed 4\n", 0), 0u);
  EXPECT_NE(moved.out, r.out);

  ToolRun stage = Tool("map --stage 2 --level 7 --prestige 1");
  ASSERT_EQ(stage.code, 0) << stage.out;
  EXPECT_NE(stage.out.find("row 0: "), std::string::npos);
  for (const char* bad : {"map --size 11 --seed 3", "map --seed 3", "map --size 11x9 --seed x", "map --bogus 1",
                          "map --stage 2"}) {
    EXPECT_EQ(Tool(bad).code, 2) << bad;
  }
  EXPECT_NE(Tool("map --stage 9 --level 1").code, 0);
}

TEST(LevelTool, LevelsValidatesAllFilesAndNamesABrokenOne) {
  ToolRun ok = Tool("levels");
  EXPECT_EQ(ok.code, 0) << ok.out;
  EXPECT_NE(ok.out.find("56 level files ok"), std::string::npos);

  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / "ds_levels";
  // Leftovers of an earlier run would make the copy fail, as it does not ask to overwrite.
  fs::remove_all(dir);
  fs::copy(DS_SOURCE_RESOURCES, dir, fs::copy_options::recursive);
  std::ofstream(dir / "Stage3" / "9.txt") << "3-9,many,12,9,wave,300\n";
  // One file with a bad field and one missing make up the 2 broken; the missing one still counts
  // among the 56.
  fs::remove(dir / "Stage4" / "2.txt");
  ToolRun broken = Tool("levels --resources " + dir.string());
  EXPECT_EQ(broken.code, 1);
  EXPECT_NE(broken.out.find("Stage3/9"), std::string::npos) << broken.out;
  EXPECT_NE(broken.out.find("Stage4/2 is missing"), std::string::npos) << broken.out;
  EXPECT_NE(broken.out.find("2 of 56 level files broken"), std::string::npos) << broken.out;
  fs::remove_all(dir);
}

}  // namespace
