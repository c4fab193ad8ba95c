// The window hands every pumped event to its listeners and reports a close request.
#include <gtest/gtest.h>

#include <SDL.h>

#include "RenderFixture.h"

namespace ds::test {
namespace {

// Pushes events onto SDL's queue and pumps them through the fixture's window to check what
// listeners receive and what PumpEvents returns, then checks the reported sizes.
class WindowEvents : public RenderTest {};

TEST_F(WindowEvents, ListenersSeeEveryEventAndQuitEndsTheRun) {
  std::vector<Uint32> seen;
  const int id = AddEventListener([&](const void* e) { seen.push_back(static_cast<const SDL_Event*>(e)->type); });
  SDL_Event user{};
  user.type = SDL_USEREVENT;
  SDL_PushEvent(&user);
  EXPECT_TRUE(window_->PumpEvents());
  // Searches the list instead of comparing it whole, since SDL may queue events of its own.
  EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<Uint32>(SDL_USEREVENT)), seen.end());

  // The listener writes to the local `seen`, so it must not outlive this test.
  RemoveEventListener(id);
  seen.clear();
  SDL_PushEvent(&user);
  EXPECT_TRUE(window_->PumpEvents());
  EXPECT_TRUE(seen.empty());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(window_->PumpEvents());
}

TEST_F(WindowEvents, SizesAreThoseOfTheOpenWindow) {
  EXPECT_EQ(MainWindow(), window_);
  EXPECT_EQ(DrawableSize(), Vec2(kW, kH));
  EXPECT_EQ(WindowSize(), Vec2(kW, kH));
  std::string error;
  EXPECT_EQ(Window::Open({}, &error), nullptr);  // one window per process
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace ds::test
