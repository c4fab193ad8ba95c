#pragma once
// The root of a retained UI: the node "Canvas" carries one. It lays its elements out from the
// 1280×720 reference, scaled to the screen so that the whole reference fits (wider or taller
// screens get more canvas units on that side), routes touches to controls every frame, and is drawn
// by the UI overlay pass after the 3D scene. Headless, layout, hit testing and clicks work the same.
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectLayout.h"

namespace ds {

class Scene;

class Canvas final : public Component {
 public:
  Vec2 referenceSize{1280, 720};
  int sortOrder = 0;       // canvases with a higher order draw later, on top, and are hit first
  bool interactive = true;  // routes touches

  // Pixels per canvas unit and the canvas size in units, from the last layout.
  float scaleFactor() const { return scale_; }
  Vec2 canvasSize() const { return size_; }
  Vec2 screenSize() const { return screen_; }

  void OnCreate() override;  // also lists it in the scene: the frame's look-ups need no walk
  void OnRemove() override;
  void OnFrame() override;

  // Lays every element out for a screen of `screenPx` (the input's screen size by default).
  void Layout();
  void Layout(Vec2 screenPx);
  // Lays one element and what is below it out again, from its parent's last layout.
  void LayoutElement(Node& element);
  // The topmost shown raycast graphic under a screen point (pixels), or null.
  Node* HitTest(Vec2 screenPx) const;
  // The control that a press at this point would reach, or null.
  PointerHandler* HandlerAt(Vec2 screenPx, Node** nodeOut = nullptr) const;
  // Routes the input's touches (called every frame; tests may call it after setting touches).
  void RoutePointers();

  // Keyboard and gamepad focus: the controls a finger could press right now (shown, enabled,
  // not covered), the one picked by directions, and pressing it.
  std::vector<Node*> ReachableControls() const;
  Node* focused() const { return focus_.Get(); }
  void SetFocus(Node* control) { focus_ = control; }
  // Where the focus starts: the first reachable control of the panel drawn on top (the end
  // screen's Retry, the pause window's Resume, an open panel's first control), or the first
  // reachable control of the canvas.
  Node* DefaultControl() const;
  // Moves the focus to the nearest reachable control in `dir` (y up); with no usable focus, picks
  // the default control; left and right on a slider change its value by a tenth instead.
  // False when nothing is reachable.
  bool MoveFocus(Vec2 dir);
  // Clicks the focused button or flips the focused switch; false when nothing reachable is focused.
  bool SubmitFocus();

  Vec2 ScreenToCanvas(Vec2 px) const { return scale_ > 0 ? px / scale_ : px; }
  Vec2 CanvasToScreen(Vec2 units) const { return units * scale_; }
  // A node's laid-out rect on the screen, in pixels.
  UiRect ScreenRect(const Node& node) const;

 private:
  void LayoutNode(Node& node, const UiRect& parentRect, const UiTransform& parentToCanvas, float parentAlpha);
  struct Press {
    Weak<Node> node;         // the node whose control took the press
    Weak<Component> handlerOwner;
    PointerHandler* handler = nullptr;
    Vec2 last{0};
  };
  std::map<int, Press> presses_;
  Weak<Node> focus_;
  float scale_ = 1;
  Vec2 size_{1280, 720};
  Vec2 screen_{1280, 720};
};

namespace ui {

// The path of a node from the scene root ("Canvas/HPHold").
std::string PathOf(const Node& node);
// One line per text element of the scene: path, TAB, shown (1 or 0), TAB, the text with
// newlines and tabs written as \n and \t (a secret text as ***).
void DumpTexts(Scene& scene, std::ostream& out);

// Screen-space placement (pixels, origin bottom-left) of an element's pivot, from the last layout:
// what the pads use for their knobs. False/zero when the node is not laid out under a canvas.
Vec2 ScreenPosition(const Node& node);
bool PlaceAtScreen(Node& node, Vec2 px);
// An element's laid-out size on the screen, in pixels.
Vec2 ScreenSize(const Node& node);

// Focus on the topmost canvas of the scene that has a reachable control (for the input backend:
// arrows / d-pad move, Enter / the gamepad's A presses).
bool MoveFocus(Scene& scene, Vec2 dir);
bool SubmitFocus(Scene& scene);

// The scene's shown canvases by their sort order, in the order they draw (`topFirst`: the order
// they take presses in); equal orders keep the scene's order either way.
std::vector<Canvas*> CanvasesByOrder(Scene& scene, bool topFirst);

// True when a press at this screen point would work a button, slider or switch of any canvas of
// the scene (pads do not count): the desktop mapping does not fire through a click on the HUD.
bool IsOverControl(Scene& scene, Vec2 screenPx);

// Clicks the button at `path` (from the scene root) as a finger would: only when it is reachable
// (shown, interactable, not covered). For bots and scripted runs.
bool PressButton(Scene& scene, const std::string& path);

// Builders for scene content.
struct RectSpec {
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 position{0};
  Vec2 size{100, 100};
};
Node& MakeCanvas(Scene& scene, const std::string& name = "Canvas");
Node& MakeRect(Scene& scene, Node& parent, const std::string& name, const RectSpec& rect);
// A rect that fills its parent.
Node& MakeFill(Scene& scene, Node& parent, const std::string& name);
RectSpec At(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot = Vec2(0.5f));

}  // namespace ui
}  // namespace ds
