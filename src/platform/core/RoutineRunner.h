#pragma once
// Keeps the routines of one scene and resumes them at the frame's two routine points.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/Time.h"

namespace ds {

class Component;

struct RoutineState {
  std::uint64_t id = 0;
  Component* owner = nullptr;
  std::string name;  // set when started by name
  Routine top;
  std::coroutine_handle<> leaf;  // the innermost step that is waiting
  WaitKind wait = WaitKind::None;
  double wake = 0;
  std::uint64_t waitFrame = 0;
  std::function<bool()> pred;
  bool finished = false;
  bool stopped = false;
  const Time* time = nullptr;
};

class RoutineRunner {
 public:
  using ErrorSink = std::function<void(const std::string&)>;
  RoutineRunner(const Time& time, ErrorSink onError) : time_(time), onError_(std::move(onError)) {}
  ~RoutineRunner();

  // Runs the first step at once; a routine that finishes in it still gets a (dead) handle.
  RoutineHandle Start(Component* owner, Routine routine, std::string name = {});
  void Stop(RoutineHandle h);
  void StopNamed(const Component* owner, const std::string& name);
  void StopAll(const Component* owner);
  bool IsRunning(RoutineHandle h) const;
  size_t Count() const;

  void ResumeFrame();       // game-time, real-time, next-frame and predicate waits
  void ResumeEndOfFrame();  // end-of-frame waits

 private:
  // What the frame's walks read of each state, kept beside the states so that a horde's waiting
  // routines are looked at without reading one state each. Written after each resume and stop.
  struct Hot {
    WaitKind wait = WaitKind::None;
    bool done = false;  // stopped or finished
    std::uint64_t waitFrame = 0;
    double wake = 0;
  };
  void Resume(size_t i);
  bool Ready(size_t i) const;
  void MarkStopped(size_t i);
  void Sweep();

  const Time& time_;
  ErrorSink onError_;
  std::vector<std::unique_ptr<RoutineState>> states_;
  // Each state's owner, beside it: removing a component looks for its routines among them
  // without reading every state.
  std::vector<const Component*> owners_;
  std::vector<Hot> hot_;
  bool sweepDue_ = false;  // a state ended since the last sweep
  std::uint64_t nextId_ = 1;
  int depth_ = 0;  // frames are only freed when no routine is on the stack
};

}  // namespace ds
