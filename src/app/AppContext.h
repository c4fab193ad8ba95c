#pragma once
// What the program's set-up steps share: the options, the engine, the window hooks, the fields
// of the run report and what to undo at exit.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/Options.h"

namespace ds {

class Engine;

struct AppContext {
  Options options;
  Engine* engine = nullptr;

  // Filled by the window set-up when there is a window: pump events (false ends the run) and
  // show the frame. Without them the loop runs headless.
  std::function<bool()> pollEvents;
  std::function<void()> present;
  // Filled by the window set-up: writes a PNG of the next frame drawn (false when it cannot).
  std::function<bool(const std::string& file)> screenshot;

  // Raw JSON values for the line printed at the end of a headless run, in order; an entry with
  // an empty key supplies whole members ("a":1,"b":2) instead of one value.
  std::vector<std::pair<std::string, std::function<std::string()>>> report;
  void Report(std::string key, std::function<std::string()> value) {
    report.emplace_back(std::move(key), std::move(value));
  }

  // Run in reverse order at exit.
  std::vector<std::function<void()>> teardown;
  void AtExit(std::function<void()> fn) { teardown.push_back(std::move(fn)); }

  int exitCode = 0;
};

std::string JsonString(const std::string& s);

}  // namespace ds
