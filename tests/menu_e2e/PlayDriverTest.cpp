// The scripted play through the program's own set-up steps, headless: the real Intro, Menu and
// Game scenes, the real buttons pressed by pointer events, back to the menu and its payment.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "app/Setup.h"
#include "app/setup/SetupMenu.h"
#include "menu/MenuState.h"
#include "platform/core/Core.h"
#include "platform/device/Paths.h"
#include "platform/input/Input.h"

namespace ds::test {
namespace {

struct GameRun {
  std::map<std::string, std::string> report;
  long long frames = 0;
  int errors = 0;
};

GameRun RunGame(const std::vector<std::string>& args, const std::string& dataDir, long long maxFrames) {
  ResetProcessState();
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
  for (auto* step : {SetupStore, SetupWindow, SetupAudio, SetupServices, SetupGame, SetupMenu}) ok = ok && step(ctx);
  EXPECT_TRUE(ok);
  if (ok && engine.StartScene(ctx.options.scene)) {
    for (; run.frames < maxFrames && !engine.QuitRequested(); ++run.frames) engine.Frame(1.f / 60.f);
    ctx.Report("scene", [&engine] { return JsonString(engine.ActiveScene() ? engine.ActiveScene()->name() : ""); });
    for (auto& [k, v] : ctx.report) run.report[k] = v();
  }
  run.errors = engine.ErrorCount();
  for (auto it = ctx.teardown.rbegin(); it != ctx.teardown.rend(); ++it) (*it)();
  return run;
}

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
  EXPECT_NE(r.report["result"], "\"none\"");
  EXPECT_EQ(r.errors, 0);
  for (auto& [k, v] : r.report) std::cerr << k << "=" << v << "\n";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ds::test
