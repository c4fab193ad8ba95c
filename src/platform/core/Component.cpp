/*
 * Passes a component's routines and delayed calls on to its scene, and keeps operations and
 * routine factories under names. Names are looked up when used, so registration has to come first;
 * an unknown one gives an empty handle or false. The scene is reached through the node, so the
 * component must be attached before these calls.
 */
#include "platform/core/Component.h"

#include "platform/core/Scene.h"

namespace ds {

Component::~Component() = default;

Scene& Component::scene() const { return node_->scene(); }
Engine& Component::engine() const { return node_->scene().engine(); }
const Time& Component::time() const { return node_->scene().time(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  OnEnabledChanged(on);
}


RoutineHandle Component::StartRoutine(Routine routine) {
  if (removed_ || !node_->IsShown()) return {};  // a hidden component cannot run routines
  ranRoutines_ = true;
  return scene().routines().Start(this, std::move(routine));
}

void Component::RegisterRoutine(const std::string& name, std::function<Routine()> factory) {
  Extra().routineFactories[name] = std::move(factory);
}

RoutineHandle Component::StartRoutine(const std::string& name) {
  // Tests `extras_` directly, since Extra() would allocate the tables just to find nothing.
  if (!extras_) return {};
  auto it = extras_->routineFactories.find(name);
  if (it == extras_->routineFactories.end() || removed_ || !node_->IsShown()) return {};
  ranRoutines_ = true;
  // Calls the factory on each start, so each run gets a routine of its own.
  return scene().routines().Start(this, it->second(), name);
}

void Component::StopRoutine(RoutineHandle h) { scene().routines().Stop(h); }
void Component::StopRoutine(const std::string& name) { scene().routines().StopNamed(this, name); }
void Component::StopAllRoutines() { scene().routines().StopAll(this); }
bool Component::IsRunning(RoutineHandle h) const { return scene().routines().IsRunning(h); }

void Component::RegisterOp(const std::string& name, std::function<void()> fn) {
  // Wrapped to the one signature the table holds; an argument passed to such an operation is
  // dropped.
  Extra().ops[name] = [f = std::move(fn)](const Arg&) { f(); };
}
void Component::RegisterOp(const std::string& name, std::function<void(const Arg&)> fn) {
  Extra().ops[name] = std::move(fn);
}
bool Component::HasOp(const std::string& name) const { return extras_ && extras_->ops.count(name) != 0; }

bool Component::CallOp(const std::string& name, const Arg& arg) {
  if (!extras_) return false;
  auto it = extras_->ops.find(name);
  if (it == extras_->ops.end() || removed_) return false;
  auto fn = it->second;  // the op may re-register itself
  scene().Guard(*this, name.c_str(), [&] { fn(arg); });
  return true;
}

void Component::Schedule(const std::string& name, float delay) { scene().ScheduleCall(this, name, delay, 0); }
void Component::ScheduleRepeating(const std::string& name, float delay, float period) {
  // A period of zero or less becomes 0, the value Schedule passes for a single call.
  scene().ScheduleCall(this, name, delay, period > 0 ? period : 0);
}
// The pointer picks one name; null stands for all of this component's calls.
void Component::CancelScheduled(const std::string& name) { scene().CancelCalls(this, &name); }
void Component::CancelAllScheduled() { scene().CancelCalls(this, nullptr); }
bool Component::IsScheduled(const std::string& name) const { return scene().HasCall(this, name); }

}  // namespace ds
