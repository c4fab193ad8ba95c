/*
 * Runs the callbacks that services leave for later. Defer fills a queue of one-shot functions and
 * AddTicker a list of repeating ones; Update, called at frame start by the installed system, runs
 * the queue first and then the tickers. A ticker added by a deferred function therefore already
 * runs in the same update.
 */
#include "platform/sdk/Sdk.h"

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace ds::sdk {
namespace {

struct Queue {
  std::vector<std::function<void()>> deferred;
  std::vector<std::function<bool(float)>> tickers;
};
Queue& Q() {
  static Queue q;
  return q;
}

void Report(const std::exception& e) {
  const std::string what = std::string("platform service callback: ") + e.what();
  if (Engine* engine = Engine::Current())
    engine->ReportError(what);
  else
    Log::Error(what);
}

struct SdkSystem : EngineSystem {
  void FrameStart(Scene&, Time& time) override { Update(time.realDeltaTime); }
};
SdkSystem g_system;

const bool g_registered = ProcessState::Register([] {
  Q().deferred.clear();
  Q().tickers.clear();
});

}  // namespace

void InstallSdk(Engine& engine) { engine.AddSystem(&g_system); }
void RemoveSdk(Engine& engine) { engine.RemoveSystem(&g_system); }

void Defer(std::function<void()> fn) {
  (void)g_registered;
  Q().deferred.push_back(std::move(fn));
}

void AddTicker(std::function<bool(float)> tick) { Q().tickers.push_back(std::move(tick)); }

void Update(float realSeconds) {
  // Results queued while these run wait for the next update, as a real service's would.
  std::vector<std::function<void()>> now;
  now.swap(Q().deferred);
  for (auto& fn : now) {
    // An exception derived from std::exception is reported here, so the remaining callbacks still
    // run.
    try {
      fn();
    } catch (const std::exception& e) {
      Report(e);
    }
  }
  std::vector<std::function<bool(float)>> tickers;
  tickers.swap(Q().tickers);
  std::vector<std::function<bool(float)>> keep;
  for (auto& t : tickers) {
    // Stays false when the ticker throws, so a throwing ticker is dropped instead of failing every
    // frame.
    bool again = false;
    try {
      again = t(realSeconds);
    } catch (const std::exception& e) {
      Report(e);
    }
    if (again) keep.push_back(std::move(t));
  }
  // Tickers added during this update were appended to the (now fresh) list.
  for (auto& t : Q().tickers) keep.push_back(std::move(t));
  Q().tickers.swap(keep);
}

}  // namespace ds::sdk
