/*
 * Translates SDL events into calls on the desktop devices and tracks which kind of device was used
 * last. HandleSdlEvent sorts events by type, partly through the key, button, axis and pad helpers,
 * and the changes wait in DesktopInput until SampleInput runs, which the installed engine system
 * does at frame start. Open controllers sit in one map keyed by joystick instance id; InitSdlInput
 * and device-added events fill it, removals and ShutdownSdlInput empty it.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/input/DesktopInput.h"
#include "platform/input/GamepadFlag.h"
#include "platform/input/Input.h"

namespace ds {
namespace {

struct Pads {
  std::map<SDL_JoystickID, SDL_GameController*> open;
  bool subsystem = false;
};
Pads g_pads;
std::function<void(Input::Device)> g_deviceUse;
int g_deviceInUse = -1;  // unknown until the first device speaks
const bool g_registered = ProcessState::Register([] {
  // Tests never open real devices; a reset only forgets them.
  g_pads.open.clear();
  g_deviceUse = {};
  g_deviceInUse = -1;
});

// Reports a device only when it differs from the last one, so a stream of mouse moves makes one
// call. The value is kept even with no listener set, so a listener set later hears only of the
// next change.
void Using(Input::Device device) {
  if (g_deviceInUse == static_cast<int>(device)) return;
  g_deviceInUse = static_cast<int>(device);
  if (g_deviceUse) g_deviceUse(device);
}

Vec2 Screen() { return Input::ScreenSize(); }

// SDL window coordinates are points with the origin top-left; ours are drawable pixels (the
// screen size the window reports) with the origin bottom-left.
Vec2 FromWindow(Uint32 windowId, int x, int y) {
  // The scale stays 1 for window id 0, an unknown window or one of zero size. With a 640 by 360
  // window on a 1280 by 720 screen it is 2, so point (100, 50) becomes pixel (200, 620).
  Vec2 scale(1);
  if (SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    if (ww > 0 && wh > 0) scale = Screen() / Vec2(static_cast<float>(ww), static_cast<float>(wh));
  }
  return {static_cast<float>(x) * scale.x, Screen().y - static_cast<float>(y) * scale.y};
}
// SDL gives finger positions as fractions from the top-left corner: y = 0.25 on a 720 pixel high
// screen becomes 540.
Vec2 FromNormalized(float x, float y) { return {x * Screen().x, (1.f - y) * Screen().y}; }

// Sint16 goes down to -32768, which would land just past -1 without the clamp.
float Axis(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.f, -1.f, 1.f); }
// Measured on the stick's length, not per axis: (0.25, 0.25) has length 0.35 and counts.
bool PastDeadZone(Vec2 v) { return glm::length(v) > DesktopInput::kStickDeadZone; }

// Takes SDL's device index, which is only good for opening; later events carry the instance id,
// hence the map's key.
void OpenPad(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    Log::Warn("gamepad ", deviceIndex, " could not be opened: ", SDL_GetError());
    return;
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  // SDL also announces pads that were plugged in at the start, so one pad can come through here
  // twice. SDL counts opens, so this close gives back just the second one.
  if (g_pads.open.count(id)) {
    SDL_GameControllerClose(c);
    return;
  }
  g_pads.open[id] = c;
  const char* name = SDL_GameControllerName(c);
  Log::Info("gamepad connected: ", name ? name : "unnamed");
}

void ClosePad(SDL_JoystickID id) {
  auto it = g_pads.open.find(id);
  if (it == g_pads.open.end()) return;
  SDL_GameControllerClose(it->second);
  g_pads.open.erase(it);
  Log::Info("gamepad disconnected");
  // With another pad still open the device in use stays the gamepad.
  if (g_pads.open.empty() && g_deviceInUse == static_cast<int>(Input::Device::Gamepad))
    Using(Input::Device::MouseKeyboard);
  // A stick or button held on the pad that went away must not keep the soldier walking.
  using DesktopInput::Key;
  DesktopInput::SetStick(DesktopInput::Stick::Left, Vec2(0));
  DesktopInput::SetStick(DesktopInput::Stick::Right, Vec2(0));
  DesktopInput::SetGamepadBack(false);
  // Only the gamepad's hold is let go; a key held on the keyboard is a separate source and stays
  // down.
  for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right, Key::Back, Key::Submit})
    DesktopInput::SetKey(k, false, DesktopInput::Source::Gamepad);
}

// Keys are matched by symbol, not by place: W is whichever key types w on the player's layout.
void OnKey(SDL_Keycode key, bool down) {
  using DesktopInput::Key;
  switch (key) {
    case SDLK_w: case SDLK_UP: DesktopInput::SetKey(Key::Up, down); break;
    case SDLK_s: case SDLK_DOWN: DesktopInput::SetKey(Key::Down, down); break;
    case SDLK_a: case SDLK_LEFT: DesktopInput::SetKey(Key::Left, down); break;
    case SDLK_d: case SDLK_RIGHT: DesktopInput::SetKey(Key::Right, down); break;
    case SDLK_ESCAPE: case SDLK_AC_BACK: DesktopInput::SetKey(Key::Back, down); break;
    case SDLK_RETURN: case SDLK_KP_ENTER: DesktopInput::SetKey(Key::Submit, down); break;
    default: break;
  }
}

// The pad's face and direction buttons: A presses, B goes back, the d-pad walks and moves the focus.
void OnPadButton(Uint8 button, bool down) {
  using DesktopInput::Key;
  constexpr auto pad = DesktopInput::Source::Gamepad;
  switch (button) {
    case SDL_CONTROLLER_BUTTON_BACK: DesktopInput::SetGamepadBack(down); break;
    case SDL_CONTROLLER_BUTTON_A: DesktopInput::SetKey(Key::Submit, down, pad); break;
    case SDL_CONTROLLER_BUTTON_B: DesktopInput::SetKey(Key::Back, down, pad); break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: DesktopInput::SetKey(Key::Up, down, pad); break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: DesktopInput::SetKey(Key::Down, down, pad); break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: DesktopInput::SetKey(Key::Left, down, pad); break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: DesktopInput::SetKey(Key::Right, down, pad); break;
    default: break;
  }
}

// Stick values per pad; the last one moved wins, so two pads do not fight.
void OnAxis(const SDL_ControllerAxisEvent& e) {
  // Null when the pad is not open, for instance for an event that arrives after its removal.
  SDL_GameController* c = SDL_GameControllerFromInstanceID(e.which);
  if (!c) return;
  // An event carries one axis, so both are read from the controller to get the whole stick. y is
  // negated because SDL's grows downwards and SetStick wants +y up.
  auto read = [c](SDL_GameControllerAxis x, SDL_GameControllerAxis y) {
    return Vec2(Axis(SDL_GameControllerGetAxis(c, x)), -Axis(SDL_GameControllerGetAxis(c, y)));
  };
  // For the other axes (the triggers) v stays zero, so they move no stick and do not count as
  // using the gamepad.
  Vec2 v(0);
  if (e.axis == SDL_CONTROLLER_AXIS_LEFTX || e.axis == SDL_CONTROLLER_AXIS_LEFTY) {
    v = read(SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY);
    DesktopInput::SetStick(DesktopInput::Stick::Left, v);
  } else if (e.axis == SDL_CONTROLLER_AXIS_RIGHTX || e.axis == SDL_CONTROLLER_AXIS_RIGHTY) {
    v = read(SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY);
    DesktopInput::SetStick(DesktopInput::Stick::Right, v);
  }
  if (PastDeadZone(v)) Using(Input::Device::Gamepad);
}

}  // namespace

// May be called again: the subsystem is started once and OpenPad drops pads that are already open.
bool InitSdlInput() {
  if (!g_pads.subsystem) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      Log::Warn("no gamepad support: ", SDL_GetError());
      return false;
    }
    g_pads.subsystem = true;
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenPad(i);
  return true;
}

void ShutdownSdlInput() {
  // Controllers are closed before the subsystem they belong to is stopped.
  for (auto& [id, c] : g_pads.open) SDL_GameControllerClose(c);
  g_pads.open.clear();
  if (g_pads.subsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  g_pads.subsystem = false;
}

void HandleSdlEvent(const void* sdlEvent) {
  // Null is ignored; anything else must point at an SDL_Event, as the cast cannot check it.
  if (sdlEvent) HandleSdlEvent(*static_cast<const SDL_Event*>(sdlEvent));
}

void HandleSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // SDL repeats key-down while a key is held; only the first is a change worth queuing.
      // Repeats and unmapped keys still mark the keyboard as in use.
      if (!e.key.repeat) OnKey(e.key.keysym.sym, e.type == SDL_KEYDOWN);
      if (e.type == SDL_KEYDOWN) Using(Input::Device::MouseKeyboard);
      break;
    case SDL_MOUSEMOTION:
      // SDL makes mouse motion out of touches as well; taken here, it would switch the device in
      // use from touch to mouse.
      if (e.motion.which != SDL_TOUCH_MOUSEID) {
        DesktopInput::SetMouse(FromWindow(e.motion.windowID, e.motion.x, e.motion.y));
        Using(Input::Device::MouseKeyboard);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touch screens also send synthetic mouse events; the fingers already count.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      // The pointer goes first, so that the press counts at the place of the click even when no
      // motion event led there.
      DesktopInput::SetMouse(FromWindow(e.button.windowID, e.button.x, e.button.y));
      DesktopInput::SetMouseButton(e.type == SDL_MOUSEBUTTONDOWN);
      Using(Input::Device::MouseKeyboard);
      break;
    case SDL_FINGERDOWN:
      DesktopInput::FingerDown(e.tfinger.fingerId, FromNormalized(e.tfinger.x, e.tfinger.y));
      Using(Input::Device::Touch);
      break;
    case SDL_FINGERMOTION:
      DesktopInput::FingerMove(e.tfinger.fingerId, FromNormalized(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      DesktopInput::FingerUp(e.tfinger.fingerId);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device `which` is the device index, for a removed one the instance id, as
      // OpenPad and ClosePad expect.
      OpenPad(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      ClosePad(e.cdevice.which);
      break;
    case SDL_CONTROLLERAXISMOTION:
      OnAxis(e.caxis);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      OnPadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      if (e.type == SDL_CONTROLLERBUTTONDOWN) Using(Input::Device::Gamepad);
      break;
    case SDL_WINDOWEVENT:
      // The window itself keeps the screen size (its drawable pixels) up to date.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        DesktopInput::ReleaseAll();  // keys let go in another window never send their key-up here
      break;
    default:
      break;
  }
}

void SampleInput() { DesktopInput::Sample(); }

namespace {
class InputSystem : public EngineSystem {
 public:
  InputSystem() { order = -100; }  // before everything else in the frame-start phase
  void FrameStart(Scene&, Time&) override { SampleInput(); }
};
}  // namespace

void InstallInput(Engine& engine) {
  static InputSystem system;  // stateless: one serves every engine
  // Taken out first, so that installing twice does not sample twice a frame.
  engine.RemoveSystem(&system);
  engine.AddSystem(&system);
}

bool Rumble(float strength, int ms) {
  if (g_pads.open.empty() || ms <= 0) return false;
  // Strength is held to 0 to 1 before scaling: 0.5 gives 32767, and 3 gives the full 65535.
  const auto level = static_cast<Uint16>(std::clamp(strength, 0.f, 1.f) * 0xFFFF);
  bool any = false;
  // Each pad is tried even after one has succeeded; one that can rumble is enough for true.
  for (auto& [id, c] : g_pads.open)
    if (SDL_GameControllerRumble(c, level, level, static_cast<Uint32>(ms)) == 0) any = true;
  return any;
}

bool GamepadConnected() { return !g_pads.open.empty(); }

void SetDeviceUseListener(std::function<void(Input::Device)> listener) { g_deviceUse = std::move(listener); }

}  // namespace ds
