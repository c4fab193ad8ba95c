#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "platform/core/Object.h"

namespace ds {
namespace {

struct Thing : Object {
  int value = 7;
};

TEST(Handles, ReadEmptyOnceTheirObjectExpiresAndStayEmptyWhenItsSlotIsReused) {
  const std::size_t liveBefore = handles::LiveCount();
  auto a = std::make_unique<Thing>();
  Weak<Thing> h(a.get());
  ASSERT_EQ(h.Get(), a.get());
  Weak<Object> widened(h);
  EXPECT_EQ(widened.Get(), a.get());

  a->ExpireHandles();  // removed, not yet freed
  EXPECT_FALSE(h);
  EXPECT_FALSE(widened);
  EXPECT_FALSE(Weak<Thing>(a.get())) << "a handle made from an expired object starts empty";
  a->ExpireHandles();  // twice is harmless: the slot is freed once
  a.reset();
  EXPECT_THROW(h->value++, EmptyHandleError);

  // Churn through far more objects than the slots held back from reuse, keeping some alive:
  // the old handle's slot is handed out again, and the handle must still read as empty.
  std::vector<std::unique_ptr<Thing>> kept;
  std::vector<Weak<Thing>> keptHandles;
  for (int i = 0; i < 20000; ++i) {
    auto t = std::make_unique<Thing>();
    if (i % 100 == 0) {
      keptHandles.emplace_back(t.get());
      kept.push_back(std::move(t));
    }
  }
  EXPECT_FALSE(h);
  for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(keptHandles[i].Get(), kept[i].get()) << i;
  EXPECT_EQ(handles::LiveCount(), liveBefore + kept.size());
  kept.clear();
  EXPECT_EQ(handles::LiveCount(), liveBefore) << "every slot is given back";
}

TEST(Handles, ObjectsMadeAndFreedOnTwoThreadsKeepTheirOwnHandles) {
  auto churn = [] {
    int wrong = 0;
    std::vector<std::unique_ptr<Thing>> live;
    std::vector<Weak<Thing>> handles;
    for (int i = 0; i < 30000; ++i) {
      live.push_back(std::make_unique<Thing>());
      handles.emplace_back(live.back().get());
      if (live.size() > 64) {
        Weak<Thing> gone = handles.front();
        live.erase(live.begin());
        handles.erase(handles.begin());
        wrong += gone.Get() != nullptr;
      }
      for (size_t k = 0; k < live.size(); k += 16) wrong += handles[k].Get() != live[k].get();
    }
    return wrong;
  };
  int wrong[2] = {0, 0};
  std::thread other([&] { wrong[1] = churn(); });
  wrong[0] = churn();
  other.join();
  EXPECT_EQ(wrong[0], 0);
  EXPECT_EQ(wrong[1], 0);
}

}  // namespace
}  // namespace ds
