/*
 * Runs coroutines as routines that sleep between frames. Start and the two frame walks go through
 * Resume, which sets g_current so that a wait made inside the routine is recorded in its state.
 * Awaiting a child moves the state's leaf down to it, and the child's end moves it back up. Three
 * lists share one index per routine, and ended entries stay in place until Sweep, which waits
 * until no routine is on the stack.
 */
#include "platform/core/RoutineRunner.h"

#include "platform/core/Log.h"

namespace ds {
namespace {
thread_local RoutineState* g_current = nullptr;
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

RoutineState* detail::CurrentRoutine() { return g_current; }

void detail::SetWait(WaitKind kind, double seconds, std::function<bool()> pred, std::coroutine_handle<> leaf) {
  RoutineState* s = g_current;
  if (!s) {
    Log::Error("a routine waited without being started by a component; it will never resume");
    return;
  }
  s->leaf = leaf;
  s->wait = kind;
  s->waitFrame = s->time->frameCount;
  s->pred = std::move(pred);
  // The wake time counts from the moment of waiting: a 0.1 s wait made at 12.0 and resumed late at
  // 12.13 is followed by one due at 12.23.
  if (kind == WaitKind::GameTime) s->wake = s->time->time + seconds;
  if (kind == WaitKind::RealTime) s->wake = s->time->realTime + seconds;
}

// A finished child hands control straight to its parent. A top routine has no continuation, so
// control returns to Resume, which finds it done and can still read its error.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto cont = h.promise().continuation;
  if (cont) {
    if (g_current) g_current->leaf = cont;
    return cont;
  }
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> parent) {
  handle_.promise().continuation = parent;
  if (g_current) g_current->leaf = handle_;
  return handle_;
}

// A child's exception surfaces in its parent at the co_await; uncaught there, it climbs on until
// Resume reports it.
void Routine::await_resume() {
  if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

RoutineRunner::~RoutineRunner() {
  // Frames are destroyed here, owners are already gone or going: nothing resumes.
  states_.clear();
  owners_.clear();
  hot_.clear();
}

RoutineHandle RoutineRunner::Start(Component* owner, Routine routine, std::string name) {
  if (!routine.Valid()) return {};
  auto state = std::make_unique<RoutineState>();
  state->id = nextId_++;
  state->owner = owner;
  state->name = std::move(name);
  // Read before the move below, which empties `routine`.
  state->leaf = routine.GetHandle();
  state->top = std::move(routine);
  state->time = &time_;
  RoutineHandle h{state->id};
  states_.push_back(std::move(state));
  owners_.push_back(owner);
  hot_.emplace_back();
  // Must come last: the first step may start or stop routines, so all three lists need this entry
  // already.
  Resume(states_.size() - 1);
  return h;
}

void RoutineRunner::Resume(size_t i) {
  RoutineState& s = *states_[i];  // owned by pointer: stays put while the lists grow
  // Resumes nest when a routine starts another, so the outer one must become current again
  // afterwards.
  RoutineState* prev = g_current;
  g_current = &s;
  s.wait = WaitKind::None;
  ++depth_;
  s.leaf.resume();
  --depth_;
  g_current = prev;
  auto top = s.top.GetHandle();
  if (top.done()) {
    s.finished = true;
    if (top.promise().error) {
      std::string what = "unknown error";
      try {
        std::rethrow_exception(top.promise().error);
      } catch (const std::exception& e) {
        what = e.what();
      } catch (...) {
      }
      if (onError_) onError_("routine " + (s.name.empty() ? std::to_string(s.id) : s.name) + " failed: " + what);
    }
  }
  Hot& hot = hot_[i];  // looked up again: the routine may have started others
  hot.wait = s.wait;
  hot.waitFrame = s.waitFrame;
  hot.wake = s.wake;
  if (s.finished || s.stopped) {
    hot.done = true;
    sweepDue_ = true;
  }
}

// Only marks: the routine may be the one running now, and its frame must outlive the call.
void RoutineRunner::MarkStopped(size_t i) {
  states_[i]->stopped = true;
  hot_[i].done = true;
  sweepDue_ = true;
}

void RoutineRunner::Stop(RoutineHandle h) {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i]->id == h.id) MarkStopped(i);
}

void RoutineRunner::StopNamed(const Component* owner, const std::string& name) {
  for (size_t i = 0; i < states_.size(); ++i)
    if (owners_[i] == owner && states_[i]->name == name) MarkStopped(i);
}

void RoutineRunner::StopAll(const Component* owner) {
  bool any = false;
  for (size_t i = 0; i < owners_.size(); ++i)
    if (owners_[i] == owner) {
      MarkStopped(i);
      any = true;
    }
  if (any && depth_ == 0) Sweep();
}

bool RoutineRunner::IsRunning(RoutineHandle h) const {
  for (auto& s : states_)
    if (s->id == h.id) return !s->stopped && !s->finished;
  return false;
}

size_t RoutineRunner::Count() const {
  size_t n = 0;
  for (auto& s : states_)
    if (!s->stopped && !s->finished) ++n;
  return n;
}

bool RoutineRunner::Ready(size_t i) const {
  const Hot& s = hot_[i];
  // A wait never ends in the frame it was made, so even a zero-second one lasts until a later
  // frame.
  if (s.done || time_.frameCount <= s.waitFrame) return false;
  switch (s.wait) {
    case WaitKind::GameTime: return time_.time + kTimeEpsilon >= s.wake;
    case WaitKind::RealTime: return time_.realTime + kTimeEpsilon >= s.wake;
    case WaitKind::NextFrame: return true;
    case WaitKind::Until: {
      const RoutineState& state = *states_[i];
      return !state.pred || state.pred();
    }
    default: return false;
  }
}

void RoutineRunner::ResumeFrame() {
  // Routines started during the walk land past n; their first step has already run.
  const size_t n = states_.size();
  for (size_t i = 0; i < n; ++i)
    if (Ready(i)) Resume(i);
  Sweep();
}

void RoutineRunner::ResumeEndOfFrame() {
  const size_t n = states_.size();
  // No frame check here: a wait made earlier in this frame ends at this frame's end.
  for (size_t i = 0; i < n; ++i)
    if (!hot_[i].done && hot_[i].wait == WaitKind::EndOfFrame) Resume(i);
  Sweep();
}

// Closes the gaps in order, moving all three lists alike: with B done, A B C becomes A C, and C's
// index drops from 2 to 1.
void RoutineRunner::Sweep() {
  if (depth_ != 0 || !sweepDue_) return;
  sweepDue_ = false;
  size_t kept = 0;
  for (size_t i = 0; i < states_.size(); ++i) {
    if (hot_[i].done) continue;
    if (kept != i) {
      states_[kept] = std::move(states_[i]);
      owners_[kept] = owners_[i];
      hot_[kept] = hot_[i];
    }
    ++kept;
  }
  states_.resize(kept);
  owners_.resize(kept);
  hot_.resize(kept);
}

}  // namespace ds
