#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/Setup.h"
#include "persistence/CodecSettings.h"
#include "persistence/Utility.h"
#include "platform/core/Core.h"
#include "platform/device/Config.h"
#include "platform/device/Paths.h"
#include "platform/store/SqlitePrefStore.h"

namespace ds {
namespace {

namespace fs = std::filesystem;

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
  EXPECT_EQ(c.GetOr("", "top", ""), "level");
  EXPECT_EQ(c.GetOr("codec", "iv_text", ""), "  padded  ");
  EXPECT_EQ(c.GetOr("net", "url", ""), "second");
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
    dir = fs::temp_directory_path() / ("ds_setup_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Paths::SetDataDir((dir / "data").string());
    Log::SetCapture(&lines);
  }
  void TearDown() override {
    RunTeardown();
    Log::SetCapture(nullptr);
    Paths::SetDataDir("");
    SetCodecSettings(CodecSettings::Defaults());
    ResetProcessState();
    fs::remove_all(dir);
  }
  void RunTeardown() {
    for (auto it = ctx.teardown.rbegin(); it != ctx.teardown.rend(); ++it) (*it)();
    ctx.teardown.clear();
  }
  std::string WriteConfig(const std::string& text) {
    const auto p = (dir / "config.ini").string();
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
  EXPECT_EQ(CipherKeys::vKey, CodecSettings::Defaults().ivText);
  EXPECT_TRUE(Logged("config.ini:3:"));
  EXPECT_FALSE(Logged("configured-password"));

  ASSERT_NE(Services::Get<PrefStore>(), nullptr);
  EXPECT_EQ(&Prefs(), Services::Get<PrefStore>());
  Prefs().SetString("first", Utility::EncDa("1"));
  RunTeardown();
  EXPECT_EQ(Services::Get<PrefStore>(), nullptr);
  const auto wal = dir / "data" / "profile.db-wal";
  EXPECT_TRUE(!fs::exists(wal) || fs::file_size(wal) == 0u);  // flushed and closed at exit

  auto reopened = SqlitePrefStore::Open((dir / "data" / "profile.db").string());
  ASSERT_TRUE(reopened);
  EXPECT_EQ(Utility::DecDa(reopened->GetString("first")), "1");
}

TEST_F(Setup, AMissingNamedConfigStopsTheRunButAMissingDefaultDoesNot) {
  ctx.options.config = (dir / "nope.ini").string();
  EXPECT_FALSE(SetupStore(ctx));
  EXPECT_EQ(ctx.exitCode, 2);

  ctx = AppContext();
  setenv("XDG_CONFIG_HOME", (dir / "noconfig").c_str(), 1);
  EXPECT_TRUE(SetupStore(ctx));
  unsetenv("XDG_CONFIG_HOME");
}

TEST_F(Setup, AnUnusableDataDirFallsBackToMemory) {
  std::ofstream((dir / "file").string()) << "x";
  Paths::SetDataDir((dir / "file" / "sub").string());
  ASSERT_TRUE(SetupStore(ctx));
  ASSERT_NE(Services::Get<PrefStore>(), nullptr);
  EXPECT_NE(dynamic_cast<MemoryPrefStore*>(Services::Get<PrefStore>()), nullptr);
  EXPECT_TRUE(Logged("will not be kept"));
}

}  // namespace
}  // namespace ds
