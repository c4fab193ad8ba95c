#include "platform/input/DesktopInput.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/core/ProcessState.h"
#include "platform/input/Input.h"

namespace ds::DesktopInput {
namespace {

struct Finger {
  std::int64_t id;
  int touchId;
  Vec2 pos;
};

enum class MouseMode { Up, Plain, Aim };

struct State {
  bool keys[5] = {};
  bool gamepadBack = false;
  Vec2 mouse{0};
  bool mouseButton = false;
  MouseMode mouseMode = MouseMode::Up;
  Vec2 sticks[2] = {Vec2(0), Vec2(0)};
  std::vector<Finger> fingers;  // in the order they went down
  int nextTouchId = 1;
  bool backWasHeld = false;
  std::map<int, Touch> last;  // last frame's touches by id, for the phases
};
State g;
const bool g_registered = ProcessState::Register([] { g = State{}; });

Vec2 ClampToRect(Vec2 p, const Input::PadRect& r) { return glm::clamp(p, r.min, r.max); }

// A point on the pad along `dir`, inside the pad's rectangle.
Vec2 OnPad(const Input::PadRect& r, Vec2 dir) {
  const Vec2 half = (r.max - r.min) * 0.5f;
  const float reach = 0.8f * std::min(half.x, half.y);
  return ClampToRect(r.Center() + dir * reach, r);
}

Vec2 KeyDirection() {
  Vec2 d(0);
  if (g.keys[static_cast<int>(Key::Up)]) d.y += 1;
  if (g.keys[static_cast<int>(Key::Down)]) d.y -= 1;
  if (g.keys[static_cast<int>(Key::Right)]) d.x += 1;
  if (g.keys[static_cast<int>(Key::Left)]) d.x -= 1;
  return d;
}

bool PastDeadZone(Vec2 v) { return glm::length(v) > kStickDeadZone; }

void Push(std::vector<Touch>& out, int id, Vec2 pos, int pad) {
  Touch t;
  t.fingerId = id;
  t.position = pos;
  t.pad = pad;
  auto it = g.last.find(id);
  if (it == g.last.end()) {
    t.phase = pad >= 0 ? TouchPhase::Moved : TouchPhase::Began;
  } else {
    t.deltaPosition = pos - it->second.position;
    const bool moved = t.deltaPosition != Vec2(0);
    t.phase = (moved || pad >= 0) ? TouchPhase::Moved : TouchPhase::Stationary;
  }
  out.push_back(t);
}

}  // namespace

void SetKey(Key key, bool down) { g.keys[static_cast<int>(key)] = down; }
void SetMouse(Vec2 pixel) { g.mouse = pixel; }
void SetMouseButton(bool down) { g.mouseButton = down; }
void SetStick(Stick stick, Vec2 value) { g.sticks[static_cast<int>(stick)] = glm::clamp(value, Vec2(-1), Vec2(1)); }
void SetGamepadBack(bool down) { g.gamepadBack = down; }

void FingerDown(std::int64_t id, Vec2 pixel) {
  for (auto& f : g.fingers)
    if (f.id == id) {
      f.pos = pixel;
      return;
    }
  g.fingers.push_back({id, g.nextTouchId++, pixel});
  if (g.nextTouchId >= kVirtualMoveFinger) g.nextTouchId = 1;
}
void FingerMove(std::int64_t id, Vec2 pixel) {
  for (auto& f : g.fingers)
    if (f.id == id) f.pos = pixel;
}
void FingerUp(std::int64_t id) {
  std::erase_if(g.fingers, [id](const Finger& f) { return f.id == id; });
}

void ReleaseAll() {
  for (bool& k : g.keys) k = false;
  g.gamepadBack = false;
  g.mouseButton = false;
  g.sticks[0] = g.sticks[1] = Vec2(0);
  g.fingers.clear();
}

void Sample() {
  const Input::PadLayout* pads = Input::Pads();

  // The mouse decides what it is when its button goes down and keeps that until it goes up.
  if (!g.mouseButton) {
    g.mouseMode = MouseMode::Up;
  } else if (g.mouseMode == MouseMode::Up) {
    const bool onPad = pads && (pads->move.Contains(g.mouse) || pads->aim.Contains(g.mouse));
    g.mouseMode = (pads && !onPad && !Input::PointerOverUi(g.mouse)) ? MouseMode::Aim : MouseMode::Plain;
  }
  if (g.mouseMode == MouseMode::Aim && !pads) g.mouseMode = MouseMode::Plain;

  std::vector<Touch> now;
  if (g.mouseMode == MouseMode::Plain) Push(now, kMouseFinger, g.mouse, -1);
  for (const Finger& f : g.fingers) Push(now, f.touchId, f.pos, -1);

  if (pads) {
    Vec2 move = KeyDirection();
    if (move == Vec2(0) && PastDeadZone(g.sticks[0])) move = g.sticks[0];
    if (move != Vec2(0)) Push(now, kVirtualMoveFinger, OnPad(pads->move, glm::normalize(move)), 0);

    Vec2 aim(0);
    if (g.mouseMode == MouseMode::Aim) {
      aim = g.mouse - Input::AimOrigin();
      if (aim == Vec2(0)) aim = Vec2(0, 1);
    } else if (PastDeadZone(g.sticks[1])) {
      aim = g.sticks[1];
    }
    if (aim != Vec2(0)) Push(now, kVirtualAimFinger, OnPad(pads->aim, glm::normalize(aim)), 1);
  }

  // Touches let go since the last frame show once more as Ended.
  std::vector<Touch> all = now;
  for (auto& [id, t] : g.last) {
    const bool still = std::any_of(now.begin(), now.end(), [id = id](const Touch& n) { return n.fingerId == id; });
    if (!still && t.phase != TouchPhase::Ended) {
      Touch e = t;
      e.phase = TouchPhase::Ended;
      e.deltaPosition = Vec2(0);
      all.push_back(e);
    }
  }
  g.last.clear();
  for (const Touch& t : now) g.last[t.fingerId] = t;
  Input::SetTouches(std::move(all));

  const bool backHeld = g.keys[static_cast<int>(Key::Back)] || g.gamepadBack;
  Input::SetBack(backHeld && !g.backWasHeld, backHeld);
  g.backWasHeld = backHeld;
}

}  // namespace ds::DesktopInput
