#include "platform/input/Input.h"

#include "platform/core/ProcessState.h"

namespace ds::Input {
namespace {
struct State {
  std::vector<Touch> touches;
  bool backPressed = false;
  bool backHeld = false;
  Vec2 screen{1280, 720};
};
State g_state;
const bool g_registered = ProcessState::Register([] { g_state = State{}; });
}  // namespace

int TouchCount() { return static_cast<int>(g_state.touches.size()); }
const Touch& GetTouch(int index) { return g_state.touches.at(static_cast<size_t>(index)); }
const std::vector<Touch>& Touches() { return g_state.touches; }
bool BackPressed() { return g_state.backPressed; }
bool BackHeld() { return g_state.backHeld; }
Vec2 ScreenSize() { return g_state.screen; }

void SetTouches(std::vector<Touch> touches) { g_state.touches = std::move(touches); }
void SetBack(bool pressedThisFrame, bool held) {
  g_state.backPressed = pressedThisFrame;
  g_state.backHeld = held;
}
void SetScreenSize(Vec2 pixels) { g_state.screen = pixels; }
void Clear() {
  g_state.touches.clear();
  g_state.backPressed = g_state.backHeld = false;
}

}  // namespace ds::Input
