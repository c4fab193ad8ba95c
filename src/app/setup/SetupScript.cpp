/*
 * Loads the script named on the command line and adds a runner for it to the engine. The run's
 * report and the exit step both ask that runner how far it came.
 */
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/Script.h"
#include "app/Setup.h"
#include "platform/core/Engine.h"

namespace ds {

// `--script FILE`: read it all first (a line that cannot be read stops the program before it
// starts), then play it from the first frame on.
bool SetupScript(AppContext& ctx) {
  const std::string& file = ctx.options.script;
  if (file.empty()) return true;
  std::ifstream in(file);
  if (!in) {
    std::cerr << "deadstock: cannot read the script " << file << "\n";
    ctx.exitCode = 2;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  ParsedScript parsed = ParseScript(text.str());
  if (!parsed.ok()) {
    std::cerr << "deadstock: " << file << ": " << parsed.error << "\n";
    ctx.exitCode = 2;
    return false;
  }
  Engine& engine = *ctx.engine;
  auto runner = std::make_shared<ScriptRunner>(engine, std::move(parsed.actions), file);
  runner->screenshot = ctx.screenshot;
  engine.AddSystem(runner.get());
  ScriptRunner* r = runner.get();
  ctx.Report("script", [r] {
    // Asked before done(), which is true after a failure too.
    if (r->failed()) return JsonString("failed at line " + std::to_string(r->currentLine()));
    return JsonString(r->done() ? "done" : "stopped at line " + std::to_string(r->currentLine()));
  });
  // Capturing the shared pointer keeps the runner alive until it is removed here; the engine and
  // the report are only given its raw pointer.
  ctx.AtExit([&ctx, &engine, runner] {
    if (runner->failed()) {
      std::cerr << "deadstock: " << runner->error << "\n";
      ctx.exitCode = 2;
    } else if (!runner->done()) {
      // A run cut short, for example by a closed window, counts as an error even though no action
      // failed.
      std::cerr << "deadstock: " << ctx.options.script << ":" << runner->currentLine()
                << ": the run ended before the script was done\n";
      ctx.exitCode = 2;
    }
    engine.RemoveSystem(runner.get());
  });
  return true;
}

}  // namespace ds
