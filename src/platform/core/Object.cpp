#include "platform/core/Object.h"

#include <deque>
#include <mutex>

namespace ds::handles {

std::atomic<Page*> g_pages[kPages];

namespace {
// A freed slot waits behind this many others before it is handed out again.
constexpr std::size_t kReuseAfter = 4096;

struct Slots {
  std::mutex mutex;
  std::deque<std::uint32_t> free;
  std::uint32_t next = 0;
  std::size_t live = 0;
};
// Never destroyed: objects held by statics may expire after every other static is gone.
Slots& TheSlots() {
  static Slots* slots = new Slots;
  return *slots;
}
}  // namespace

std::uint32_t Acquire(std::uint32_t& generation) {
  Slots& s = TheSlots();
  std::lock_guard lock(s.mutex);
  std::uint32_t slot;
  if (s.free.size() > kReuseAfter) {
    slot = s.free.front();
    s.free.pop_front();
  } else {
    slot = s.next++;
    if (slot >> kPageBits >= kPages) throw std::length_error("too many live objects");
    if ((slot & (kPageSize - 1)) == 0) g_pages[slot >> kPageBits].store(new Page{}, std::memory_order_release);
  }
  ++s.live;
  generation = GenerationOf(slot);
  return slot;
}

void Release(std::uint32_t slot) {
  Slots& s = TheSlots();
  std::lock_guard lock(s.mutex);
  g_pages[slot >> kPageBits].load(std::memory_order_relaxed)->count[slot & (kPageSize - 1)].fetch_add(
      1, std::memory_order_release);
  s.free.push_back(slot);
  --s.live;
}

std::size_t LiveCount() {
  Slots& s = TheSlots();
  std::lock_guard lock(s.mutex);
  return s.live;
}

}  // namespace ds::handles
