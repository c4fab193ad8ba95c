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
  if (kind == WaitKind::GameTime) s->wake = s->time->time + seconds;
  if (kind == WaitKind::RealTime) s->wake = s->time->realTime + seconds;
}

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

void Routine::await_resume() {
  if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

RoutineRunner::~RoutineRunner() {
  // Frames are destroyed here, owners are already gone or going: nothing resumes.
  states_.clear();
  owners_.clear();
}

RoutineHandle RoutineRunner::Start(Component* owner, Routine routine, std::string name) {
  if (!routine.Valid()) return {};
  auto state = std::make_unique<RoutineState>();
  state->id = nextId_++;
  state->owner = owner;
  state->name = std::move(name);
  state->leaf = routine.GetHandle();
  state->top = std::move(routine);
  state->time = &time_;
  RoutineState& s = *state;
  states_.push_back(std::move(state));
  owners_.push_back(owner);
  RoutineHandle h{s.id};
  Resume(s);
  return h;
}

void RoutineRunner::Resume(RoutineState& s) {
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
}

void RoutineRunner::Stop(RoutineHandle h) {
  for (auto& s : states_)
    if (s->id == h.id) s->stopped = true;
}

void RoutineRunner::StopNamed(const Component* owner, const std::string& name) {
  for (auto& s : states_)
    if (s->owner == owner && s->name == name) s->stopped = true;
}

void RoutineRunner::StopAll(const Component* owner) {
  bool any = false;
  for (size_t i = 0; i < owners_.size(); ++i)
    if (owners_[i] == owner) {
      states_[i]->stopped = true;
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

bool RoutineRunner::Ready(const RoutineState& s) const {
  if (s.stopped || s.finished || time_.frameCount <= s.waitFrame) return false;
  switch (s.wait) {
    case WaitKind::GameTime: return time_.time + kTimeEpsilon >= s.wake;
    case WaitKind::RealTime: return time_.realTime + kTimeEpsilon >= s.wake;
    case WaitKind::NextFrame: return true;
    case WaitKind::Until: return !s.pred || s.pred();
    default: return false;
  }
}

void RoutineRunner::ResumeFrame() {
  const size_t n = states_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineState& s = *states_[i];
    if (Ready(s)) Resume(s);
  }
  Sweep();
}

void RoutineRunner::ResumeEndOfFrame() {
  const size_t n = states_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineState& s = *states_[i];
    if (!s.stopped && !s.finished && s.wait == WaitKind::EndOfFrame) Resume(s);
  }
  Sweep();
}

void RoutineRunner::Sweep() {
  if (depth_ != 0) return;
  size_t kept = 0;
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i]->stopped || states_[i]->finished) continue;
    if (kept != i) {
      states_[kept] = std::move(states_[i]);
      owners_[kept] = owners_[i];
    }
    ++kept;
  }
  states_.resize(kept);
  owners_.resize(kept);
}

}  // namespace ds
