#pragma once
// The real program in-process: an AppSession started with the program's own command line and
// set-up steps, headless, with a profile folder of its own, stepped frame by frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppSession.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Scene.h"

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
    session.reset();
    Log::SetCapture(nullptr);
    std::filesystem::remove_all(dir);
  }

  // Starts the program headless on this test's profile folder; `args` come after those.
  bool Start(std::vector<std::string> args = {}) {
    std::vector<std::string> all = {"--headless", "--data-dir", dir, "--seed", "7", "--date-endpoint", "http://127.0.0.1:9/"};
    all.insert(all.end(), args.begin(), args.end());
    session = std::make_unique<AppSession>();
    return session->Start(all);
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
};

}  // namespace ds::test
