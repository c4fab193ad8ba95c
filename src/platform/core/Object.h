#pragma once
// Base of everything a weak handle can point at (nodes and components).
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace ds {

// Every live object holds a slot in one process-wide table of generation counts, and a handle
// keeps the slot and the count it was made with. Expiring an object bumps its slot's count, so
// every handle to it reads as empty from then on. The counts lie side by side, four bytes each:
// checking a handle reads a line shared with its neighbours' counts instead of a control block
// of its own somewhere in the heap, and copying one writes nothing shared.
namespace handles {
constexpr std::uint32_t kPageBits = 12;
constexpr std::uint32_t kPageSize = 1u << kPageBits;
constexpr std::uint32_t kPages = 1u << 14;  // room for 64 million live objects
struct Page {
  std::atomic<std::uint32_t> count[kPageSize];
};
extern std::atomic<Page*> g_pages[kPages];

inline std::uint32_t GenerationOf(std::uint32_t slot) {
  // A page, once published, stays where it is; other threads only ever bump other slots.
  return g_pages[slot >> kPageBits].load(std::memory_order_acquire)->count[slot & (kPageSize - 1)].load(
      std::memory_order_acquire);
}
// A free slot and its current count; slots come back only after many others were freed, so
// one slot's count takes billions of years of frames to come round again.
std::uint32_t Acquire(std::uint32_t& generation);
// Bumps the slot's count (its handles read as empty) and frees it for reuse.
void Release(std::uint32_t slot);
// Slots in use.
std::size_t LiveCount();
}  // namespace handles

class Object {
 public:
  Object() { slot_ = handles::Acquire(generation_); }
  virtual ~Object() { ExpireHandles(); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // From here on every handle to it reads as empty, though the object is not freed yet (a
  // removal flush frees what it removed once, at its end).
  void ExpireHandles() {
    if (!Expired()) handles::Release(slot_);
  }
  bool Expired() const { return handles::GenerationOf(slot_) != generation_; }

 private:
  template <class T>
  friend class Weak;
  std::uint32_t slot_;
  std::uint32_t generation_;
};

// Thrown when game code uses a handle whose object is gone.
class EmptyHandleError : public std::logic_error {
 public:
  explicit EmptyHandleError(const std::string& what) : std::logic_error(what) {}
};

// A reference that reads as empty once its object has been removed.
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(std::nullptr_t) {}
  Weak(T* obj) {  // NOLINT: implicit on purpose, handles are filled from plain pointers
    if (obj) {
      const Object* o = static_cast<const Object*>(obj);
      ptr_ = obj;
      slot_ = o->slot_;
      generation_ = o->generation_;  // an object already expired gives a handle already empty
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Weak(const Weak<U>& other) : Weak(other.Get()) {}

  T* Get() const { return ptr_ && handles::GenerationOf(slot_) == generation_ ? ptr_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }
  void Reset() { *this = Weak(); }

  bool operator==(const Weak& o) const { return Get() == o.Get(); }
  bool operator==(const T* o) const { return Get() == o; }

 private:
  T& Checked() const {
    T* p = Get();
    if (!p) throw EmptyHandleError("use of an empty handle");
    return *p;
  }
  T* ptr_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace ds
