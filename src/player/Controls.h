#pragma once
// The two on-screen pads. InputTouch samples the touches and handles the back key; JoystickCtrl
// turns pad touches into the soldier's velocity, facing and trigger and moves the knobs. Both sit
// on the HUD node of the Game scene, next to the level HUD.
#include <functional>
#include <map>
#include <optional>

#include "platform/core/Component.h"
#include "platform/input/Input.h"

namespace ds {

class PlayerController;
class GunController;
class Player;

// The square a pad takes touches in and is drawn on, in screen pixels (origin bottom-left): a side
// of 42 % of the screen's height (at least 160 px), 5 % of the height from the bottom and from its
// side edge. Index 0 is the move pad (left), 1 the aim pad (right).
Input::PadRect PadSquare(Vec2 screen, int index);

class InputTouch : public Component {
 public:
  Vec2 touchPosition[2] = {Vec2(0), Vec2(0)};
  bool _touchOne = false;
  static bool inputState;  // sampling allowed; the HUD clears it when the level ends
  Weak<Node> gameUI;       // the node whose "GamePause" operation (int mode) pauses and resumes
  bool keyDelay = true;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnRemove() override;
  void playContinue();
  void KeyDelay() { keyDelay = true; }
};

class JoystickCtrl : public Component {
 public:
  // Index 0 is the move pad, 1 the aim pad. Pad rectangles and knob positions are screen pixels,
  // origin bottom-left; the knobs rest at the pads' centres, and the knob nodes are moved through
  // PlayerHooks::placeKnob.
  Input::PadRect _joypads[2];
  Weak<Node> _padNodes[2];  // the pads' interface nodes; while hidden they take no touches
  Weak<Node> _stick[2];
  Vec3 stickPosition[2] = {Vec3(0), Vec3(0)};
  Weak<Node> _playerMove;
  Vec3 _axis[2] = {Vec3(0), Vec3(0)};
  float _radius[2] = {0, 0};
  Vec3 _defaultCenter[2] = {Vec3(0), Vec3(0)};
  bool _gunShootState = false;
  Weak<InputTouch> inputTouch;
  Vec2 _touch1{0}, _touch2{0};
  Vec3 _touchPos1{0}, _touchPos2{0};
  int screenHalf = 0;
  bool lookDir = false;
  float angle = 0;

  // Where the pads go for a screen size (set by the scene); when the window changes size the pads,
  // their radii, rest places and the screen half follow.
  std::function<void(JoystickCtrl&, Vec2 screen)> layout;

  JoystickCtrl();
  void OnStart() override;
  void OnFrame() override;
  void OnFixedStep() override;
  void OnRemove() override;

  void Move();
  void End();
  void LookAtDir();
  void LookAtDirEnd();
  void GunChangeRelease();

 private:
  void PlaceStick(int i, Vec3 p);
  void TakeLayout();
  Vec2 laidOutFor_{0};
  void RouteTouches();
  PlayerController* Controller() const;
  std::map<int, int> bound_;  // finger id -> pad, for the touches that went down on a pad
  Vec2 pointerAim_{0};        // this frame's mouse offset from the soldier on screen (aim pad), or zero
  std::optional<float> pointerBaseYaw_;  // the behind view's yaw when the mouse aim began
};

}  // namespace ds
