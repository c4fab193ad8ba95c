/*
 * Builds SDL events from key names, pixels and phases and passes them straight to HandleSdlEvent,
 * not through SDL's queue. Each event starts zeroed, so its window id is 0 and the backend's scale
 * from points to pixels stays 1. That is why positions need only a flip of y here, which the
 * backend undoes.
 */
#include "platform/input/SyntheticEvents.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"

namespace ds::SyntheticInput {
namespace {

std::string Lower(std::string s) {
  // The unsigned char parameter matters: tolower is undefined for negative values other than EOF.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

const std::map<std::string, SDL_Keycode>& Keys() {
  static const std::map<std::string, SDL_Keycode> keys = [] {
    std::map<std::string, SDL_Keycode> k = {
        {"escape", SDLK_ESCAPE}, {"esc", SDLK_ESCAPE}, {"enter", SDLK_RETURN},   {"return", SDLK_RETURN},
        {"space", SDLK_SPACE},   {"tab", SDLK_TAB},    {"backspace", SDLK_BACKSPACE}, {"back", SDLK_AC_BACK},
        {"f11", SDLK_F11},       {"up", SDLK_UP},      {"down", SDLK_DOWN},       {"left", SDLK_LEFT},
        {"right", SDLK_RIGHT},
    };
    // SDL's key codes for letters and digits are their ASCII values, so the characters can be
    // cast.
    for (char c = 'a'; c <= 'z'; ++c) k[std::string(1, c)] = static_cast<SDL_Keycode>(c);
    for (char c = '0'; c <= '9'; ++c) k[std::string(1, c)] = static_cast<SDL_Keycode>(c);
    return k;
  }();
  return keys;
}

const std::map<std::string, SDL_GameControllerButton>& PadButtons() {
  static const std::map<std::string, SDL_GameControllerButton> buttons = {
      {"pada", SDL_CONTROLLER_BUTTON_A},          {"padb", SDL_CONTROLLER_BUTTON_B},
      {"padx", SDL_CONTROLLER_BUTTON_X},          {"pady", SDL_CONTROLLER_BUTTON_Y},
      {"padback", SDL_CONTROLLER_BUTTON_BACK},    {"padstart", SDL_CONTROLLER_BUTTON_START},
      {"padup", SDL_CONTROLLER_BUTTON_DPAD_UP},   {"paddown", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
      {"padleft", SDL_CONTROLLER_BUTTON_DPAD_LEFT}, {"padright", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
  };
  return buttons;
}

// Window points, origin top-left.
void ToWindow(Vec2 px, Sint32& x, Sint32& y) {
  // SDL's mouse positions are whole numbers, so fractions are lost: on a 720 pixel high screen y =
  // 700.4 becomes 20 and arrives as 700.
  x = static_cast<Sint32>(std::lround(px.x));
  y = static_cast<Sint32>(std::lround(Input::ScreenSize().y - px.y));
}

}  // namespace

bool IsKnownKey(const std::string& name) {
  const std::string n = Lower(name);
  return Keys().count(n) || PadButtons().count(n);
}

// Looks among the keys first, then the pad buttons. The repeat field stays 0, so the backend takes
// a key-down as a fresh press and not as auto-repeat.
bool Key(const std::string& name, bool down) {
  const std::string n = Lower(name);
  SDL_Event e{};
  if (auto k = Keys().find(n); k != Keys().end()) {
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = k->second;
  } else if (auto b = PadButtons().find(n); b != PadButtons().end()) {
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.cbutton.button = static_cast<Uint8>(b->second);
  } else {
    return false;
  }
  HandleSdlEvent(e);
  return true;
}

void MouseMove(Vec2 px) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  ToWindow(px, e.motion.x, e.motion.y);
  HandleSdlEvent(e);
}

void MouseButton(Vec2 px, bool down) {
  MouseMove(px);
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  ToWindow(px, e.button.x, e.button.y);
  HandleSdlEvent(e);
}

void Finger(std::int64_t id, Vec2 px, int phase) {
  SDL_Event e{};
  // Any phase other than 0 and 1 lets the finger go.
  e.type = phase == 0 ? SDL_FINGERDOWN : phase == 1 ? SDL_FINGERMOTION : SDL_FINGERUP;
  e.tfinger.fingerId = id;
  const Vec2 screen = Input::ScreenSize();
  // The reverse of the backend's conversion, so the screen size must not be zero: y = 540 of 720
  // gives 0.25.
  e.tfinger.x = px.x / screen.x;
  e.tfinger.y = 1.f - px.y / screen.y;
  HandleSdlEvent(e);
}

}  // namespace ds::SyntheticInput
