/*
 * Runs the deadstock program through a shell and checks what a caller sees: the exit code, the
 * JSON line that ends a headless run, and the answers to bad options, help and version. The runs
 * that play get a temporary data folder of their own.
 */
#include <gtest/gtest.h>

#include "support/Proc.h"
#include "support/TempFolder.h"
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

using ds::test::Shell;

// Drops trailing newlines first, so "a\nb\n\n" gives "b"; text without a line break comes back
// whole, and empty text stays empty.
std::string LastLine(const std::string& s) {
  std::string t = s;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  const size_t nl = t.rfind('\n');
  return nl == std::string::npos ? t : t.substr(nl + 1);
}

const std::string kGame = std::string(DS_BIN_DIR) + "/deadstock";

TEST(Program, HeadlessRunEndsWithItsJsonLine) {
  const ds::test::TempFolder dir("ds_e2e_profile");
  ds::test::ProcResult r = Shell(kGame + " --headless --seconds 3 --data-dir " + dir.string() + " 2>/dev/null");
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string line = LastLine(r.out);
  EXPECT_EQ(line.front(), '{');
  EXPECT_EQ(line.back(), '}');
  EXPECT_NE(line.find("\"scene\":"), std::string::npos) << line;
  // 3 seconds at 60 frames each make 180.
  EXPECT_NE(line.find("\"frames\":180"), std::string::npos) << line;
}

// Given no length, a headless direct play reports and exits once its level has ended.
TEST(Program, AHeadlessDirectPlayEndsWithItsLevel) {
  const ds::test::TempFolder dir("ds_e2e_direct");
  // A run that does not end is stopped after 120 seconds, and timeout's own exit code then fails
  // the check for 0.
  ds::test::ProcResult r = Shell("timeout 120 " + kGame + " --headless --game stage:1:1 --autoplay --data-dir " +
                                 dir.string() + " 2>/dev/null");
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string line = LastLine(r.out);
  EXPECT_NE(line.find("\"result\":\"cleared\""), std::string::npos) << line;
  EXPECT_NE(line.find("\"errors\":0"), std::string::npos) << line;
}

TEST(Program, BadOptionsExitWithTwoAndAMessage) {
  for (const char* args : {"--bogus", "--seconds nope", "--scene Shop"}) {
    ds::test::ProcResult r = Shell(kGame + " " + args + " 2>&1");
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_NE(r.out.find("deadstock:"), std::string::npos) << r.out;
  }
}

TEST(Program, HelpAndVersion) {
  EXPECT_EQ(Shell(kGame + " --help").code, 0);
  ds::test::ProcResult v = Shell(kGame + " --version");
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.out.rfind("deadstock ", 0), 0u);
  EXPECT_EQ(Shell(std::string(DS_BIN_DIR) + "/deadstock-tool --help").code, 0);
}

}  // namespace
