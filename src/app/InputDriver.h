#pragma once
// A player's hands on the running program: press a shown button by its shown text or by path, tap
// a screen point, keys down and up by name, the mouse. Everything goes in as device events through
// the desktop input (SyntheticInput: SDL events handed to the backend exactly as the window hands
// them over), so a press proves the real wiring: the hit test, the queue, the canvas's routing.
// Events are taken at the next frame's start; a click's release lands one frame after its press.
// Positions are pixels, origin bottom-left.
#include <cstdint>
#include <string>

#include "platform/core/Math.h"

namespace ds {

class Engine;
class Node;

class InputDriver {
 public:
  explicit InputDriver(Engine& engine) : engine_(engine) {}

  // The control a player would press: found with its screen centre, or the reason it cannot be
  // pressed (nothing shown with that text, covered by a panel, not interactable).
  struct Target {
    Node* control = nullptr;
    Vec2 center{0};
    std::string problem;  // empty when the control can be pressed
    bool ok() const { return control && problem.empty(); }
  };
  // A shown text equal to `text` (spaces around it ignored) on a button, switch or slider.
  Target FindByText(const std::string& text) const;
  // The control at `path` from the scene root (or the control around the node there).
  Target FindByPath(const std::string& path) const;

  // A mouse click on the control (move, down, up). False, with the reason in `why`, when it
  // cannot be pressed.
  bool Press(const std::string& text, std::string* why = nullptr);
  bool PressPath(const std::string& path, std::string* why = nullptr);
  // The same with a finger.
  bool TapText(const std::string& text, std::string* why = nullptr);

  void Click(Vec2 px);  // mouse move, left button down and up
  void Tap(Vec2 px);    // a finger down and up
  void MouseMove(Vec2 px);
  void MouseDown(Vec2 px);
  void MouseUp(Vec2 px);
  void FingerDown(Vec2 px);
  void FingerMove(Vec2 px);
  void FingerUp(Vec2 px);
  // Key names as SyntheticInput knows them (Escape, Enter, Space, W, Up, PadA, ...); false for an
  // unknown name.
  bool Key(const std::string& name);  // down and up
  bool KeyDown(const std::string& name);
  bool KeyUp(const std::string& name);
  static bool IsKey(const std::string& name);

  // True while device events wait for a frame to take them.
  bool Busy() const;

 private:
  Target Check(Node* control) const;
  Engine& engine_;
  std::int64_t finger_ = 900;  // ids of the driver's fingers, clear of a real screen's
};

}  // namespace ds
