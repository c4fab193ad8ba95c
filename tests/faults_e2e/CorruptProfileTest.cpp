// The real game started on a profile with progress that was damaged in one way or another. The
// progress is never written over: a profile that can be read is repaired only where something is
// missing (a copy kept aside, a message on stderr), one the settings cannot read is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "persistence/CodecSettings.h"
#include "persistence/HanConvCode.h"
#include "persistence/StoredKeys.h"
#include "persistence/Utility.h"
#include "platform/store/SqlitePrefStore.h"
#include "support/Proc.h"

namespace ds {
namespace {

namespace fs = std::filesystem;
using test::GameBinary;
using test::Quote;
using test::Shell;

// Encodes a digit string with the digit table of this process's current codec settings. The game
// run has to use the same table to read these values back, which is what the cases with a config
// of their own upset.
std::string Code(const std::string& digits) { return HanConvCode::Encode(CurrentCodecSettings().digits, digits); }
std::string Decoded(SqlitePrefStore& s, const char* key) {
  return HanConvCode::Decode(CurrentCodecSettings().digits, s.GetString(key));
}

// Five thousand coins, level 7, stage 1 done and stage 2 at level 10, a bought gun.
void WriteProgress(SqlitePrefStore& s) {
  // The marker is stored as the encrypted text of "1", not as a plain flag, so a case can damage
  // it without removing the key.
  s.SetString(keys::kFirstRunDone, Utility::EncDa("1"));
  s.SetString(keys::kCoinBalance, Code("5000"));
  s.SetString(keys::kGoldBalance, Code("42"));
  s.SetInt(keys::kPlayerLevel, 7);
  s.SetInt(keys::kLevelExp, 310);
  s.SetInt(keys::kNextLevelExp, 95);
  s.SetInt("stageOpen1", 15);
  s.SetInt("stageOpen2", 10);
  s.SetInt(keys::kKillTotal, 1234);
  s.SetInt(keys::kScoreTotal, 99999);
  s.SetInt(keys::kPetEnergy, 1800);
  s.SetInt(keys::kVibrationOn, 0);
  s.SetInt(keys::kShakeOn, 1);
  s.SetInt(keys::kAllStagesNoticeShown, 0);
  s.SetString(keys::kWeaponLevels, Utility::EncDa("2,1,0,0"));
  // Four records under the prefix plus 0 to 3, all holding the same encrypted text.
  for (int i = 0; i < 4; ++i)
    s.SetString(keys::kRequestRecordPrefix + std::to_string(i), Utility::EncDa("Cargo Co:1:2:12x10:40:8:0:300"));
}

// Binary mode keeps the bytes exact, since the refused cases compare the whole database file
// before and after the run.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The dot that ends the searched prefix leaves out profile.db itself and its own "profile.db-wal".
// A copy's -wal and -shm files are skipped as well, so one copy with its side files still counts
// as 1.
int CopiesBeside(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("profile.db.", 0) == 0 && e.path().extension() != ".db-wal" &&
        e.path().string().find("-wal") == std::string::npos && e.path().string().find("-shm") == std::string::npos)
      ++n;
  return n;
}

TEST(CorruptProfile, ProgressIsNeverWrittenOver) {
  // Kept means exit code 0 and no copy, Repaired exit code 0 and exactly one copy, Refused exit
  // code 2, no copy and a database file with unchanged bytes.
  enum Expect { Kept, Repaired, Refused };
  struct Case {
    const char* name;
    std::function<void(SqlitePrefStore&)> damage;
    std::string config;  // written to a config file when not empty
    Expect expect;
    const char* says;    // on stderr
    const char* gold = "42";
    int nextExp = 95;
  };
  const Case cases[] = {
      {"nothing wrong", [](SqlitePrefStore&) {}, "", Kept, ""},
      {"the first-run marker with a flipped byte",
       [](SqlitePrefStore& s) {
         // Swapping in Q, or R where a Q already stands, guarantees a real change, and both
         // letters belong to the Base64 alphabet. The marker must be at least six characters long
         // for index 5.
         std::string m = s.GetString(keys::kFirstRunDone);
         m[5] = m[5] == 'Q' ? 'R' : 'Q';
         s.SetString(keys::kFirstRunDone, m);
       },
       "", Repaired, "a copy was kept as"},
      {"the first-run marker gone", [](SqlitePrefStore& s) { s.DeleteKey(keys::kFirstRunDone); }, "", Repaired,
       "a copy was kept as"},
      {"the first-run marker not Base64", [](SqlitePrefStore& s) { s.SetString(keys::kFirstRunDone, "%%%"); }, "",
       Repaired, "a copy was kept as"},
      {"the first-run marker from other settings",
       [](SqlitePrefStore& s) {
         // The plain text is the same "1", but encrypted with a different password, so the marker
         // is well formed and still not one the current settings produced.
         std::string m, e;
         Utility::TryEncDa("1", "some-other-password", "0123456789abcdef", m, e);
         s.SetString(keys::kFirstRunDone, m);
       },
       "", Repaired, "a copy was kept as"},
      {"a marker cut and the gold and threshold never written (an older version's torn start)",
       [](SqlitePrefStore& s) {
         // Only these two keys go and the marker stays as written, so no copy is expected. The run
         // has to fill in gold 10 and threshold 20 in place of the 42 and 95 written before.
         s.DeleteKey(keys::kGoldBalance);
         s.DeleteKey(keys::kNextLevelExp);
       },
       "", Kept, "'nextLevelExp' was missing", "10", 20},
      {"a config with another password", [](SqlitePrefStore&) {},
       "[codec]\npassword_text = changed-by-the-player\n", Refused, "cannot read the profile"},
      {"a config with other digit codes", [](SqlitePrefStore&) {},
       "[codec]\ndigit_codes = 3abc,3def,2gh,3ijk,2lm,2no,3pqr,3stu,3vwx,2yz\n", Refused, "cannot read the profile"},
      {"nonsense numbers",
       [](SqlitePrefStore& s) {
         // Two values lie below zero and one far above 7, so both ends of the ranges are tried.
         // The bounds checked after the run are what these must be brought back into.
         s.SetInt(keys::kKeyCount, -2147483642);
         s.SetInt(keys::kPrestigeLevel, 2000000000);
         s.SetInt(keys::kKillTotal, -1);
       },
       "", Kept, "outside 0..7"},
      {"a damaged hand-over", [](SqlitePrefStore& s) { s.SetString(keys::kLevelHandover, "not a record"); }, "", Kept,
       "the record of the last level's result cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The process id keeps test processes running side by side apart. Emptying the folder first
    // matters because a copy left by an earlier case would spoil the count.
    const fs::path dir = fs::path(testing::TempDir()) / ("corrupt_profile_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string db = (dir / "profile.db").string();
    {
      // The inner scope destroys this store before the file's bytes are read and the game opens
      // the same database.
      auto s = SqlitePrefStore::Open(db);
      ASSERT_TRUE(s);
      WriteProgress(*s);
      c.damage(*s);
    }
    std::string args = " --headless --scene Menu --seconds 1 --data-dir " + Quote(dir.string());
    if (!c.config.empty()) {
      // The profile was written with this process's settings, and only the game gets the config,
      // so the two disagree on the codec.
      std::ofstream(dir / "config.ini") << c.config;
      args += " --config " + Quote((dir / "config.ini").string());
    }
    // Taken after the damage and before the run, so any difference later comes from the game.
    const std::string before = ReadFile(db);
    // Shell captures stdout alone, so stderr is redirected into it for the message check.
    const auto r = Shell(GameBinary() + args + " 2>&1");
    EXPECT_EQ(r.code, c.expect == Refused ? 2 : 0) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_EQ(CopiesBeside(dir), c.expect == Repaired ? 1 : 0) << r.out;
    if (c.expect == Refused) {
      EXPECT_EQ(ReadFile(db), before) << "a refused run must not touch the profile";
    } else {
      std::string error;
      // Opened read-only so that looking at the result does not itself change the profile.
      auto s = SqlitePrefStore::OpenReadOnly(db, error);
      ASSERT_TRUE(s) << error;
      // Holds for the repaired cases too: whatever was done to the marker, the run must leave one
      // that decrypts to "1", with the progress beside it as it was.
      EXPECT_EQ(Utility::DecDa(s->GetString(keys::kFirstRunDone)), "1");
      EXPECT_EQ(Decoded(*s, keys::kCoinBalance), "5000");
      EXPECT_EQ(s->GetInt(keys::kPlayerLevel), 7);
      EXPECT_EQ(s->GetInt("stageOpen1"), 15);
      EXPECT_EQ(s->GetInt("stageOpen2"), 10);
      EXPECT_EQ(s->GetInt(keys::kScoreTotal), 99999);
      EXPECT_EQ(s->GetInt(keys::kPetEnergy), 1800);
      EXPECT_EQ(s->GetInt(keys::kVibrationOn), 0);
      EXPECT_EQ(Utility::DecDa(s->GetString(keys::kWeaponLevels)), "2,1,0,0");
      // What was missing gets its starting value; what was out of range is held inside it.
      EXPECT_EQ(Decoded(*s, keys::kGoldBalance), c.gold);
      EXPECT_EQ(s->GetInt(keys::kNextLevelExp), c.nextExp);
      EXPECT_GE(s->GetInt(keys::kKeyCount), 0);
      EXPECT_LE(s->GetInt(keys::kPrestigeLevel), 7);
      EXPECT_GE(s->GetInt(keys::kKillTotal), 0);
    }
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace ds
