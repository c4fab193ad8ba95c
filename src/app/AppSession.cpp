/*
 * Carries one run from its arguments to its exit code. Start applies the process-wide settings,
 * then passes a shared context through the set-up steps, which can add window hooks, report
 * entries and exit actions to it; Step uses the hooks, and Finish uses the entries and actions.
 * The started_ and finished_ flags keep the order: no frame runs outside them, and the teardown
 * happens once whether a set-up step fails, the run ends or the session is destroyed.
 */
#include "app/AppSession.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/Setup.h"
#include "app/setup/SetupMenu.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/device/Paths.h"
#include "platform/ui/Canvas.h"

namespace ds {
namespace {
// One flag for the whole process, of the type a signal handler may write. Start clears it, so a
// stop asked of an earlier session does not end the next one.
volatile std::sig_atomic_t g_stop = 0;
constexpr float kFrame = 1.f / 60.f;

long long Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

void AppSession::RequestStop() { g_stop = 1; }

AppSession::AppSession() = default;

AppSession::~AppSession() {
  if (started_ && !finished_) Finish(false);
}

bool AppSession::Start(const std::vector<std::string>& args) {
  ParseResult parsed = ParseOptions(args);
  if (!parsed.ok()) {
    std::cerr << "deadstock: " << parsed.error << "\n" << "try 'deadstock --help'\n";
    ctx_.exitCode = 2;
    return false;
  }
  ctx_.options = parsed.options;
  const Options& o = ctx_.options;
  if (o.help) {
    std::cout << UsageText();
    return false;
  }
  if (o.version) {
    std::cout << "deadstock " << DS_VERSION << "\n";
    return false;
  }

  // Logging is set up first, so the messages below already obey the chosen level and reach the log
  // file.
  Log::SetLevel(o.verbose ? Log::Level::Debug : Log::Level::Info);
  if (!o.logFile.empty() && !Log::OpenFile(o.logFile)) {
    std::cerr << "deadstock: cannot write the log file " << o.logFile << "\n";
    ctx_.exitCode = 2;
    return false;
  }
  if (!o.resources.empty()) Resources::SetRoot(o.resources);
  if (std::error_code ec; !std::filesystem::is_directory(Resources::Root(), ec))
    Log::Warn("no level files at ", Resources::Root(), "; point --resources at them");
  else
    Log::Debug("resources: ", Resources::Root());
  if (!o.dataDir.empty()) Paths::SetDataDir(o.dataDir);
  if (o.seed) Random::Seed(*o.seed);
  g_stop = 0;

  engine_ = std::make_unique<Engine>();
  ctx_.engine = engine_.get();
  Engine& engine = *engine_;
  // From here the destructor would finish the session. The failure paths below call Teardown,
  // which sets finished_ and so prevents a second one.
  started_ = true;
  // Evaluated when the report is built, so it names the scene the run ended in, or "" when there
  // is none.
  ctx_.Report("scene", [&engine] {
    Scene* s = engine.ActiveScene();
    return JsonString(s ? s->name() : "");
  });

  // The order counts twice: steps run as listed, and their exit actions run backwards. When one
  // fails, only the actions registered so far are undone, and the exit code becomes 1 unless the
  // step chose its own.
  for (auto* step : {SetupStore, SetupWindow, SetupAudio, SetupServices, SetupGame, SetupMenu, SetupScript}) {
    if (!step(ctx_)) {
      Teardown();
      if (!ctx_.exitCode) ctx_.exitCode = 1;
      return false;
    }
  }
  if (!engine.StartScene(ctx_.options.scene)) {
    Teardown();
    ctx_.exitCode = 1;
    return false;
  }
  // A frame count wins over a time. Seconds become frames of 1/60 s, rounded to the nearest: 2.5
  // gives 150. A limit of 0 ends the run before its first frame, and -1 means no limit.
  frameLimit_ = o.frames ? *o.frames : (o.seconds ? static_cast<long long>(*o.seconds / kFrame + 0.5) : -1);
  lastTick_ = Now();
  return true;
}

bool AppSession::Over() const {
  if (!started_ || finished_ || windowClosed_) return true;
  if (g_stop || engine_->QuitRequested()) return true;
  return frameLimit_ >= 0 && frames_ >= frameLimit_;
}

bool AppSession::Step() {
  if (Over()) return false;
  const bool windowed = static_cast<bool>(ctx_.pollEvents);
  // Without a window each frame advances the game by exactly 1/60 s however long it took, so the
  // machine's speed does not change the result. With one, the measured time replaces it.
  float dt = kFrame;
  if (windowed) {
    if (!ctx_.pollEvents()) {
      windowClosed_ = true;
      return false;
    }
    const long long now = Now();
    dt = static_cast<float>(static_cast<double>(now - lastTick_) * 1e-9);
    lastTick_ = now;
    if (dt > 0.1f) dt = 0.1f;  // a stall (a dragged window) must not teleport the game
  }
  engine_->Frame(dt);
  ++frames_;
  if (windowed && ctx_.present) ctx_.present();
  return true;
}

void AppSession::Run() {
  while (Step()) {
  }
}

// Each call appends two entries to the report list, so it may run once per session; Finish sees to
// that. The callbacks are evaluated here, before the teardown.
std::string AppSession::ReportLine() {
  Engine& engine = *engine_;
  ctx_.Report("frames", [&engine] { return std::to_string(engine.time().frameCount); });
  ctx_.Report("seconds", [&engine] {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", engine.time().realTime);
    return std::string(buf);
  });
  std::string line = "{";
  for (size_t i = 0; i < ctx_.report.size(); ++i)
    // An entry without a key brings whole JSON members of its own.
    line += (i ? "," : "") +
            (ctx_.report[i].first.empty() ? std::string() : JsonString(ctx_.report[i].first) + ":") +
            ctx_.report[i].second();
  return line;  // "errors" and the closing brace come after the teardown (Finish)
}

int AppSession::Finish(bool print) {
  // After a failed Start or an earlier Finish only the exit code is returned, with nothing printed
  // or torn down again.
  if (!started_ || finished_) return ctx_.exitCode;
  if (print && ctx_.options.dumpUi)
    if (Scene* s = engine_->ActiveScene()) ui::DumpTexts(*s, std::cout);
  report_ = ReportLine();
  Teardown();
  // Counted after the teardown: the last profile writes happen there.
  report_ += (report_.size() > 1 ? ",\"errors\":" : "\"errors\":") + std::to_string(engine_->ErrorCount()) + "}";
  if (print) std::cout << report_ << std::endl;
  return ctx_.exitCode;
}

// Later steps are undone before the ones they may build on, and the log file closes last so exit
// actions can still write to it. The engine stays alive, because Finish asks it for the error
// count afterwards.
void AppSession::Teardown() {
  for (auto it = ctx_.teardown.rbegin(); it != ctx_.teardown.rend(); ++it) (*it)();
  ctx_.teardown.clear();
  finished_ = true;
  Log::CloseFile();
}

}  // namespace ds
