#pragma once
// The engine owns the clocks, the registered scenes and templates, the active scene and the
// runtime systems, and runs frames. One frame, in order:
//   systems' frame start (input sampling)
//   starts of components that have not started
//   fixed steps, 0.02 s each, as many as game time allows (at most 8 a frame): every live
//     component's OnFixedStep, then the systems' fixed step (physics with its triggers, then crowd)
//   OnFrame of every live component
//   routines resumed on time, next frame or predicate; delayed calls
//   systems' late frame (animation, particles), systems' render
//   end-of-frame routines, deferred removals, a pending scene switch or background load step
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Template.h"
#include "platform/core/Time.h"

namespace ds {

class Scene;

// A runtime service the frame loop calls at fixed points (physics, navigation, animation, render).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  int order = 0;  // lower runs first within a phase
  virtual void OnSceneActivating(Scene&) {}  // before the scene's components wake
  virtual void OnSceneClosing(Scene&) {}     // after its components were removed
  virtual void FrameStart(Scene&, Time&) {}
  virtual void FixedStep(Scene&, Time&) {}
  virtual void LateFrame(Scene&, Time&) {}
  virtual void Render(Scene&, Time&) {}
};

// A background scene load: progress climbs to 0.9 while building, then waits for activation.
struct SceneLoad {
  float progress = 0;
  bool allowActivation = true;
  bool isDone = false;
  std::string sceneName;
};

using SceneStep = std::function<void(Scene&)>;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine that is running frames (the game has one): the last made, or the last made current.
  static Engine* Current();
  // For two engines in one process (a benchmark's twins): the one about to run frames.
  void MakeCurrent();

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  TemplateRegistry& templates() { return templates_; }

  // Scenes: a name, a build position and the steps that build it (one step a frame in the background).
  void RegisterScene(const std::string& name, int buildIndex, std::vector<SceneStep> steps);
  void RegisterScene(const std::string& name, int buildIndex, SceneStep build) {
    RegisterScene(name, buildIndex, std::vector<SceneStep>{std::move(build)});
  }
  bool HasScene(const std::string& name) const;
  std::string SceneNameAt(int buildIndex) const;
  // Loads now, replacing the active scene (start-up and tests).
  bool StartScene(const std::string& name);
  // Switches at the end of the frame.
  bool LoadScene(const std::string& name);
  bool LoadScene(int buildIndex);
  std::shared_ptr<SceneLoad> LoadSceneInBackground(int buildIndex);
  std::shared_ptr<SceneLoad> LoadSceneInBackground(const std::string& name);
  Scene* ActiveScene() const { return active_.get(); }

  void AddSystem(EngineSystem* system);
  void RemoveSystem(EngineSystem* system);

  // Frames. `realDelta` is the real duration of the frame; game time moves by realDelta × timeScale.
  void Frame(float realDelta);
  void RunFrames(int frames, float frameDelta = 1.f / 60.f);
  void RunSeconds(double seconds, float frameDelta = 1.f / 60.f);

  void Quit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // Exceptions from components and routines land here: logged, counted, the game goes on.
  void ReportError(const std::string& what);
  int ErrorCount() const { return errorCount_; }
  const std::string& LastError() const { return lastError_; }

  static constexpr int kMaxFixedStepsPerFrame = 8;

 private:
  struct SceneDef {
    std::string name;
    int buildIndex;
    std::vector<SceneStep> steps;
  };
  const SceneDef* FindDef(const std::string& name) const;
  const SceneDef* FindDef(int buildIndex) const;
  void Switch(std::unique_ptr<Scene> next);
  void StepBackgroundLoad();
  std::vector<EngineSystem*> SortedSystems() const;

  Time time_;
  double fixedAccumulator_ = 0;
  TemplateRegistry templates_;
  std::vector<SceneDef> defs_;
  std::unique_ptr<Scene> active_;
  std::string pendingSwitch_;
  struct Background {
    std::shared_ptr<SceneLoad> load;
    const SceneDef* def = nullptr;
    std::unique_ptr<Scene> scene;
    size_t nextStep = 0;
  };
  std::unique_ptr<Background> background_;
  std::vector<EngineSystem*> systems_;
  bool quitRequested_ = false;
  int errorCount_ = 0;
  std::string lastError_;
};

}  // namespace ds
