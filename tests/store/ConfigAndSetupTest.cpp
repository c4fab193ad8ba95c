/*
 * Exercises config parsing and the set-up step that opens the profile store. Most cases plant a
 * config or a profile database in a temporary directory, run SetupStore on a context, and then
 * look at the published PrefStore, the exit code, the captured log and the global game state.
 * Profiles are planted through a separate SqlitePrefStore that is closed before SetupStore opens
 * the same file. Codec settings, data directory and services belong to the whole process, so the
 * fixture puts them back after each case, and a case that sets up twice tears down the first store
 * itself.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include <filesystem>
#include <fstream>

#include "app/Setup.h"
#include "persistence/HanConvCode.h"
#include "persistence/LevelHandover.h"
#include "persistence/CodecSettings.h"
#include "persistence/Utility.h"
#include "platform/core/Core.h"
#include "platform/device/Config.h"
#include "platform/device/Paths.h"
#include "platform/store/SqlitePrefStore.h"
#include "state/LevelState.h"
#include "state/MenuState.h"

namespace ds {
namespace {

namespace fs = std::filesystem;

// The trailing numbers are the positions expected in the problem list. The byte order mark,
// comments, a value containing a second equals sign and an empty value are all accepted without a
// report.
TEST(Config, ReadsSectionsAndReportsBadLinesByNumber) {
  std::vector<Config::Problem> problems;
  const Config c = Config::Parse(
      "\xEF\xBB\xBF# the player's settings\n"  // 1
      "top = level\n"                          // 2
      "[codec]\n"                              // 3
      "  iv_text =  \"  padded  \" \r\n"       // 4
      "no equals sign here\n"                  // 5
      "[broken\n"                              // 6
      "= value without key\n"                  // 7
      "; another comment\n"                    // 8
      "[ net ]\n"                              // 9
      "url=http://x/?a=b\n"                    // 10
      "url = second\n"                         // 11
      "empty =\n",                             // 12
      &problems);
  // A key before the first section header belongs to the section with the empty name.
  EXPECT_EQ(c.GetOr("", "top", ""), "level");
  // Quotes protect the inner blanks, while the blanks and the carriage return outside them are
  // dropped.
  EXPECT_EQ(c.GetOr("codec", "iv_text", ""), "  padded  ");
  // A repeated key is accepted and reported: the later value wins, and the line of the repeat, 11,
  // stands in the list below.
  EXPECT_EQ(c.GetOr("net", "url", ""), "second");
  // An empty value counts as present, which Get tells apart from a missing key.
  EXPECT_EQ(c.Get("net", "empty"), std::optional<std::string>(""));
  EXPECT_FALSE(c.Has("codec", "top"));
  std::vector<int> at;
  for (auto& p : problems) at.push_back(p.line);
  EXPECT_EQ(at, (std::vector<int>{5, 6, 7, 11}));
}

// SetupStore against a temporary data and config directory.
class Setup : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    // The process id keeps test processes running at the same time out of each other's directory.
    dir = fs::temp_directory_path() / ("ds_setup_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Paths::SetDataDir((dir / "data").string());
    Log::SetCapture(&lines);
  }
  void TearDown() override {
    // Runs before the directory is removed, so that the store is closed while its files still
    // exist.
    RunTeardown();
    Log::SetCapture(nullptr);
    Paths::SetDataDir("");
    SetCodecSettings(CodecSettings::Defaults());
    ResetProcessState();
    fs::remove_all(dir);
  }
  // Undoes the set-up steps last first. Clearing the list lets a test call this itself and
  // TearDown call it again without running a step twice.
  void RunTeardown() {
    for (auto it = ctx.teardown.rbegin(); it != ctx.teardown.rend(); ++it) (*it)();
    ctx.teardown.clear();
  }
  std::string WriteConfig(const std::string& text) {
    const auto p = (dir / "config.ini").string();
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the path is handed on.
    std::ofstream(p) << text;
    return p;
  }
  bool Logged(const std::string& part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  fs::path dir;
  AppContext ctx;
  std::vector<std::string> lines;
};

TEST_F(Setup, OpensTheProfileInTheDataDirAndAppliesTheConfig) {
  ctx.options.config = WriteConfig("[codec]\npassword_text = configured-password\nbad line\n");
  ASSERT_TRUE(SetupStore(ctx));
  EXPECT_EQ(CipherKeys::pKey, "configured-password");
  // The config sets only the password, so the initialisation vector keeps its default.
  EXPECT_EQ(CipherKeys::vKey, CodecSettings::Defaults().ivText);
  EXPECT_TRUE(Logged("config.ini:3:"));
  // The log may name the file and the bad line, but must not repeat a configured secret.
  EXPECT_FALSE(Logged("configured-password"));

  ASSERT_NE(Services::Get<PrefStore>(), nullptr);
  EXPECT_EQ(&Prefs(), Services::Get<PrefStore>());
  Prefs().SetString("first", Utility::EncDa("1"));
  RunTeardown();
  EXPECT_EQ(Services::Get<PrefStore>(), nullptr);
  const auto wal = dir / "data" / "profile.db-wal";
  EXPECT_TRUE(!fs::exists(wal) || fs::file_size(wal) == 0u);  // flushed and closed at exit

  // A fresh store on the same file shows that the value came from disk and not from the memory of
  // the first store.
  auto reopened = SqlitePrefStore::Open((dir / "data" / "profile.db").string());
  ASSERT_TRUE(reopened);
  EXPECT_EQ(Utility::DecDa(reopened->GetString("first")), "1");
}

TEST_F(Setup, AMissingNamedConfigStopsTheRunButAMissingDefaultDoesNot) {
  ctx.options.config = (dir / "nope.ini").string();
  EXPECT_FALSE(SetupStore(ctx));
  EXPECT_EQ(ctx.exitCode, 2);

  // A new context drops both the named config and the exit code of the refused run.
  ctx = AppContext();
  // Points the default config lookup at a directory that does not exist, so a config of the person
  // running the test cannot be picked up.
  setenv("XDG_CONFIG_HOME", (dir / "noconfig").c_str(), 1);
  EXPECT_TRUE(SetupStore(ctx));
  unsetenv("XDG_CONFIG_HOME");
}

TEST_F(Setup, AnUnusableDataDirFallsBackToMemory) {
  // A regular file as parent makes the data directory impossible to create, whatever rights the
  // test runs with.
  std::ofstream((dir / "file").string()) << "x";
  Paths::SetDataDir((dir / "file" / "sub").string());
  ASSERT_TRUE(SetupStore(ctx));
  ASSERT_NE(Services::Get<PrefStore>(), nullptr);
  EXPECT_NE(dynamic_cast<MemoryPrefStore*>(Services::Get<PrefStore>()), nullptr);
  EXPECT_TRUE(Logged("will not be kept"));
}

// Whatever sits at the config path, the read ends at once: only a regular file of at most 1 MiB
// is read, and that is checked on the opened file before a byte is taken.
TEST_F(Setup, AConfigThatIsNoSmallFileIsRefusedAtOnce) {
  // Nothing opens this pipe for writing, so an ordinary blocking open for reading would wait
  // forever.
  const fs::path fifo = dir / "fifo.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path big = dir / "big.ini";
  // The header takes 8 bytes and the last newline 1, so the file is 9 bytes over the limit.
  std::ofstream(big) << "[codec]\n" << std::string(kMaxConfigBytes, '#') << "\n";
  struct Case {
    std::string path;
    const char* says;
  } cases[] = {
      {"/dev/zero", "a device"},  {"/dev/urandom", "a device"}, {fifo.string(), "a pipe"},
      {dir.string(), "a directory"}, {big.string(), "more than the 1048576 allowed"},
      {(dir / "missing.ini").string(), "No such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Config cfg;
    std::vector<Config::Problem> problems;
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Config::Load(c.path, cfg, problems, error));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // The same path goes through the whole set-up step; the new context makes sure that exit code
    // 2 comes from this case.
    ctx = AppContext();
    ctx.options.config = c.path;
    EXPECT_FALSE(SetupStore(ctx));
    EXPECT_EQ(ctx.exitCode, 2);
  }
  // Just inside the limit: 46 bytes of settings plus the limit less 100 make 54 bytes to spare.
  // The long comment also ends without a newline.
  const fs::path fits = dir / "fits.ini";
  std::ofstream(fits) << "[net]\ndate_endpoint = http://127.0.0.1:1/date\n" << std::string(kMaxConfigBytes - 100, '#');
  Config cfg;
  std::vector<Config::Problem> problems;
  std::string error;
  EXPECT_TRUE(Config::Load(fits.string(), cfg, problems, error)) << error;
  EXPECT_EQ(cfg.GetOr("net", "date_endpoint", ""), "http://127.0.0.1:1/date");
}

// A profile as the game leaves it: encrypted records and digit-coded balances.
void WriteProfile(const std::string& path, const CodecSettings& with) {
  auto s = SqlitePrefStore::Open(path);
  ASSERT_TRUE(s);
  std::string marker, record, error;
  // Password and vector are passed in, so what is written does not depend on the settings in force
  // in the process.
  ASSERT_TRUE(Utility::TryEncDa("1", with.passwordText, with.ivText, marker, error));
  ASSERT_TRUE(Utility::TryEncDa("Cargo Co:1:2:12x10:40:8:0:300", with.passwordText, with.ivText, record, error));
  s->SetString("first", marker);
  for (int i = 0; i < 4; ++i) s->SetString("quest_" + std::to_string(i), record);
  s->SetString("coinBox", HanConvCode::Encode(with.digits, "5000"));
  s->SetString("goldBox", HanConvCode::Encode(with.digits, "40"));
}

// The first case is the control. With other digit codes the encrypted records still decrypt and
// only the two balances are unreadable, so that alone has to be enough for a refusal.
TEST_F(Setup, SettingsThatCannotReadTheProfileAreRefused) {
  const std::string profile = (dir / "data" / "profile.db").string();
  fs::create_directories(dir / "data");
  WriteProfile(profile, CodecSettings::Defaults());
  struct Case {
    const char* name;
    std::string config;
    bool refused;
  } cases[] = {
      {"the settings it was written with", "[codec]\n", false},
      {"another password", "[codec]\npassword_text = another-password-entirely\n", true},
      {"another initialisation vector", "[codec]\niv_text = 0123456789abcdef\n", true},
      {"other digit codes", "[codec]\ndigit_codes = 3abc,3def,2gh,3ijk,2lm,2no,3pqr,3stu,3vwx,2yz\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must come before the context is replaced: the teardown list is part of it, and losing the
    // list would leave the store of the previous case open.
    RunTeardown();
    ctx = AppContext();
    ctx.options.config = WriteConfig(c.config);
    testing::internal::CaptureStderr();
    const bool ok = SetupStore(ctx);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ok, !c.refused);
    if (c.refused) {
      EXPECT_EQ(ctx.exitCode, 2);
      EXPECT_NE(err.find("cannot read the profile"), std::string::npos) << err;
      EXPECT_NE(err.find("config.ini"), std::string::npos) << err;
    }
    // Each config here sets one codec value at most, so a value left from this case must not reach
    // the next.
    SetCodecSettings(CodecSettings::Defaults());
  }
  RunTeardown();
  // One damaged value among readable ones is damage, not other settings: the run goes on.
  {
    auto s = SqlitePrefStore::Open(profile);
    std::string marker = s->GetString("first");
    // Switching between two letters guarantees a changed character whatever stood there before.
    marker[3] = marker[3] == 'A' ? 'B' : 'A';
    s->SetString("first", marker);
  }
  ctx = AppContext();
  EXPECT_TRUE(SetupStore(ctx));
}

// A number outside its range moves to the nearer end: prestige 1000 becomes 7, playerLv 0 becomes
// 1 and stageOpen2 99 becomes 15. The inner block closes the planting store before SetupStore
// opens the file.
TEST_F(Setup, StoredNumbersOutsideTheirRangeAreHeldInsideIt) {
  fs::create_directories(dir / "data");
  {
    auto s = SqlitePrefStore::Open((dir / "data" / "profile.db").string());
    s->SetInt("chance", -2147483642);
    s->SetInt("prestige", 1000);
    s->SetInt("playerLv", 0);
    s->SetInt("nextLevelExp", 0);
    s->SetInt("stageOpen2", 99);
    s->SetInt("killTotal", -5);
    s->SetInt("scoreTotal", 2147483647);  // at the end of its range: kept
    s->SetFloat("music volume", 7.5f);
    s->SetString("playerLv2", "not mine");  // not a catalogue key: left alone
  }
  ASSERT_TRUE(SetupStore(ctx));
  PrefStore& p = Prefs();
  EXPECT_EQ(p.GetInt("chance"), 0);
  EXPECT_EQ(p.GetInt("prestige"), 7);
  EXPECT_EQ(p.GetInt("playerLv"), 1);
  EXPECT_EQ(p.GetInt("nextLevelExp"), 1);
  EXPECT_EQ(p.GetInt("stageOpen2"), 15);
  EXPECT_EQ(p.GetInt("killTotal"), 0);
  EXPECT_EQ(p.GetInt("scoreTotal"), 2147483647);
  EXPECT_FLOAT_EQ(p.GetFloat("music volume"), 1.f);
  EXPECT_EQ(p.GetString("playerLv2"), "not mine");
  EXPECT_TRUE(Logged("keyCount ('chance') holds -2147483642, outside 0..7; it is kept as 0"));
  RunTeardown();
  // Read from the file again, because correcting the value only in memory would pass the checks
  // above.
  auto reopened = SqlitePrefStore::Open((dir / "data" / "profile.db").string());
  EXPECT_EQ(reopened->GetInt("prestige"), 7);  // stored back, once
}

TEST_F(Setup, ALevelResultTheLastRunDidNotCountIsTakenBack) {
  fs::create_directories(dir / "data");
  {
    auto s = SqlitePrefStore::Open((dir / "data" / "profile.db").string());
    LevelHandover h;
    h.rewardCode = "c:1";
    h.coins = 37;
    h.kills = 9;
    h.levelKills = 9;
    h.clearedStage = 2;
    s->SetString("levelHandover", Utility::EncDa(h.Text()));
  }
  ASSERT_TRUE(SetupStore(ctx));
  EXPECT_EQ(MenuState::tempCG, "c:1");
  EXPECT_EQ(MenuState::addzhdls, 37);
  EXPECT_EQ(LevelState::dieNum, 9);
  EXPECT_EQ(MenuState::fpqpf, 9);
  // One field of the record feeds two values: clearedStage 2 sets the cleared flag to 1 and the
  // selected stage to 2.
  EXPECT_EQ(MenuState::stageClear, 1);
  EXPECT_EQ(MenuState::stageSelect, 2);
  // A damaged record is named and not paid.
  RunTeardown();
  // Clears the result taken over above, so an empty tempCG later means the damaged record paid
  // nothing. That record is properly encrypted; its content is at fault, with an amount of
  // 99999999999 that no 32-bit int can hold.
  ResetProcessState();
  { SqlitePrefStore::Open((dir / "data" / "profile.db").string())->SetString("levelHandover", Utility::EncDa("1|c:99999999999|0|0|0|0|0")); }
  ctx = AppContext();
  ASSERT_TRUE(SetupStore(ctx));
  EXPECT_EQ(MenuState::tempCG, "");
  EXPECT_TRUE(Logged("the record of the last level's result cannot be read"));
}

}  // namespace
}  // namespace ds
