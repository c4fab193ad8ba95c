#pragma once
// A headless engine for tests: process state reset, the program's wiring, an in-memory profile, a scene built from a
// lambda, frames stepped by hand at 1/60 s.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/setup/Wiring.h"
#include "platform/core/Core.h"
#include "platform/store/PrefStore.h"

namespace ds::test {

class TestEngine {
 public:
  TestEngine() {
    ResetProcessState();
    // The program's own wiring: every seam connected, as in a real run.
    ConnectGameParts(Options{});
    Services::Set<PrefStore>(&store);
    Log::SetCapture(&logLines);
  }
  ~TestEngine() {
    engine.reset();
    Log::SetCapture(nullptr);
    Services::Set<PrefStore>(nullptr);
  }

  // Starts a scene named `name` whose content `build` makes.
  Scene& Start(std::function<void(Scene&)> build, const std::string& name = "Test", int index = 0) {
    engine->RegisterScene(name, index, std::move(build));
    engine->StartScene(name);
    return *engine->ActiveScene();
  }
  Scene& scene() { return *engine->ActiveScene(); }
  void Frames(int n = 1) { engine->RunFrames(n, kFrame); }
  void Seconds(double s) { engine->RunSeconds(s, kFrame); }
  bool Logged(const std::string& part) const {
    for (auto& l : logLines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  static constexpr float kFrame = 1.f / 60.f;
  MemoryPrefStore store;
  std::vector<std::string> logLines;
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
};

}  // namespace ds::test
