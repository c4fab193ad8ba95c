#pragma once
// A cleared play of the real game from a fresh profile, and what a player would miss if a fault
// went wrong: shared by the crash-point test and the random-kill soak.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <regex>
#include <string>

#include "persistence/CodecSettings.h"
#include "persistence/HanConvCode.h"
#include "persistence/LevelHandover.h"
#include "persistence/StoredKeys.h"
#include "persistence/Utility.h"
#include "platform/store/SqlitePrefStore.h"
#include "support/Proc.h"

namespace ds::test::probe {

namespace fs = std::filesystem;

inline fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::path(testing::TempDir()) / (name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// What a player would miss if it went wrong.
struct Progress {
  std::string coins, gold;
  int level = 0, nextExp = 0, stage1 = 0, stage2 = 0, kills = 0, score = 0, playTime = 0;
  bool marker = false;
  std::string handover;  // the uncounted part of the last level, "" when nothing but kills toward a level

  bool operator==(const Progress&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const Progress& p) {
  return o << "{coins " << p.coins << ", gold " << p.gold << ", level " << p.level << ", next " << p.nextExp
           << ", stages " << p.stage1 << "/" << p.stage2 << ", kills " << p.kills << ", score " << p.score
           << ", time " << p.playTime << ", marker " << p.marker << ", handover '" << p.handover << "'}";
}

// The starting profile: all of it or none of it.
inline const char* const kStartingKeys[] = {keys::kPlayerLevel, keys::kLevelExp,   keys::kNextLevelExp,
                                     "stageOpen1",       keys::kAllStagesNoticeShown, keys::kPetEnergy,
                                     keys::kVibrationOn, keys::kShakeOn,    keys::kCoinBalance,
                                     keys::kGoldBalance};

struct Snapshot {
  bool opened = false;
  std::string error;
  Progress progress;
  int startingKeys = 0;  // how many of kStartingKeys are stored
};

inline Snapshot Read(const fs::path& dir) {
  Snapshot s;
  std::string error;
  auto store = SqlitePrefStore::OpenReadOnly((dir / "profile.db").string(), s.error);
  if (!store) return s;
  s.opened = true;
  const DigitTables& digits = CurrentCodecSettings().digits;
  Progress& p = s.progress;
  p.coins = HanConvCode::Decode(digits, store->GetString(keys::kCoinBalance));
  p.gold = HanConvCode::Decode(digits, store->GetString(keys::kGoldBalance));
  p.level = store->GetInt(keys::kPlayerLevel);
  p.nextExp = store->GetInt(keys::kNextLevelExp);
  p.stage1 = store->GetInt("stageOpen1");
  p.stage2 = store->GetInt("stageOpen2");
  p.kills = store->GetInt(keys::kKillTotal);
  p.score = store->GetInt(keys::kScoreTotal);
  p.playTime = store->GetInt(keys::kPlayTimeTotal);
  p.marker = Utility::DecDa(store->GetString(keys::kFirstRunDone)) == "1";
  if (auto h = LevelHandover::Parse(Utility::DecDa(store->GetString(keys::kLevelHandover)))) {
    h->levelKills = 0;  // kills toward the next level stay pending until a level is gained
    if (h->Pending()) p.handover = h->Text();
  }
  for (const char* key : kStartingKeys) s.startingKeys += store->HasKey(key) ? 1 : 0;
  return s;
}

struct Run {
  int code = -1;
  std::string out;
  int errors = -1;  // from the run report, -1 without one
};

inline Run Game(const fs::path& dir, const std::string& args, const std::string& fault = "") {
  const std::string env = fault.empty() ? "" : "DEADSTOCK_STORE_FAULT=" + fault + " ";
  const auto r = Shell(env + GameBinary() + " --headless --data-dir " + Quote(dir.string()) + " " + args + " 2>/dev/null");
  Run run{r.code, r.out};
  std::smatch m;
  if (std::regex_search(run.out, m, std::regex("\"errors\":([0-9]+)"))) run.errors = std::stoi(m[1]);
  return run;
}

// A cleared stage 1 level 1, from the Intro to the menu that pays it; and the next start, which
// counts whatever the last one left.
inline const char* const kPlay = "--seed 7 --play stage:1:1 --autoplay --until menu";
inline const char* const kNextStart = "--scene Menu --seconds 1";

}  // namespace ds::test::probe
