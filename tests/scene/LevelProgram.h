#pragma once
// A level started as the program starts one: the program's own set-up steps, headless, on a test
// engine, and the scene its options name; torn down as the program ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Setup.h"
#include "app/setup/SetupMenu.h"
#include "support/TestEngine.h"

namespace ds::test {

struct LevelProgram {
  TestEngine t;
  AppContext ctx;

  // `args` after --headless, e.g. {"--game", "stage:1:1"}. False, with the failure reported,
  // when the options or a set-up step fail or the scene does not start.
  bool Start(std::vector<std::string> args) {
    args.insert(args.begin(), "--headless");
    ParseResult parsed = ParseOptions(args);
    if (!parsed.ok()) {
      ADD_FAILURE() << parsed.error;
      return false;
    }
    ctx.options = parsed.options;
    ctx.engine = t.engine.get();
    for (auto* step : {SetupWindow, SetupAudio, SetupServices, SetupGame, SetupMenu})
      if (!step(ctx)) {
        ADD_FAILURE() << "a set-up step failed";
        return false;
      }
    if (t.engine->StartScene(ctx.options.scene)) return true;
    ADD_FAILURE() << "the scene " << ctx.options.scene << " did not start";
    return false;
  }
  ~LevelProgram() {
    for (auto it = ctx.teardown.rbegin(); it != ctx.teardown.rend(); ++it) (*it)();
  }
};

}  // namespace ds::test
