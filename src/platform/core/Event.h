#pragma once
// Multicast events. A subscription is a token its owner keeps; when the token goes, so does the
// handler, so a process-wide event can never call into a dead scene.
#include <functional>
#include <memory>
#include <vector>

namespace ds {

namespace detail {
struct SlotBase {
  bool live = true;
};
}  // namespace detail

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::weak_ptr<detail::SlotBase> slot) : slot_(std::move(slot)) {}
  Subscription(Subscription&& o) noexcept : slot_(std::move(o.slot_)) { o.slot_.reset(); }
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      slot_ = std::move(o.slot_);
      o.slot_.reset();
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  void Reset() {
    if (auto s = slot_.lock()) s->live = false;
    slot_.reset();
  }
  bool Active() const {
    auto s = slot_.lock();
    return s && s->live;
  }

 private:
  std::weak_ptr<detail::SlotBase> slot_;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  [[nodiscard]] Subscription Subscribe(Handler fn) {
    if (raising_ == 0) Compact();
    auto slot = std::make_shared<Slot>();
    slot->fn = std::move(fn);
    slots_.push_back(slot);
    return Subscription(slot);
  }

  // Handlers run in subscription order; ones added while raising wait for the next raise.
  void Raise(Args... args) {
    const size_t n = slots_.size();
    ++raising_;
    for (size_t i = 0; i < n; ++i) {
      std::shared_ptr<Slot> slot = slots_[i];
      if (slot->live) slot->fn(args...);
    }
    if (--raising_ == 0) Compact();
  }

  bool HasSubscribers() const {
    for (auto& s : slots_)
      if (s->live) return true;
    return false;
  }
  void Clear() {
    for (auto& s : slots_) s->live = false;
    if (raising_ == 0) slots_.clear();
  }

 private:
  struct Slot : detail::SlotBase {
    Handler fn;
  };
  void Compact() {
    std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return !s->live; });
  }
  std::vector<std::shared_ptr<Slot>> slots_;
  int raising_ = 0;  // compaction waits until no raise is on the stack
};

}  // namespace ds
