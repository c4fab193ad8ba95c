// deadstock-tool's codec and profile commands, run as the real program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "persistence/HanConvCode.h"
#include "persistence/Utility.h"
#include "platform/store/SqlitePrefStore.h"

namespace ds {
namespace {

namespace fs = std::filesystem;

// What one run of the tool left behind; `code` is -1 when the command did not exit normally.
struct Result {
  int code;
  std::string out;
  std::string err;
};

// Makes one shell word of any text. A single quote inside closes the quoting, adds an escaped
// quote and opens it again, so it's becomes 'it'\''s'. Empty text becomes '', which keeps it a
// real argument; the empty encda case depends on that.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Tool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side apart; the folder is still wiped
    // first, since an earlier process may have had the same id.
    dir = fs::temp_directory_path() / ("ds_tool_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
  }
  void TearDown() override { fs::remove_all(dir); }
  // Runs the tool through the shell with both output streams sent to files, which the next run
  // overwrites, so Result carries copies of their text.
  Result Run(const std::vector<std::string>& args) {
    // An empty config home, so the machine's own config.ini cannot change the answers.
    std::string cmd = "XDG_CONFIG_HOME=" + Quote((dir / "config").string()) + " " + DS_BIN_DIR "/deadstock-tool";
    for (auto& a : args) cmd += " " + Quote(a);
    cmd += " >" + Quote((dir / "out").string()) + " 2>" + Quote((dir / "err").string());
    // system() gives a wait status, not an exit code, hence the unpacking below.
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(dir / "out"), Slurp(dir / "err")};
  }
  fs::path dir;
};

TEST_F(Tool, CodecCommands) {
  const std::string tables = (dir / "tables.ini").string();
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // tool reads it. The expected outputs read the list from 9 downwards: the first entry 3abc is 9,
  // the third 2gh is 7 and the last 2yz is 0.
  std::ofstream(tables) << "[codec]\ndigit_codes = 3abc,3def,2gh,3ijk,2lm,2no,3pqr,3stu,3vwx,2yz\n";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out;
  };
  // Exit code 1 is a value, key or config that cannot be used, 2 a wrong command line. The "--"
  // ends the options, so "--not-base64" arrives as a value. Characters that are no digit or code
  // are dropped ("9,07" encodes as 907), while a code cut short fails after printing what was
  // decoded before it.
  const Case cases[] = {
      {{"encda", "--", "abcdefghijklmnopq"}, 0, "jhcYC7u0+Oy6BECpi7he1u8xNuwic7WsKkFBbowB7Mg=\n"},
      {{"decda", "--", "jhcYC7u0+Oy6BECpi7he1u8xNuwic7WsKkFBbowB7Mg="}, 0, "abcdefghijklmnopq\n"},
      {{"encda", "--", ""}, 0, "\n"},
      {{"encda", "--key-text", "another-password", "--iv-text=0123456789abcdef", "--", "3:1:20:8:1500:Acme Storage:2:0"},
       0, "biG8tSAKvKpwKC2RdDMoNlHWXenB8weuMMn48OT7EO0=\n"},
      {{"decda", "--", "--not-base64"}, 1, ""},
      {{"decda", "--", "Zm9vYmFy"}, 1, ""},  // 6 bytes: not whole blocks
      {{"encda", "--key-text", "short", "--", "x"}, 1, ""},
      {{"hanconv-en", "--config", tables, "--", "9,07"}, 0, "3abc2yz2gh\n"},
      {{"hanconv-de", "--config", tables, "--", "3abc!2yz"}, 0, "90\n"},
      {{"hanconv-de", "--config", tables, "--", "3abc2y"}, 1, "9\n"},
      {{"encda"}, 2, ""},
      {{"encda", "--bogus", "x", "--", "y"}, 2, ""},
      {{"decda", "--config", (dir / "missing.ini").string(), "--", "x"}, 1, ""},
  };
  for (const Case& c : cases) {
    std::string line;
    for (auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    const Result r = Run(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(r.out, c.out);
    // A failure must also say something on stderr, whatever it printed on stdout.
    if (c.code != 0) {
      EXPECT_FALSE(r.err.empty());
    }
  }
  // The secrets never appear in messages.
  EXPECT_EQ(Run({"encda", "--key-text", "Kq7pZ1x", "--", "x"}).err.find("Kq7pZ1x"), std::string::npos);
}

TEST_F(Tool, ProfileListsStoredValues) {
  {
    auto s = SqlitePrefStore::Open((dir / "profile.db").string());
    ASSERT_TRUE(s);
    // The listing shows only the length of an encrypted value: one character fills one 16-byte
    // block, which is 24 characters of base64.
    s->SetString("first", Utility::EncDa("1"));
    s->SetInt("chance", 7);
    s->SetInt("stageOpen1", 3);
    s->SetString("goldBox", HanConvCode::Encode(CodecSettings::Defaults().digits, "1,234"));
    s->SetFloat("sfx volume", 0.75f);
  }
  const Result r = Run({"profile", "--data-dir", dir.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  // Rows follow the readable name in the first column, not the order of storing: "chance" was
  // stored second but is listed third, as keyCount.
  EXPECT_EQ(r.out,
            "firstRunDone\tfirst\tenc\t[24 chars]\n"
            "goldBalance\tgoldBox\tcode\t1234\n"
            "keyCount\tchance\tint\t7\n"
            "sfxVolume\tsfx volume\tfloat\t0.75\n"
            "stageProgress[1]\tstageOpen1\tint\t3\n");

  const Result missing = Run({"profile", "--data-dir", (dir / "nothing").string()});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("no profile"), std::string::npos);
  // Looking at a profile that does not exist must not create its folder.
  EXPECT_FALSE(fs::exists(dir / "nothing"));

  fs::create_directories(dir / "bad");
  std::ofstream(dir / "bad" / "profile.db") << "garbage garbage garbage";
  const Result bad = Run({"profile", "--data-dir", (dir / "bad").string()});
  EXPECT_EQ(bad.code, 1);
  EXPECT_TRUE(fs::exists(dir / "bad" / "profile.db"));  // a dump never moves a profile aside
}

}  // namespace
}  // namespace ds
