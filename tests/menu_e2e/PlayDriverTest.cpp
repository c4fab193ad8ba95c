// The scripted play through the program's own set-up steps, headless: the real Intro, Menu and
// Game scenes, the real buttons pressed by pointer events, back to the menu and its payment.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "app/Setup.h"
#include "app/setup/SetupMenu.h"
#include "menu/DailyReward.h"
#include "state/MenuState.h"
#include "platform/core/Core.h"
#include "platform/device/Paths.h"
#include "platform/device/Language.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"
#include <functional>
#include "platform/store/SqlitePrefStore.h"
#include "persistence/HanConvCode.h"
#include "persistence/StoredKeys.h"
#include "persistence/Utility.h"
#include "state/LevelHooks.h"

namespace ds::test {
namespace {

// What remains of a run once its engine and scenes are gone. The report values are JSON text, so a
// string keeps its own quotes: the menu scene reads as "Menu" with the quote marks included, while
// a number such as the kills is bare and can go straight to std::stoi.
struct GameRun {
  std::map<std::string, std::string> report;
  long long frames = 0;
  int errors = 0;
};

// Plays one whole run in this process and returns its results after everything is torn down. The
// set-up steps share one AppContext, and the frames are stepped by hand with a fixed length, so a
// run does not depend on the speed of the machine. The optional inspect is called once, after the
// last frame, if a scene is active.
GameRun RunGame(const std::vector<std::string>& args, const std::string& dataDir, long long maxFrames,
                std::function<void(Scene&)> inspect = {}) {
  ResetProcessState();
  Language::SetOverride("");
  Input::Clear();
  Input::SetScreenSize({1280, 720});
  std::vector<std::string> all = {"--headless", "--data-dir", dataDir, "--seed", "7"};
  all.insert(all.end(), args.begin(), args.end());
  ParseResult parsed = ParseOptions(all);
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  Paths::SetDataDir(dataDir);
  AppContext ctx;
  ctx.options = parsed.options;
  Engine engine;
  ctx.engine = &engine;
  GameRun run;
  bool ok = true;
  // The && stops at the first step that fails: the later ones are not called, since each may build
  // on what the earlier ones put into the context.
  for (auto* step : {SetupStore, SetupWindow, SetupAudio, SetupServices, SetupGame, SetupMenu}) ok = ok && step(ctx);
  EXPECT_TRUE(ok);
  DailyReward::dateEndpoint = "http://127.0.0.1:9/date";  // no daily gold from a stray local server
  if (ok && engine.StartScene(ctx.options.scene)) {
    // At 1/60 s a frame, a limit of 60 * 5 is five seconds of game time. The loop ends sooner if
    // something in the game asks to quit.
    for (; run.frames < maxFrames && !engine.QuitRequested(); ++run.frames) engine.Frame(1.f / 60.f);
    ctx.Report("scene", [&engine] { return JsonString(engine.ActiveScene() ? engine.ActiveScene()->name() : ""); });
    // The report holds callables, so they are called here, after the last frame and before the
    // teardown takes away what they read.
    for (auto& [k, v] : ctx.report) run.report[k] = v();
    if (inspect && engine.ActiveScene()) inspect(*engine.ActiveScene());
  }
  run.errors = engine.ErrorCount();
  // Undone in reverse, so each step's clean-up still finds what earlier steps made. This also runs
  // after a failed set-up, for the steps that got far enough to register something.
  for (auto it = ctx.teardown.rbegin(); it != ctx.teardown.rend(); ++it) (*it)();
  return run;
}

// The process id keeps test processes running side by side apart. Whatever an earlier run left
// under the same name is removed first, so the profile starts empty.
std::string TempDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("ds_menu_e2e_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

TEST(PlayDriver, AStageLevelPlayedByTheBotEndsBackInTheMenuWithItsReward) {
  const std::string dir = TempDir("stage");
  GameRun r = RunGame({"--play", "stage:1:1", "--autoplay", "--until", "menu", "--clock", "2026-05-01T10:00:00"}, dir,
                  60 * 60 * 6);
  EXPECT_EQ(r.report["scene"], "\"Menu\"");
  // The same Autopilot as a direct play: with this seed it clears the level as that one does.
  EXPECT_EQ(r.report["result"], "\"cleared\"") << "kills " << r.report["kills"] << ", play time " << r.report["playTime"];
  EXPECT_GT(std::stoi(r.report["kills"]), 0);
  EXPECT_EQ(r.errors, 0);
  for (const char* k : {"score", "kills", "coins", "gold", "reward", "playTime"}) EXPECT_TRUE(r.report.count(k)) << k;
  EXPECT_GT(std::stod(r.report["playTime"]), 0);
  std::filesystem::remove_all(dir);
}

TEST(PlayDriver, AFreshMenuRunLeavesTheStartingProfile) {
  const std::string dir = TempDir("fresh");
  std::string survivalLabel;
  // Three seconds at 60 frames are the 180 frames allowed. The last-time stamp checked below is
  // the clock argument run together from the month on: 5, 01, 10, 00, then 03 for the seconds
  // played.
  GameRun r = RunGame({"--scene", "Menu", "--seconds", "3", "--clock", "2026-05-01T10:00:00", "--lang", "ko"}, dir, 180,
                      [&](Scene& s) {
                        survivalLabel = s.FindByPath("Canvas/1_Main/Button Survival/Text")->Get<Text>()->text;
                      });
  EXPECT_EQ(survivalLabel, "서바이벌");
  EXPECT_EQ(r.report["scene"], "\"Menu\"");
  EXPECT_EQ(r.errors, 0);
  std::string error;
  // Opened only after RunGame has returned, so the checks read what the teardown left on disk, not
  // values still held in memory.
  auto store = SqlitePrefStore::OpenReadOnly(dir + "/profile.db", error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(Utility::DecDa(store->GetString(keys::kFirstRunDone)), "1");
  EXPECT_EQ(store->GetInt(keys::kKeyCount), 7);
  // Stamped at exit with the clock the run started, three seconds on.
  EXPECT_EQ(store->GetInt(keys::kKeyLastTime), 501100003);
  for (int n = 0; n < 4; ++n)
    EXPECT_FALSE(store->GetString(keys::kRequestRecordPrefix + std::to_string(n)).empty()) << n;
  std::filesystem::remove_all(dir);
}

TEST(PlayDriver, SurvivalPaysTwoGoldARequestPlaysAndALockedLevelIsNotPlayed) {
  {
    const std::string dir = TempDir("survival");
    // No --until here: the run stops at 300 frames, in the middle of the play, which is why the
    // scene is still Game.
    GameRun r = RunGame({"--scene", "Menu", "--play", "survival"}, dir, 60 * 5);
    EXPECT_EQ(r.report["scene"], "\"Game\"");
    EXPECT_EQ(r.errors, 0);
    std::string error;
    auto store = SqlitePrefStore::OpenReadOnly(dir + "/profile.db", error);
    ASSERT_TRUE(store) << error;
    // 10 first-run gold, 2 paid for the play.
    EXPECT_EQ(HanConvCode::Decode(CurrentCodecSettings().digits, store->GetString(keys::kGoldBalance)), "8");
    std::filesystem::remove_all(dir);
  }
  {
    const std::string dir = TempDir("request");
    GameRun r = RunGame({"--scene", "Menu", "--play", "request:1", "--until", "menu"}, dir, 60 * 60 * 4);
    EXPECT_EQ(r.report["scene"], "\"Menu\"");
    EXPECT_EQ(r.report["result"], "\"failed\"");  // nobody at the pads
    EXPECT_EQ(r.report["reward"], "\"\"");  // a lost request pays nothing
    EXPECT_EQ(r.errors, 0);
    std::filesystem::remove_all(dir);
  }
  {
    const std::string dir = TempDir("locked");
    GameRun r = RunGame({"--scene", "Menu", "--play", "stage:2:7", "--until", "menu"}, dir, 600);
    EXPECT_EQ(r.report["result"], "\"locked\"");
    EXPECT_EQ(r.report["scene"], "\"Menu\"");
    // Fewer frames than the limit means the run ended by asking to quit. A driver stuck waiting
    // for a play that never starts would use up all 600.
    EXPECT_LT(r.frames, 600);
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
}  // namespace ds::test
