#pragma once
// A behaviour attached to a node. Lifecycle, in order: OnCreate (when the node is made, if shown),
// OnShow, OnStart (before the first step the component takes part in), then every frame
// OnFixedStep (per 0.02 s fixed step) and OnFrame; OnHide and OnRemove on the way out.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace ds {

struct StartRun;

class Node;
class Scene;
class Engine;
struct Time;

// The one argument a message or a named operation may carry.
using Arg = std::variant<std::monostate, int, float, std::string, Vec3>;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  Node& node() const { return *node_; }
  Scene& scene() const;
  Engine& engine() const;
  const Time& time() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Shown in the hierarchy, enabled and created: it takes part in steps.
  bool IsActive() const;
  bool started() const { return started_; }

  virtual void OnCreate() {}
  virtual void OnShow() {}
  virtual void OnStart() {}
  // Left as they are, these mark the component so the scene stops calling them each step.
  virtual void OnFixedStep() { noFixedStep_ = true; }
  virtual void OnFrame() { noFrame_ = true; }
  virtual void OnHide() {}
  virtual void OnRemove() {}
  virtual void OnEnabledChanged(bool /*on*/) {}

  // Routines. They die with the component and stop when its node is hidden.
  RoutineHandle StartRoutine(Routine routine);
  void RegisterRoutine(const std::string& name, std::function<Routine()> factory);
  RoutineHandle StartRoutine(const std::string& name);
  void StopRoutine(RoutineHandle h);
  void StopRoutine(const std::string& name);
  void StopAllRoutines();
  bool IsRunning(RoutineHandle h) const;

  // Operations by name: the targets of delayed calls and messages.
  void RegisterOp(const std::string& name, std::function<void()> fn);
  void RegisterOp(const std::string& name, std::function<void(const Arg&)> fn);
  bool HasOp(const std::string& name) const;
  bool CallOp(const std::string& name, const Arg& arg = {});

  // Delayed calls of registered operations, in game time.
  void Schedule(const std::string& name, float delay);
  void ScheduleRepeating(const std::string& name, float delay, float period);
  void CancelScheduled(const std::string& name);
  void CancelAllScheduled();
  bool IsScheduled(const std::string& name) const;

  // A subscription that lasts as long as this component.
  template <class... A, class F>
  void Listen(Event<A...>& event, F&& fn) {
    Extra().subscriptions.push_back(event.Subscribe(std::forward<F>(fn)));
  }

  // Look-ups on the own node (defined in Node.h).
  template <class T> T* Get() const;
  template <class T> T* GetInChildren(bool includeHidden = false) const;

 private:
  friend class Node;
  friend class Scene;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool shownCalled_ = false;  // OnShow was called and OnHide not yet
  bool removed_ = false;
  bool noFixedStep_ = false;  // OnFixedStep is the empty default
  bool noFrame_ = false;      // OnFrame is the empty default
  // A routine was started for it: only then has a removal any routine of its to look for among
  // the scene's thousand.
  bool ranRoutines_ = false;
  StartRun* startRun_ = nullptr;  // the run of hidden components waiting to start it is in
  std::uint64_t createdOrder_ = 0;  // its place in the step lists, set when it is created
  // Kept apart, made at the first use: most of a horde's components have none of these, and
  // without them a component's own fields sit close to the flags every step loop reads.
  struct Extras {
    std::unordered_map<std::string, std::function<void(const Arg&)>> ops;
    std::unordered_map<std::string, std::function<Routine()>> routineFactories;
    std::vector<Subscription> subscriptions;
  };
  std::unique_ptr<Extras> extras_;
  Extras& Extra() {
    if (!extras_) extras_ = std::make_unique<Extras>();
    return *extras_;
  }
};

}  // namespace ds
