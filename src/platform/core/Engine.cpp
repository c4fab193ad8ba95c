/*
 * Drives the frame loop and owns the active scene, plus at most one being built in the background.
 * Frame advances time, runs the scene and the systems in a fixed order, and only then continues a
 * background load and carries out a requested switch. LoadScene therefore just notes a name, which
 * lets components call it while their own scene is running, whereas StartScene replaces the scene
 * at once. Every replacement goes through Switch.
 */
#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace ds {
namespace {
// Not owned: the engine last constructed, made current or stepped.
Engine* g_current = nullptr;
}

Engine::Engine() { g_current = this; }

Engine::~Engine() {
  // The half-built scene was never activated, so it is dropped without Shutdown or the closing
  // hooks.
  background_.reset();
  if (active_) {
    active_->Shutdown();
    for (EngineSystem* s : SortedSystems()) s->OnSceneClosing(*active_);
    active_.reset();
  }
  // The check keeps a dying engine from clearing another one that has become current since.
  if (g_current == this) g_current = nullptr;
}

Engine* Engine::Current() { return g_current; }
void Engine::MakeCurrent() { g_current = this; }

void Engine::RegisterScene(const std::string& name, int buildIndex, std::vector<SceneStep> steps) {
  // Registering a name again replaces its earlier definition.
  std::erase_if(defs_, [&](const SceneDef& d) { return d.name == name; });
  defs_.push_back({name, buildIndex, std::move(steps)});
}

const Engine::SceneDef* Engine::FindDef(const std::string& name) const {
  for (auto& d : defs_)
    if (d.name == name) return &d;
  return nullptr;
}
const Engine::SceneDef* Engine::FindDef(int buildIndex) const {
  for (auto& d : defs_)
    if (d.buildIndex == buildIndex) return &d;
  return nullptr;
}
bool Engine::HasScene(const std::string& name) const { return FindDef(name) != nullptr; }
std::string Engine::SceneNameAt(int buildIndex) const {
  const SceneDef* d = FindDef(buildIndex);
  return d ? d->name : std::string();
}

void Engine::AddSystem(EngineSystem* system) {
  if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}
void Engine::RemoveSystem(EngineSystem* system) { std::erase(systems_, system); }

std::vector<EngineSystem*> Engine::SortedSystems() const {
  // Sorts a copy, so systems of equal order keep the order they were added in. Callers loop over
  // the copy, so a hook may add or remove systems; one removed during a frame can still be called
  // until that frame ends and must live that long.
  std::vector<EngineSystem*> out = systems_;
  std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->order < b->order; });
  return out;
}

void Engine::ReportError(const std::string& what) {
  ++errorCount_;
  lastError_ = what;
  Log::Error(what);
}

// Takes a scene that is already built. The old one is shut down, shown to the systems a last time
// and destroyed before the new one is activated; a null `next` just closes the old one.
void Engine::Switch(std::unique_ptr<Scene> next) {
  if (active_) {
    active_->Shutdown();
    for (EngineSystem* s : SortedSystems()) s->OnSceneClosing(*active_);
    active_.reset();
  }
  active_ = std::move(next);
  // Time left over from the old scene must not give the new one fixed steps.
  fixedAccumulator_ = 0;
  if (!active_) return;
  for (EngineSystem* s : SortedSystems()) s->OnSceneActivating(*active_);
  active_->Activate();
}

bool Engine::StartScene(const std::string& name) {
  const SceneDef* def = FindDef(name);
  if (!def) {
    Log::Error("no scene named '", name, "'");
    return false;
  }
  auto scene = std::make_unique<Scene>(*this, def->name, def->buildIndex);
  for (auto& step : def->steps) {
    // A step that throws is reported and the later ones still run, so the scene starts with
    // whatever was built.
    try {
      step(*scene);
    } catch (const std::exception& e) {
      ReportError("building scene " + name + ": " + e.what());
    }
  }
  Switch(std::move(scene));
  return true;
}

bool Engine::LoadScene(const std::string& name) {
  if (!FindDef(name)) {
    Log::Error("no scene named '", name, "'");
    return false;
  }
  // A later request in the same frame overwrites this one. The name is checked beforehand so the
  // caller learns of a wrong one at once.
  pendingSwitch_ = name;
  return true;
}

bool Engine::LoadScene(int buildIndex) {
  const SceneDef* d = FindDef(buildIndex);
  if (!d) {
    Log::Error("no scene at build position ", buildIndex);
    return false;
  }
  pendingSwitch_ = d->name;
  return true;
}

std::shared_ptr<SceneLoad> Engine::LoadSceneInBackground(const std::string& name) {
  const SceneDef* d = FindDef(name);
  if (!d) {
    Log::Error("no scene named '", name, "'");
    return nullptr;
  }
  return LoadSceneInBackground(d->buildIndex);
}

