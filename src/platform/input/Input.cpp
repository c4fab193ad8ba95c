/*
 * Keeps one frame's input as process-wide state: the backend setters overwrite it, and the getters
 * hand it out unchanged until the next overwrite. The pad layout, the aim origin and the interface
 * hit test live here too, but they describe the screen rather than a frame, so Clear leaves them
 * alone.
 */
#include "platform/input/Input.h"

#include "platform/core/ProcessState.h"

namespace ds::Input {
namespace {
struct State {
  std::vector<Touch> touches;
  bool backPressed = false;
  bool backHeld = false;
  bool submit = false;
  Vec2 nav{0};
  Vec2 screen{1280, 720};
  bool hasPads = false;
  PadLayout pads;
  std::function<Vec2()> aimOrigin;
  std::function<bool(Vec2)> uiHit;
};
State g_state;
const bool g_registered = ProcessState::Register([] { g_state = State{}; });
}  // namespace

int TouchCount() { return static_cast<int>(g_state.touches.size()); }
// at() throws for an index outside the list; a negative one becomes huge in the cast and throws
// too.
const Touch& GetTouch(int index) { return g_state.touches.at(static_cast<size_t>(index)); }
const std::vector<Touch>& Touches() { return g_state.touches; }
bool BackPressed() { return g_state.backPressed; }
bool BackHeld() { return g_state.backHeld; }
Vec2 ScreenSize() { return g_state.screen; }
bool SubmitPressed() { return g_state.submit; }
Vec2 NavPressed() { return g_state.nav; }

void SetTouches(std::vector<Touch> touches) { g_state.touches = std::move(touches); }
void SetBack(bool pressedThisFrame, bool held) {
  g_state.backPressed = pressedThisFrame;
  g_state.backHeld = held;
}
void SetInterfaceKeys(bool submitPressed, Vec2 navPressed) {
  g_state.submit = submitPressed;
  g_state.nav = navPressed;
}
void SetScreenSize(Vec2 pixels) { g_state.screen = pixels; }
void Clear() {
  g_state.touches.clear();
  g_state.backPressed = g_state.backHeld = false;
  g_state.submit = false;
  g_state.nav = Vec2(0);
}

void SetPads(const PadLayout& pads) {
  g_state.pads = pads;
  g_state.hasPads = true;
}
void ClearPads() { g_state.hasPads = false; }
// Points into the shared state, so a later SetPads changes what a kept pointer shows.
const PadLayout* Pads() { return g_state.hasPads ? &g_state.pads : nullptr; }

void SetAimOrigin(std::function<Vec2()> origin) { g_state.aimOrigin = std::move(origin); }
// With no callback, a 1280 by 720 screen gives (640, 360).
Vec2 AimOrigin() { return g_state.aimOrigin ? g_state.aimOrigin() : g_state.screen * 0.5f; }

void SetUiHitTest(std::function<bool(Vec2)> hit) { g_state.uiHit = std::move(hit); }
bool PointerOverUi(Vec2 pixel) { return g_state.uiHit && g_state.uiHit(pixel); }

}  // namespace ds::Input
