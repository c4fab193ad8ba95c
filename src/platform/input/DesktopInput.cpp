#include "platform/input/DesktopInput.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/ProcessState.h"
#include "platform/input/Input.h"

namespace ds::DesktopInput {
namespace {

constexpr int kKeys = 6;
constexpr int kSources = 2;

struct Finger {
  std::int64_t id;
  int touchId;
  Vec2 pos;
};

enum class MouseMode { Up, Plain, Aim };

// One device change as it arrived.
struct Change {
  enum class Kind { Key, MouseMove, MouseButton, PadBack, FingerDown, FingerMove, FingerUp } kind;
  int index = 0;  // key and source
  bool down = false;
  Vec2 value{0};
  std::int64_t finger = 0;
};

struct State {
  bool keys[kKeys][kSources] = {};
  bool gamepadBack = false;
  Vec2 mouse{0};
  bool mouseButton = false;
  MouseMode mouseMode = MouseMode::Up;
  Vec2 sticks[2] = {Vec2(0), Vec2(0)};
  std::vector<Finger> fingers;  // in the order they went down
  int nextTouchId = 1;
  bool backWasHeld = false;
  bool keysBefore[kKeys] = {};  // last frame's keys, for this frame's presses
  std::map<int, Touch> previous;  // the touches held in the frame before this one, for the phases
  std::map<int, Touch> last;      // the touches held in this frame, as last built
  std::deque<Change> queue;
};
State g;
const bool g_registered = ProcessState::Register([] { g = State{}; });

bool KeyDown(Key k) {
  const auto& s = g.keys[static_cast<int>(k)];
  return s[0] || s[1];
}

Vec2 ClampToRect(Vec2 p, const Input::PadRect& r) { return glm::clamp(p, r.min, r.max); }

// A point on the pad along `dir`, inside the pad's rectangle.
Vec2 OnPad(const Input::PadRect& r, Vec2 dir) {
  const Vec2 half = (r.max - r.min) * 0.5f;
  const float reach = 0.8f * std::min(half.x, half.y);
  return ClampToRect(r.Center() + dir * reach, r);
}

Vec2 KeyDirection() {
  Vec2 d(0);
  if (KeyDown(Key::Up)) d.y += 1;
  if (KeyDown(Key::Down)) d.y -= 1;
  if (KeyDown(Key::Right)) d.x += 1;
  if (KeyDown(Key::Left)) d.x -= 1;
  return d;
}

bool PastDeadZone(Vec2 v) { return glm::length(v) > kStickDeadZone; }

void Push(std::vector<Touch>& out, int id, Vec2 pos, int pad) {
  Touch t;
  t.fingerId = id;
  t.position = pos;
  t.pad = pad;
  auto it = g.previous.find(id);
  if (it == g.previous.end()) {
    t.phase = pad >= 0 ? TouchPhase::Moved : TouchPhase::Began;
  } else {
    t.deltaPosition = pos - it->second.position;
    const bool moved = t.deltaPosition != Vec2(0);
    t.phase = (moved || pad >= 0) ? TouchPhase::Moved : TouchPhase::Stationary;
  }
  out.push_back(t);
}

// The mouse decides what it is when its button goes down and keeps that until it goes up: a
// press on an interface control is a plain touch (it clicks); elsewhere, while the pads are on
// screen, it aims and fires.
void MouseButtonChanged(bool down) {
  g.mouseButton = down;
  if (!down) {
    g.mouseMode = MouseMode::Up;
    return;
  }
  g.mouseMode = (Input::Pads() && !Input::PointerOverUi(g.mouse)) ? MouseMode::Aim : MouseMode::Plain;
}

// A press or a release of one key, button or finger; `control` names it.
bool IsTransition(const Change& c, std::pair<int, std::int64_t>& control) {
  switch (c.kind) {
    case Change::Kind::Key:
      if (g.keys[c.index / kSources][c.index % kSources] == c.down) return false;
      control = {0, c.index / kSources};
      return true;
    case Change::Kind::MouseButton:
      if (g.mouseButton == c.down) return false;
      control = {1, 0};
      return true;
    case Change::Kind::PadBack:
      if (g.gamepadBack == c.down) return false;
      control = {2, 0};
      return true;
    case Change::Kind::FingerDown:
    case Change::Kind::FingerUp:
      control = {3, c.finger};
      return true;
    default:
      return false;
  }
}

void Apply(const Change& c) {
  switch (c.kind) {
    case Change::Kind::Key:
      g.keys[c.index / kSources][c.index % kSources] = c.down;
      break;
    case Change::Kind::MouseMove:
      g.mouse = c.value;
      break;
    case Change::Kind::MouseButton:
      if (g.mouseButton != c.down) MouseButtonChanged(c.down);
      break;
    case Change::Kind::PadBack:
      g.gamepadBack = c.down;
      break;
    case Change::Kind::FingerDown: {
      auto f = std::find_if(g.fingers.begin(), g.fingers.end(), [&](const Finger& x) { return x.id == c.finger; });
      if (f != g.fingers.end()) {
        f->pos = c.value;
        break;
      }
      g.fingers.push_back({c.finger, g.nextTouchId++, c.value});
      if (g.nextTouchId >= kVirtualMoveFinger) g.nextTouchId = 1;
      break;
    }
    case Change::Kind::FingerMove:
      for (auto& f : g.fingers)
        if (f.id == c.finger) f.pos = c.value;
      break;
    case Change::Kind::FingerUp:
      std::erase_if(g.fingers, [&](const Finger& f) { return f.id == c.finger; });
      break;
  }
}

// Takes the queued changes in order until one would press or release again something that was
// already pressed or released this frame; that one and everything after it wait for the next.
void TakeQueued() {
  std::set<std::pair<int, std::int64_t>> changed;
  while (!g.queue.empty()) {
    const Change c = g.queue.front();
    std::pair<int, std::int64_t> control;
    if (IsTransition(c, control)) {
      if (changed.count(control)) break;
      changed.insert(control);
    }
    Apply(c);
    g.queue.pop_front();
  }
}

void Build() {
  const Input::PadLayout* pads = Input::Pads();
  if (g.mouseMode == MouseMode::Aim && !pads) g.mouseMode = MouseMode::Plain;

  std::vector<Touch> now;
  if (g.mouseMode == MouseMode::Plain) Push(now, kMouseFinger, g.mouse, -1);
  for (const Finger& f : g.fingers) Push(now, f.touchId, f.pos, -1);

  if (pads) {
    Vec2 move = KeyDirection();
    if (move == Vec2(0) && PastDeadZone(g.sticks[0])) move = g.sticks[0];
    if (move != Vec2(0)) Push(now, kVirtualMoveFinger, OnPad(pads->move, glm::normalize(move)), 0);

    Vec2 aim(0);
    Vec2 pointer(0);
    if (g.mouseMode == MouseMode::Aim) {
      aim = pointer = g.mouse - Input::AimOrigin();
      if (aim == Vec2(0)) aim = pointer = Vec2(0, 1);
    } else if (PastDeadZone(g.sticks[1])) {
      aim = g.sticks[1];
    }
    if (aim != Vec2(0)) {
      Push(now, kVirtualAimFinger, OnPad(pads->aim, glm::normalize(aim)), 1);
      now.back().pointerAim = pointer;
    }
  }

  // Touches let go since the last frame show once more as Ended.
  std::vector<Touch> all = now;
  for (auto& [id, t] : g.previous) {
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
}

void Enqueue(Change c) { g.queue.push_back(c); }

}  // namespace

void SetKey(Key key, bool down, Source source) {
  Change c{Change::Kind::Key};
  c.index = static_cast<int>(key) * kSources + static_cast<int>(source);
  c.down = down;
  Enqueue(c);
}
void SetMouse(Vec2 pixel) {
  Change c{Change::Kind::MouseMove};
  c.value = pixel;
  Enqueue(c);
}
void SetMouseButton(bool down) {
  Change c{Change::Kind::MouseButton};
  c.down = down;
  Enqueue(c);
}
void SetStick(Stick stick, Vec2 value) {
  // A stick's position is a level, not a press: the latest one holds at once.
  g.sticks[static_cast<int>(stick)] = glm::clamp(value, Vec2(-1), Vec2(1));
}
void SetGamepadBack(bool down) {
  Change c{Change::Kind::PadBack};
  c.down = down;
  Enqueue(c);
}
void FingerDown(std::int64_t id, Vec2 pixel) {
  Change c{Change::Kind::FingerDown};
  c.finger = id;
  c.value = pixel;
  Enqueue(c);
}
void FingerMove(std::int64_t id, Vec2 pixel) {
  Change c{Change::Kind::FingerMove};
  c.finger = id;
  c.value = pixel;
  Enqueue(c);
}
void FingerUp(std::int64_t id) {
  Change c{Change::Kind::FingerUp};
  c.finger = id;
  Enqueue(c);
}

void ReleaseAll() {
  g.queue.clear();
  for (auto& k : g.keys) k[0] = k[1] = false;
  g.gamepadBack = false;
  g.mouseButton = false;
  g.mouseMode = MouseMode::Up;
  g.sticks[0] = g.sticks[1] = Vec2(0);
  g.fingers.clear();
}

int Pending() { return static_cast<int>(g.queue.size()); }

void Sample() {
  // A new frame: what was built for the last one is now the frame before.
  g.previous = g.last;
  TakeQueued();
  Build();

  const bool backHeld = KeyDown(Key::Back) || g.gamepadBack;
  Input::SetBack(backHeld && !g.backWasHeld, backHeld);
  g.backWasHeld = backHeld;

  bool pressed[kKeys];
  for (int k = 0; k < kKeys; ++k) {
    const bool down = KeyDown(static_cast<Key>(k));
    pressed[k] = down && !g.keysBefore[k];
    g.keysBefore[k] = down;
  }
  Vec2 nav(0);
  if (pressed[static_cast<int>(Key::Up)]) nav.y += 1;
  if (pressed[static_cast<int>(Key::Down)]) nav.y -= 1;
  if (pressed[static_cast<int>(Key::Right)]) nav.x += 1;
  if (pressed[static_cast<int>(Key::Left)]) nav.x -= 1;
  Input::SetInterfaceKeys(pressed[static_cast<int>(Key::Submit)], nav);
}

void Refresh() { Build(); }

}  // namespace ds::DesktopInput
