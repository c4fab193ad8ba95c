#pragma once
// The program in this process: its own set-up steps (profile on disk, services, scenes, wiring,
// menu set-up) on a data folder of the test's, its scenes started as the program starts them,
// frames stepped by hand. A second Program on the same folder is the next start of the game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/AppContext.h"
#include "app/Options.h"
#include "app/Setup.h"
#include "app/setup/SetupMenu.h"
#include "menu/DailyReward.h"
#include "platform/core/Core.h"
#include "platform/device/Language.h"
#include "platform/device/Paths.h"
#include "platform/input/Input.h"
#include "platform/sdk/Ads.h"
#include "platform/sdk/Share.h"
#include "platform/sdk/Store.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "state/Seam.h"
#include "support/Ports.h"
#include "support/TempFolder.h"

namespace ds::test {

class Program {
 public:
  // Runs the set-up steps and starts the scene (the Menu unless `args` say otherwise); no frame
  // has run yet, so a test can still flip a stand-in's switches.
  explicit Program(const std::filesystem::path& dataDir, std::vector<std::string> args = {}, bool headless = true) {
    ResetProcessState();
    Language::SetOverride("");
    Input::Clear();
    Input::SetScreenSize({1280, 720});
    Log::SetCapture(&log);
    std::vector<std::string> all = {"--data-dir", dataDir.string(), "--seed", "7", "--scene", "Menu"};
    if (headless) all.push_back("--headless");
    all.insert(all.end(), args.begin(), args.end());
    ParseResult parsed = ParseOptions(all);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    Paths::SetDataDir(dataDir.string());
    ctx.options = parsed.options;
    ctx.engine = &engine;
    for (auto* step : {SetupStore, SetupWindow, SetupAudio, SetupServices, SetupGame, SetupMenu}) {
      ok = step(ctx);
      if (!ok) break;
    }
    if (headless) {
      EXPECT_TRUE(ok);  // (a window may be missing: the drawing tests skip then)
    }
    // No daily gold from whatever listens on this machine; quick stand-ins.
    DailyReward::dateEndpoint = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/date";
    sdk::AdSettings().videoSeconds = 1;
    sdk::StoreSettings().processingSeconds = 0.1;
    sdk::SetPicturesDir((dataDir / "pictures").string());
    if (ok) ok = engine.StartScene(ctx.options.scene);
  }
  ~Program() {
    for (auto it = ctx.teardown.rbegin(); it != ctx.teardown.rend(); ++it) (*it)();
    Log::SetCapture(nullptr);
    Paths::SetDataDir("");
  }

  Scene& scene() { return *engine.ActiveScene(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.f / 60.f);
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  // Frames until `done` (or `wallSeconds` of real time: for what waits on the network or a store).
  bool Until(const std::function<bool()>& done, double wallSeconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Presses a button as a finger would (only when it is reachable), then lets two frames pass.
  bool Press(const std::string& path) {
    const bool pressed = ui::PressButton(scene(), path);
    Frames(2);
    return pressed;
  }
  Node* Find(const std::string& path) { return scene().FindByPath(path); }
  bool Shown(const std::string& path) {
    Node* n = Find(path);
    return n && n->IsShown();
  }
  std::string Text(const std::string& path) {
    Node* n = Find(path);
    const ds::Text* t = n ? n->Get<ds::Text>() : nullptr;
    return t ? t->text : "<no text at " + path + ">";
  }
  // A balance as the top bar shows it ("1,234").
  int Number(const std::string& path) {
    std::string digits;
    for (char c : Text(path))
      if (c >= '0' && c <= '9') digits += c;
    return digits.empty() ? -1 : std::stoi(digits);
  }
  int Gold() { return Number("Canvas/TopBar/Gold/Text"); }
  std::string Notice() { return Shown("Canvas/Notice") ? Text("Canvas/Notice/Text") : ""; }
  bool Logged(const std::string& part) const {
    for (const auto& l : log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  Engine engine;
  AppContext ctx;
  std::vector<std::string> log;
  bool ok = false;
};

}  // namespace ds::test