std::shared_ptr<SceneLoad> Engine::LoadSceneInBackground(int buildIndex) {
  const SceneDef* d = FindDef(buildIndex);
  if (!d) {
    Log::Error("no scene at build position ", buildIndex);
    return nullptr;
  }
  // A second request for the scene already loading joins the running load.
  if (background_ && background_->def == d) return background_->load;
  // A load of a different scene still under way is discarded here, and its handle makes no further
  // progress.
  background_ = std::make_unique<Background>();
  background_->def = d;
  background_->load = std::make_shared<SceneLoad>();
  background_->load->sceneName = d->name;
  background_->scene = std::make_unique<Scene>(*this, d->name, d->buildIndex);
  return background_->load;
}

void Engine::StepBackgroundLoad() {
  if (!background_) return;
  Background& bg = *background_;
  const size_t total = bg.def->steps.size();
  // Builds one step per frame to spread the cost. With four steps the progress reads 0.225, 0.45,
  // 0.675 and 0.9; activation comes in a later frame at the earliest.
  if (bg.nextStep < total) {
    try {
      bg.def->steps[bg.nextStep](*bg.scene);
    } catch (const std::exception& e) {
      ReportError("building scene " + bg.def->name + ": " + e.what());
    }
    ++bg.nextStep;
    bg.load->progress = 0.9f * static_cast<float>(bg.nextStep) / static_cast<float>(std::max<size_t>(total, 1));
    return;
  }
  bg.load->progress = 0.9f;
  if (!bg.load->allowActivation) return;
  // Moved out before the reset, which ends `bg`. Clearing `background_` before Switch also leaves
  // room for the new scene to begin a load of its own while it activates.
  auto load = bg.load;
  auto scene = std::move(bg.scene);
  background_.reset();
  Switch(std::move(scene));
  load->progress = 1.f;
  // Set after Switch, so whoever sees it finds the new scene already active.
  load->isDone = true;
}

void Engine::Frame(float realDelta) {
  g_current = this;
  if (realDelta < 0) realDelta = 0;
  time_.realDeltaTime = realDelta;
  time_.realTime += realDelta;
  // Only the game clock is scaled: at a scale of 0.5, a real delta of 0.02 moves it by 0.01.
  time_.deltaTime = realDelta * time_.timeScale;
  time_.time += time_.deltaTime;
  ++time_.frameCount;

  if (Scene* scene = active_.get()) {
    const auto systems = SortedSystems();
    for (EngineSystem* s : systems) s->FrameStart(*scene, time_);
    scene->RunStarts();

    // Unused time carries over: with a fixed step of 0.02, a delta of 0.05 gives two steps and
    // leaves 0.01 for the next frame.
    fixedAccumulator_ += time_.deltaTime;
    int steps = 0;
    // The small tolerance lets a sum that rounding left just short of a step still count. A fixed
    // step of zero or less runs none.
    while (fixedAccumulator_ + 1e-7 >= time_.fixedDeltaTime && time_.fixedDeltaTime > 0) {
      if (steps == kMaxFixedStepsPerFrame) {
        fixedAccumulator_ = 0;  // too far behind: drop the backlog rather than spiral
        break;
      }
      fixedAccumulator_ -= time_.fixedDeltaTime;
      time_.fixedTime += time_.fixedDeltaTime;
      time_.inFixedStep = true;
      scene->FixedStepComponents();
      for (EngineSystem* s : systems) s->FixedStep(*scene, time_);
      time_.inFixedStep = false;
      ++steps;
      // Starts what the step just made, so it is ready before the next step.
      scene->RunStarts();
    }

    scene->RunStarts();
    scene->FrameComponents();
    scene->routines().ResumeFrame();
    scene->RunDelayedCalls();
    // Two loops, so each system has finished LateFrame before the first one renders.
    for (EngineSystem* s : systems) s->LateFrame(*scene, time_);
    for (EngineSystem* s : systems) s->Render(*scene, time_);
    scene->routines().ResumeEndOfFrame();
    scene->FlushRemovals();
  }

  // Reached without an active scene too, so a first scene can load this way. If a background scene
  // activates in the same frame as a pending switch, the pending one replaces it.
  StepBackgroundLoad();
  if (!pendingSwitch_.empty()) {
    std::string name;
    // Emptied before StartScene, so a LoadScene made while the new scene is built or activated is
    // kept for the next frame.
    name.swap(pendingSwitch_);
    StartScene(name);
  }
}

void Engine::RunFrames(int frames, float frameDelta) {
  // A quit request is looked at between frames; the frame that made it runs to its end.
  for (int i = 0; i < frames && !quitRequested_; ++i) Frame(frameDelta);
}

void Engine::RunSeconds(double seconds, float frameDelta) {
  if (frameDelta <= 0) return;
  // Rounds to the nearest count: 1 s at 0.1f divides to just under 10, which plain truncation
  // would turn into 9 frames.
  const auto frames = static_cast<long long>(seconds / frameDelta + 0.5);
  for (long long i = 0; i < frames && !quitRequested_; ++i) Frame(frameDelta);
}

}  // namespace ds
