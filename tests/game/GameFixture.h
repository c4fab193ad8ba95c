#pragma once
// The real program in-process: an AppSession started with the program's own command line and
// set-up steps, headless, with a profile folder of its own, stepped frame by frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppSession.h"
#include "app/InputDriver.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Scene.h"
#include "platform/store/SqlitePrefStore.h"
#include "platform/ui/Graphic.h"

namespace ds::test {

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = (std::filesystem::path(::testing::TempDir()) /
           ("ds_game_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid())))
              .string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Log::SetCapture(&log);
  }
  void TearDown() override {
    input.reset();
    session.reset();
    Log::SetCapture(nullptr);
    std::filesystem::remove_all(dir);
  }

  // Starts the program headless on this test's profile folder, in English, at a fixed local
  // time, with the date check on a port nobody serves and an hour to run (so a direct play does
  // not end with its level: the test does); `args` come after those.
  bool Start(std::vector<std::string> args = {}) {
    std::vector<std::string> all = {"--headless", "--data-dir", dir,   "--seed",          "7",
                                    "--lang",     "en",         "--clock", kClock,        "--date-endpoint",
                                    "http://127.0.0.1:9/",      "--seconds", "3600"};
    all.insert(all.end(), args.begin(), args.end());
    session.reset();
    input.reset();
    session = std::make_unique<AppSession>();
    if (!session->Start(all)) return false;
    input = std::make_unique<InputDriver>(session->engine());
    return true;
  }
  static constexpr const char* kClock = "2026-05-01T10:00:00";

  // The stored profile before the program opens it (the store is closed again at once).
  void WithProfile(const std::function<void(PrefStore&)>& fill) {
    auto store = SqlitePrefStore::Open(dir + "/profile.db");
    ASSERT_TRUE(store);
    fill(*store);
    store->Flush();
  }

  Node* Path(const std::string& path) { return scene().FindByPath(path); }
  bool Shown(const std::string& path) {
    Node* n = Path(path);
    return n && n->IsShown();
  }
  std::string TextAt(const std::string& path) {
    Node* n = Path(path);
    auto* t = n ? n->Get<Text>() : nullptr;
    return t ? t->text : "<none>";
  }

  // What a player does, through the window's input path, then a few frames for it to land.
  bool Press(const std::string& text, int frames = 3) { return Did(input->Press(text, &why_), "press " + text, frames); }
  bool PressPath(const std::string& path, int frames = 3) {
    return Did(input->PressPath(path, &why_), "press " + path, frames);
  }
  bool Tap(const std::string& text, int frames = 3) { return Did(input->TapText(text, &why_), "tap " + text, frames); }
  bool TapPath(const std::string& path, int frames = 3) {
    const InputDriver::Target t = input->FindByPath(path);
    why_ = t.problem;
    if (t.ok()) input->Tap(t.center);
    return Did(t.ok(), "tap " + path, frames);
  }
  void Key(const std::string& name, int frames = 3) {
    EXPECT_TRUE(input->Key(name)) << name;
    Frames(frames);
  }
  // Steps until `done` holds; false when `seconds` of frames pass first.
  template <class F>
  bool Until(F done, double seconds) {
    for (int i = 0; i < seconds * 60; ++i) {
      if (done()) return true;
      if (!session->Step()) break;
    }
    return done();
  }
  Engine& engine() { return session->engine(); }
  Scene& scene() { return *engine().ActiveScene(); }
  std::string SceneName() { return engine().ActiveScene() ? engine().ActiveScene()->name() : ""; }
  void Frames(int n) {
    for (int i = 0; i < n && session->Step(); ++i) {
    }
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  // Steps until the scene named `name` is active; false when `seconds` pass first.
  bool UntilScene(const std::string& name, double seconds = 10) {
    for (int i = 0; i < seconds * 60; ++i) {
      if (SceneName() == name) return true;
      if (!session->Step()) break;
    }
    return SceneName() == name;
  }
  bool Logged(const std::string& part) const {
    for (auto& l : log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  std::string dir;
  std::vector<std::string> log;
  std::unique_ptr<AppSession> session;
  std::unique_ptr<InputDriver> input;

 private:
  bool Did(bool ok, const std::string& what, int frames) {
    if (!ok) {
      ADD_FAILURE() << "cannot " << what << ": " << why_;
      return false;
    }
    Frames(frames);
    return true;
  }
  std::string why_;
};

}  // namespace ds::test
