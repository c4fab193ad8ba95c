#include "app/App.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include "app/Setup.h"
#include "app/setup/SetupMenu.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/device/Paths.h"

namespace ds {
namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

void RunLoop(AppContext& ctx) {
  Engine& engine = *ctx.engine;
  const Options& o = ctx.options;
  const bool windowed = static_cast<bool>(ctx.pollEvents);
  constexpr float kFrame = 1.f / 60.f;
  const long long frameLimit = o.frames ? *o.frames : (o.seconds ? static_cast<long long>(*o.seconds / kFrame + 0.5) : -1);

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  for (long long frame = 0; frameLimit < 0 || frame < frameLimit; ++frame) {
    if (g_stop || engine.QuitRequested()) break;
    float dt = kFrame;
    if (windowed) {
      if (!ctx.pollEvents()) break;
      const auto now = Clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
      if (dt > 0.1f) dt = 0.1f;  // a stall (a dragged window) must not teleport the game
    }
    engine.Frame(dt);
    if (windowed && ctx.present) ctx.present();
  }
}
}  // namespace

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

int RunApp(const std::vector<std::string>& args) {
  ParseResult parsed = ParseOptions(args);
  if (!parsed.ok()) {
    std::cerr << "deadstock: " << parsed.error << "\n" << "try 'deadstock --help'\n";
    return 2;
  }
  AppContext ctx;
  ctx.options = parsed.options;
  const Options& o = ctx.options;
  if (o.help) {
    std::cout << UsageText();
    return 0;
  }
  if (o.version) {
    std::cout << "deadstock " << DS_VERSION << "\n";
    return 0;
  }

  Log::SetLevel(o.verbose ? Log::Level::Debug : Log::Level::Info);
  if (!o.logFile.empty() && !Log::OpenFile(o.logFile)) {
    std::cerr << "deadstock: cannot write the log file " << o.logFile << "\n";
    return 2;
  }
  if (!o.resources.empty()) Resources::SetRoot(o.resources);
  if (!o.dataDir.empty()) Paths::SetDataDir(o.dataDir);
  if (o.seed) Random::Seed(*o.seed);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  Engine engine;
  ctx.engine = &engine;
  ctx.Report("scene", [&engine] {
    Scene* s = engine.ActiveScene();
    return JsonString(s ? s->name() : "");
  });

  auto teardown = [&ctx] {
    for (auto it = ctx.teardown.rbegin(); it != ctx.teardown.rend(); ++it) (*it)();
    ctx.teardown.clear();
  };
  for (auto* step : {SetupStore, SetupWindow, SetupAudio, SetupServices, SetupGame, SetupMenu}) {
    if (!step(ctx)) {
      teardown();
      return ctx.exitCode ? ctx.exitCode : 1;
    }
  }

  if (!engine.StartScene(o.scene)) {
    teardown();
    return 1;
  }
  RunLoop(ctx);

  ctx.Report("frames", [&engine] { return std::to_string(engine.time().frameCount); });
  ctx.Report("seconds", [&engine] {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", engine.time().realTime);
    return std::string(buf);
  });
  std::string line = "{";
  for (size_t i = 0; i < ctx.report.size(); ++i)
    // An entry without a key brings whole JSON members of its own.
    line += (i ? "," : "") + (ctx.report[i].first.empty() ? std::string() : JsonString(ctx.report[i].first) + ":") +
            ctx.report[i].second();

  teardown();
  // Counted after the teardown: the last profile writes happen there.
  line += std::string(ctx.report.empty() ? "" : ",") + "\"errors\":" + std::to_string(engine.ErrorCount()) + "}";
  std::cout << line << std::endl;
  Log::CloseFile();
  return ctx.exitCode;
}

}  // namespace ds
