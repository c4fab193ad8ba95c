#include "player/Controls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Scene.h"
#include "platform/store/PrefStore.h"
#include "player/Gun.h"
#include "player/Player.h"
#include "player/PlayerController.h"
#include "state/MenuState.h"
#include "state/PlayerHooks.h"

namespace ds {

bool InputTouch::inputState = false;

namespace {
const bool g_registered = ProcessState::Register([] { InputTouch::inputState = false; });

Vec3 Normalized(Vec3 v) {
  const float len = glm::length(v);
  return len > 1e-6f ? v / len : Vec3(0);
}
Vec3 ToVec3(Vec2 p) { return {p.x, p.y, 0}; }
}  // namespace

// ---- InputTouch ----

void InputTouch::OnCreate() { RegisterOp("KeyDelay", [this] { KeyDelay(); }); }

void InputTouch::OnStart() {
  inputState = true;
  if (!gameUI) gameUI = &node();
}

void InputTouch::playContinue() { engine().time().timeScale = 1; }

void InputTouch::OnFrame() {
  // Every press of the back key counts (two quick taps are two presses); a held key repeats once
  // it is re-armed.
  const bool back = Input::BackPressed() || (Input::BackHeld() && keyDelay);
  if (back && PlayerHooks::LevelStopped()) {
    // The level has ended: no pause over the end screen; the end screen takes the key.
    keyDelay = false;
    if (gameUI) gameUI->Send("EndScreenBack");
    Schedule("KeyDelay", 0.4f);
  } else if (back) {
    keyDelay = false;
    float& scale = engine().time().timeScale;
    if (scale == 1) {
      if (gameUI) gameUI->Send("GamePause", Arg(0));
    } else if (scale == 0) {
      scale = 1;
      if (gameUI) gameUI->Send("GamePause", Arg(2));
    }
    Schedule("KeyDelay", 0.4f);
  }

  if (!inputState) {
    _touchOne = false;
    return;
  }
  const int count = Input::TouchCount();
  if (count == 2) {
    _touchOne = false;
    for (int i = 0; i < 2; ++i) {
      const Touch& t = Input::GetTouch(i);
      if (t.phase == TouchPhase::Moved) touchPosition[i] = t.position;
    }
  } else if (count == 1) {
    _touchOne = true;
    touchPosition[0] = Input::GetTouch(0).position;
  } else {
    _touchOne = false;
  }
}

void InputTouch::OnRemove() { Prefs().Flush(); }

// ---- JoystickCtrl ----

JoystickCtrl::JoystickCtrl() { screenHalf = static_cast<int>(Input::ScreenSize().x) / 2; }

void JoystickCtrl::TakeLayout() {
  _radius[0] = (_joypads[0].max.y - _joypads[0].min.y) * 0.2f;
  _radius[1] = _joypads[1].max.y - _joypads[1].min.y;
  for (int i = 0; i < 2; ++i) {
    _defaultCenter[i] = ToVec3(_joypads[i].Center());
    PlaceStick(i, _defaultCenter[i]);
  }
  Input::SetPads({_joypads[0], _joypads[1]});
}

Input::PadRect PadSquare(Vec2 screen, int index) {
  const float side = std::max(160.f, screen.y * 0.42f);
  const float margin = screen.y * 0.05f;
  const float left = index == 0 ? margin : screen.x - margin - side;
  return {{left, margin}, {left + side, margin + side}};
}

void JoystickCtrl::OnStart() {
  if (layout) layout(*this, Input::ScreenSize());
  laidOutFor_ = Input::ScreenSize();
  TakeLayout();
  inputTouch = Get<InputTouch>();
  // The mouse aims along its direction from the soldier on screen.
  Input::SetAimOrigin([player = _playerMove] {
    if (player)
      if (auto p = PlayerHooks::worldToScreen(player->Position() + Vec3(0, 1, 0))) return *p;
    return Input::ScreenSize() * 0.5f;
  });
}

void JoystickCtrl::OnRemove() {
  Input::ClearPads();
  Input::SetAimOrigin({});
}

PlayerController* JoystickCtrl::Controller() const { return _playerMove ? _playerMove->Get<PlayerController>() : nullptr; }

void JoystickCtrl::PlaceStick(int i, Vec3 p) {
  stickPosition[i] = p;
  if (_stick[i]) PlayerHooks::placeKnob(*_stick[i], Vec2(p - _defaultCenter[i]));
}

void JoystickCtrl::Move() {
  if (!_playerMove || !inputTouch) return;
  const InputTouch& in = *inputTouch;
  Vec2 touch;
  if (in._touchOne)
    touch = in.touchPosition[0];
  else
    touch = in.touchPosition[0].x > static_cast<float>(screenHalf) ? in.touchPosition[1] : in.touchPosition[0];
  _touch1 = touch;
  _touchPos1 = ToVec3(touch);

  const Player* player = _playerMove->Get<Player>();
  const float moveSpeed = player ? player->moveSpeed : 5.f;
  _axis[0] = Normalized(_touchPos1 - _defaultCenter[0]) * moveSpeed;
  const float reach = std::min(glm::length(_touchPos1 - _defaultCenter[0]), _radius[0]);
  PlaceStick(0, _defaultCenter[0] + _axis[0] * reach);

  PlayerController* pc = Controller();
  if (MenuState::viewMode == 1) {
    if (pc) {
      pc->Move({0, 0, _axis[0].y});
      if (!lookDir) pc->velocityRotX += _axis[0].x;
    }
  } else {
    if (pc) pc->Move({_axis[0].x, 0, _axis[0].y});
    if (in._touchOne && (_axis[0].x != 0 || _axis[0].y != 0))
      _playerMove->SetRotation(LookRotation({_axis[0].x, 0, _axis[0].y}));
  }
}

void JoystickCtrl::End() {
  PlaceStick(0, _defaultCenter[0]);
  if (_playerMove)
    if (PlayerController* pc = Controller()) pc->Move({0, 0, 0});
}

void JoystickCtrl::LookAtDir() {
  if (!_playerMove || !inputTouch) return;
  const InputTouch& in = *inputTouch;
  Vec2 touch;
  if (in._touchOne)
    touch = in.touchPosition[0];
  else
    touch = in.touchPosition[0].x > static_cast<float>(screenHalf) ? in.touchPosition[0] : in.touchPosition[1];
  _touch2 = touch;
  _touchPos2 = ToVec3(touch);

  _axis[1] = Normalized(_touchPos2 - _defaultCenter[1]);
  const float reach = std::min(glm::length(_touchPos2 - _defaultCenter[1]), _radius[1]);
  PlaceStick(1, _defaultCenter[1] + _axis[1] * reach);

  if (MenuState::viewMode == 1 && pointerAim_ != Vec2(0)) {
    // The mouse in the behind view: the soldier turns toward the pointer as it lies from him on
    // screen, measured from the facing he had when the button went down, so a pointer held still
    // holds the aim (the camera turning behind him does not turn him further).
    lookDir = true;
    if (!pointerBaseYaw_) pointerBaseYaw_ = Controller() ? Controller()->velocityRotX : 0.f;
    const float offset = glm::degrees(std::atan2(pointerAim_.x, pointerAim_.y));
    if (PlayerController* pc = Controller()) pc->velocityRotX = *pointerBaseYaw_ + offset;
  } else if (MenuState::viewMode == 1) {
    lookDir = true;
    const Vec3 padCenter = ToVec3(_joypads[1].Center());
    const float d = glm::length(padCenter - stickPosition[1]) * 0.025f;
    if (PlayerController* pc = Controller()) pc->velocityRotX += stickPosition[1].x > _defaultCenter[1].x ? d : -d;
  } else if (_axis[1].x != 0 || _axis[1].y != 0) {
    _playerMove->SetRotation(LookRotation({_axis[1].x, 0, _axis[1].y}));
  }
  _gunShootState = true;
}

void JoystickCtrl::LookAtDirEnd() {
  _axis[1] = Vec3(0);
  PlaceStick(1, _defaultCenter[1]);
  angle = 0;
  lookDir = false;
  _gunShootState = false;
  pointerBaseYaw_.reset();
}

void JoystickCtrl::GunChangeRelease() {
  if (!_playerMove) return;
  if (auto* gc = _playerMove->Get<GunController>()) gc->OnTriggerRelease();
}

void JoystickCtrl::OnFixedStep() {
  if (_playerMove && _gunShootState)
    if (auto* gc = _playerMove->Get<GunController>()) gc->OnTriggerHold();
}

void JoystickCtrl::OnFrame() {
  if (layout && Input::ScreenSize() != laidOutFor_) {
    laidOutFor_ = Input::ScreenSize();
    layout(*this, laidOutFor_);
    screenHalf = static_cast<int>(laidOutFor_.x) / 2;
    End();
    LookAtDirEnd();
    bound_.clear();
    TakeLayout();
  }
  RouteTouches();
}

// The pads' touch events: a touch drives the pad it went down on (a desktop device's virtual touch
// names its pad): down and drag call Move / LookAtDir, the release End / LookAtDirEnd and the
// trigger release.
void JoystickCtrl::RouteTouches() {
  // Once the level has ended the HUD has let both pads go; nothing may press them again.
  if (!InputTouch::inputState) {
    bound_.clear();
    return;
  }
  // A hidden pad takes no finger; a device's virtual touch still drives it (the pads are hidden
  // while a gamepad plays).
  auto padOpen = [this](int i, const Touch& t) { return t.pad >= 0 || !_padNodes[i] || _padNodes[i]->IsShown(); };
  std::map<int, int> seen;
  bool pressed[2] = {false, false};
  bool released[2] = {false, false};
  Vec2 pointerAim(0);
  for (const Touch& t : Input::Touches()) {
    int pad = t.pad;
    auto it = bound_.find(t.fingerId);
    if (it != bound_.end()) {
      pad = it->second;
    } else if (pad < 0) {
      // A finger that goes down on a button presses the button, not the pad around it.
      if (t.phase != TouchPhase::Began || Input::PointerOverUi(t.position)) continue;
      for (int i = 0; i < 2; ++i)
        if (_joypads[i].Contains(t.position)) pad = i;
    }
    if (pad < 0 || pad > 1 || !padOpen(pad, t)) continue;
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      if (it != bound_.end() || t.pad >= 0) released[pad] = true;
      continue;
    }
    seen[t.fingerId] = pad;
    if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) pressed[pad] = true;
    if (pad == 1 && t.pointerAim != Vec2(0)) pointerAim = t.pointerAim;
  }
  // A finger that vanished without an Ended frame still lets its pad go.
  for (auto& [id, pad] : bound_)
    if (!seen.count(id)) released[pad] = true;
  for (auto& [id, pad] : seen) released[pad] = false;  // another finger still holds it
  bound_ = std::move(seen);

  if (pressed[0]) Move();
  pointerAim_ = pointerAim;
  if (pressed[1]) LookAtDir();
  if (released[0]) End();
  if (released[1]) {
    LookAtDirEnd();
    GunChangeRelease();
  }
}

}  // namespace ds
