// The real game binary against a damaged profile, damaged level files and being killed.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "support/Proc.h"
#include "support/TempFolder.h"
#include "persistence/StoredKeys.h"
#include "persistence/Utility.h"
#include "services/GameServices.h"
#include "platform/store/SqlitePrefStore.h"

namespace ds {
namespace {

namespace fs = std::filesystem;
using test::GameBinary;
using test::Quote;
using test::Shell;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> SetAside(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("profile.db.bad-", 0) == 0 &&
        e.path().extension() != ".db-wal" && e.path().string().find("-wal") == std::string::npos &&
        e.path().string().find("-shm") == std::string::npos)
      out.push_back(e.path());
  return out;
}

TEST(ProgramFaults, ACorruptProfileIsKeptAsideAndTheGameStartsFresh) {
  const test::TempFolder dir("faults_corrupt_profile");
  const std::string garbage = "this was a profile once\x01\x02 and then the disk said no";
  std::ofstream(dir / "profile.db", std::ios::binary) << garbage;

  const auto r = Shell(GameBinary() + " --headless --seconds 1 --data-dir " + Quote(dir.string()) + " 2>&1");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("could not be used"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("a fresh profile was started"), std::string::npos) << r.out;

  const auto aside = SetAside(dir);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadFile(aside[0]), garbage);  // the old bytes, untouched
  SqlitePrefStore::OpenReport report;
  auto store = SqlitePrefStore::Open((dir / "profile.db").string(), &report);
  ASSERT_TRUE(store) << report.error;
  EXPECT_TRUE(report.movedTo.empty());

  // The next start finds the fresh profile good: no second copy, no message.
  const auto again = Shell(GameBinary() + " --headless --seconds 1 --data-dir " + Quote(dir.string()) + " 2>&1");
  EXPECT_EQ(again.code, 0);
  EXPECT_EQ(again.out.find("could not be used"), std::string::npos) << again.out;
  EXPECT_EQ(SetAside(dir).size(), 1u);
}

// A copy of the game's resources with one level file damaged or gone.
struct DamagedResources {
  test::TempFolder folder;
  fs::path root;
  explicit DamagedResources(const std::string& name) : folder(name) {
    root = folder / "resources";
    fs::copy(fs::path(DS_SOURCE_RESOURCES), root, fs::copy_options::recursive);
  }
};

TEST(ProgramFaults, ABrokenOrMissingLevelFileIsNamedAndTheGameRunsOn) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> damage;
  };
  const Case cases[] = {
      {"missing", [](const fs::path& f) { fs::remove(f); }},
      {"too few fields", [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "1-1,8,9"; }},
      {"not a number", [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "1-1,eight,9,7,wave,107"; }},
      {"binary junk", [](const fs::path& f) { std::ofstream(f, std::ios::trunc | std::ios::binary) << std::string("\0\xff\xfe,,:", 7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DamagedResources res("faults_level_file");
    c.damage(res.root / "Stage1" / "1.txt");
    const test::TempFolder data("faults_level_file_data");
    for (const char* scene : {"Game", "Menu", "Intro"}) {
      SCOPED_TRACE(scene);
      const auto r = Shell(GameBinary() + " --headless --seconds 2 --scene " + scene + " --resources " +
                           Quote(res.root.string()) + " --data-dir " + Quote(data.string()) + " 2>&1");
      EXPECT_EQ(r.code, 0) << r.out;
      EXPECT_NE(r.out.find("\"frames\":120"), std::string::npos) << r.out;  // it ran the whole time
      if (std::string(scene) == "Game") {
        EXPECT_NE(r.out.find("Stage1/1"), std::string::npos) << r.out;
      }
    }
  }
}

// Kept only until handled, then removed on purpose: the level's handover once the menu takes
// it in, a services report once it is sent.
bool RemovedOnceHandled(const std::string& key) {
  return key == keys::kLevelHandover || key == GameServices::kPendingAchievementsKey ||
         key.rfind(GameServices::kPendingScorePrefix, 0) == 0;
}

// Killed at random moments of play, again and again: every start finds the profile clean and
// every value written before the kill.
TEST(ProgramFaults, KilledDuringPlayAgainAndAgainTheProfileStaysWhole) {
  const test::TempFolder dir("faults_sigkill");
  const std::string db = (dir / "profile.db").string();
  const std::string firstRun = Utility::EncDa("1");
  {
    auto store = SqlitePrefStore::Open(db);
    ASSERT_TRUE(store);
    store->SetString(keys::kFirstRunDone, firstRun);
    store->SetInt("kill test int", 41);
    store->SetFloat("kill test float", 2.5f);
    store->SetString("kill test text", "still here");
  }
  std::mt19937 rng(20261222);
  std::uniform_int_distribution<int> ms(150, 1800);
  std::map<std::string, SqlitePrefStore::Value> before;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Mostly in a level; now and then in the menu, which writes the wallet and the rewards.
    const char* scene = round % 3 == 2 ? "Menu" : "Game";
    const pid_t pid = test::Spawn({GameBinary(), "--headless", "--scene", scene, "--seconds", "600", "--data-dir",
                                   dir.string(), "--seed", std::to_string(round)});
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms(rng)));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    SqlitePrefStore::OpenReport report;
    auto store = SqlitePrefStore::Open(db, &report);
    ASSERT_TRUE(store) << report.error;
    EXPECT_TRUE(report.movedTo.empty()) << report.reason;
    EXPECT_EQ(store->GetString(keys::kFirstRunDone), firstRun);
    EXPECT_EQ(store->GetInt("kill test int"), 41);
    EXPECT_EQ(store->GetFloat("kill test float"), 2.5f);
    EXPECT_EQ(store->GetString("kill test text"), "still here");
    // What an earlier run committed is still there (the game may have changed it since, never
    // dropped it, but for what it removes once handled: a menu round sends the report a killed
    // one left kept).
    for (const auto& [key, value] : before) {
      if (RemovedOnceHandled(key)) continue;
      EXPECT_TRUE(store->HasKey(key)) << key;
    }
    before = store->Entries();
  }
  EXPECT_TRUE(SetAside(dir).empty());
}

}  // namespace
}  // namespace ds
