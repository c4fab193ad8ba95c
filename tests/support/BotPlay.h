#pragma once
// One level played in this process with the program's own set-up steps (headless), the soldier
// given the profile a player has on reaching it: by the bot, or by nobody (an idle soldier).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/AppContext.h"
#include "app/Setup.h"
#include "content/balance/PlayerProgress.h"
#include "level/DirectPlay.h"
#include "level/LivingEntity.h"
#include "persistence/StoredKeys.h"
#include "persistence/Utility.h"
#include "platform/core/Core.h"
#include "platform/device/Paths.h"
#include "platform/store/PrefStore.h"

namespace ds::test {

struct BotPlay {
  std::string choice = "stage:1:1";  // as --game takes it
  PlayerProgress progress;           // written into the profile before the play
  std::string requestRecord;         // for "request:N": the card's record
  bool autoplay = true;
  bool sturdy = false;   // the soldier's health is topped up: the level can only end by a clear
  double cap = 600;      // game seconds
  unsigned seed = 1;
  // Called once a second of game time with the engine; return false to stop early.
  std::function<bool(Engine&)> watch;
};

// Plays it and returns the level's report at the end (or at the cap: result "running").
inline LevelReport PlayLevel(const BotPlay& play) {
  const std::string dir = testing::TempDir() + "ds_botplay_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  ResetProcessState();
  Log::SetLevel(std::getenv("DS_BOTPLAY_LOG") ? Log::Level::Info : Log::Level::Warn);
  AppContext ctx;
  ctx.options.headless = true;
  ctx.options.scene = "Game";
  ctx.options.game = play.choice;
  ctx.options.autoplay = play.autoplay;
  ctx.options.dataDir = dir;
  Paths::SetDataDir(dir);
  Random::Seed(play.seed);
  Engine engine;
  ctx.engine = &engine;
  LevelReport report;
  bool ok = SetupStore(ctx);
  if (ok) {
    WriteProgress(Prefs(), play.progress);
    if (!play.requestRecord.empty() && play.choice.rfind("request:", 0) == 0)
      Prefs().SetString(keys::kRequestRecordPrefix + play.choice.substr(8), Utility::EncDa(play.requestRecord));
  }
  for (auto* step : {SetupWindow, SetupAudio, SetupServices, SetupGame}) ok = ok && step(ctx);
  EXPECT_TRUE(ok) << "set-up failed for " << play.choice;
  if (ok && engine.StartScene("Game")) {
    for (double t = 0; t < play.cap; t += 1) {
      engine.RunSeconds(1);
      if (play.sturdy)
        if (Scene* s = engine.ActiveScene())
          if (Node* p = s->FindTagged("Player"))
            if (auto* life = p->Get<LivingEntity>()) life->health = 1e6f;
      report = CurrentLevelReport(engine);
      if (report.result != "running") break;
      if (play.watch && !play.watch(engine)) break;
    }
    EXPECT_EQ(engine.ErrorCount(), 0) << play.choice << ": " << engine.LastError();
  }
  for (auto it = ctx.teardown.rbegin(); it != ctx.teardown.rend(); ++it) (*it)();
  std::filesystem::remove_all(dir);
  return report;
}

}  // namespace ds::test
