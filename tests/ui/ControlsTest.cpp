/*
 * Drives buttons, sliders, switches and pointer pads with made-up touches in a headless engine. A
 * test builds its scene through Fixture, runs one frame so that the layout is in place, then sets
 * touches and steps another frame for the controls to react. Controls call operations by name on a
 * Recorder node, whose list of calls shows what was called, in which order and with which
 * argument. Touches are in screen pixels, layouts in canvas units, so a test that changes the
 * scale has to convert.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"
#include "UiTestUtil.h"

namespace ds {
namespace {

using test::Finger;
using test::Tap;
using test::TestEngine;

// Records the operations a control calls by name.
class Recorder : public Component {
 public:
  std::vector<std::string> calls;
  // Registers every name the tests bind. An int is logged after the name ("Press:1") and a float
  // as whole hundredths (0.25 becomes "Value:25"); other arguments leave the bare name.
  void OnCreate() override {
    for (const char* op : {"Press", "Value", "Flip", "Down", "Drag", "Up"})
      RegisterOp(op, [this, name = std::string(op)](const Arg& a) {
        std::string s = name;
        if (auto* i = std::get_if<int>(&a)) s += ":" + std::to_string(*i);
        if (auto* f = std::get_if<float>(&a)) s += ":" + std::to_string(static_cast<int>(*f * 100));
        calls.push_back(s);
      });
  }
};

// The engine owns the scene, and the pointers only look into it. Set `rec` before calling
// MakeButton, which binds the button to the recorder's node.
struct Fixture {
  TestEngine e;
  Recorder* rec = nullptr;
  Node* canvas = nullptr;
  Node* MakeButton(Scene& s, Node& parent, const std::string& name, Vec2 pos, int mode) {
    // Anchor and pivot are both the lower corner, so `pos` is the button's corner: at {100, 100}
    // it covers x 100 to 200 and y 100 to 160, and a tap at {150, 130} hits its centre.
    Node& n = ui::MakeRect(s, parent, name, ui::At({0, 0}, pos, {100, 60}, {0, 0}));
    n.Add<Image>();
    n.Add<Button>().Bind(&rec->node(), "Press", mode);
    return &n;
  }
};

TEST(Button, ClickCallsTheBoundOperationWithItsModeOnlyWhenReleasedOverIt) {
  Fixture f;
  // At this size one pixel is one canvas unit, so touch points and layout positions can be
  // compared directly.
  Input::SetScreenSize({1280, 720});
  Node* b = nullptr;
  f.e.Start([&](Scene& s) {
    f.canvas = &ui::MakeCanvas(s);
    f.rec = &s.CreateNode("Handler").Add<Recorder>();
    b = f.MakeButton(s, *f.canvas, "Quit", {100, 100}, 1);
  });
  f.e.Frames(1);
  Tap(f.e, {150, 130});
  EXPECT_EQ(f.rec->calls, std::vector<std::string>{"Press:1"});
  // Pressed over it, dragged off, released elsewhere: no click, and the shade is restored.
  const Vec4 rest = b->Get<Image>()->color;
  Finger(0, {150, 130}, TouchPhase::Began);
  f.e.Frames(1);
  EXPECT_TRUE(b->Get<Button>()->pressed());
  EXPECT_NE(b->Get<Image>()->color, rest);
  Finger(0, {600, 600}, TouchPhase::Moved);
  f.e.Frames(1);
  Finger(0, {600, 600}, TouchPhase::Ended);
  f.e.Frames(1);
  // Still only the call from the first tap.
  EXPECT_EQ(f.rec->calls.size(), 1u);
  EXPECT_EQ(b->Get<Image>()->color, rest);
  // Not interactable, or hidden: nothing.
  b->Get<Button>()->interactable = false;
  Tap(f.e, {150, 130});
  // Switched back on so that the next tap tests hiding alone.
  b->Get<Button>()->interactable = true;
  b->Hide();
  Tap(f.e, {150, 130});
  EXPECT_EQ(f.rec->calls.size(), 1u);
}

TEST(Button, TopmostElementTakesThePressAndNonTargetsLetItThrough) {
  Fixture f;
  Input::SetScreenSize({2340, 1080});  // 1.5 pixels per unit
  f.e.Start([&](Scene& s) {
    f.canvas = &ui::MakeCanvas(s);
    f.rec = &s.CreateNode("Handler").Add<Recorder>();
    f.MakeButton(s, *f.canvas, "Under", {100, 100}, 1);
    f.MakeButton(s, *f.canvas, "Over", {150, 100}, 2);  // a later sibling draws on top
    // The label lies over both buttons and comes last, so it would swallow the taps if plain text
    // took presses.
    Node& label = ui::MakeRect(s, *f.canvas, "Label", ui::At({0, 0}, {100, 100}, {300, 60}, {0, 0}));
    label.Add<Text>().text = "not a target";
  });
  f.e.Frames(1);
  // Canvas units times 1.5 give the pixels a touch is measured in.
  EXPECT_TRUE(ui::IsOverControl(f.e.scene(), Vec2(175, 130) * 1.5f));
  EXPECT_FALSE(ui::IsOverControl(f.e.scene(), Vec2(600, 600) * 1.5f));
  // "Under" covers x 100 to 200 and "Over" 150 to 250, so 175 is on both and 120 only on the lower
  // one.
  Tap(f.e, Vec2(175, 130) * 1.5f);  // both buttons lie under this point
  Tap(f.e, Vec2(120, 130) * 1.5f);  // only the lower one
  EXPECT_EQ(f.rec->calls, (std::vector<std::string>{"Press:2", "Press:1"}));
}

TEST(Button, AChildGraphicPressesItsParentButton) {
  Fixture f;
  f.e.Start([&](Scene& s) {
    f.canvas = &ui::MakeCanvas(s);
    f.rec = &s.CreateNode("Handler").Add<Recorder>();
    Node* b = f.MakeButton(s, *f.canvas, "B", {100, 100}, 4);
    // Centred in the button, the icon covers x 130 to 170 and y 110 to 150, so the tap lands on
    // the icon's own image and has to reach the button from there.
    Node& icon = ui::MakeRect(s, *b, "Icon", ui::At({0.5f, 0.5f}, {0, 0}, {40, 40}));
    icon.Add<Image>();
  });
  f.e.Frames(1);
  Tap(f.e, {150, 130});
  EXPECT_EQ(f.rec->calls, std::vector<std::string>{"Press:4"});
}

TEST(SliderAndSwitch, DragSetsTheValueAndAClickFlipsTheSwitch) {
  Fixture f;
  Slider* slider = nullptr;
  Switch* sw = nullptr;
  Node* check = nullptr;
  f.e.Start([&](Scene& s) {
    f.canvas = &ui::MakeCanvas(s);
    f.rec = &s.CreateNode("Handler").Add<Recorder>();
    Node& sn = ui::MakeRect(s, *f.canvas, "Volume", ui::At({0, 0}, {100, 100}, {400, 40}, {0, 0}));
    sn.Add<Image>();
    slider = &sn.Add<Slider>();
    slider->binding = {&f.rec->node(), "Value"};
    // The fill lies over the slider's own image and must not take the touches meant for it.
    ui::MakeFill(s, sn, "Fill").Add<Image>().raycastTarget = false;
    Node& tn = ui::MakeRect(s, *f.canvas, "Shake", ui::At({0, 0}, {100, 300}, {120, 60}, {0, 0}));
    tn.Add<Image>();
    sw = &tn.Add<Switch>();
    sw->binding = {&f.rec->node(), "Flip"};
    check = &ui::MakeFill(s, tn, "Checkmark");
    check->Add<Image>();
  });
  f.e.Frames(1);
  // The switch starts off and hides its check mark by itself; the test never hides it.
  EXPECT_FALSE(check->IsShownSelf());
  // The slider is 400 wide and starts at x = 100, so 200 gives (200 - 100) / 400 = 0.25.
  Finger(0, {200, 120}, TouchPhase::Began);  // a quarter of the way
  f.e.Frames(1);
  EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
  Finger(0, {900, 120}, TouchPhase::Moved);  // past the end: clamped
  f.e.Frames(1);
  EXPECT_FLOAT_EQ(slider->value(), 1.f);
  // The fill shows the value through its right anchor, here the full width.
  EXPECT_FLOAT_EQ(f.canvas->Find("Volume/Fill")->Get<RectLayout>()->anchorMax.x, 1.f);
  Finger(0, {900, 120}, TouchPhase::Ended);
  f.e.Frames(1);
  // Takes the lifted finger away so that the tap on the switch starts clean.
  Input::SetTouches({});
  Tap(f.e, {150, 330});
  EXPECT_TRUE(sw->isOn());
  EXPECT_TRUE(check->IsShownSelf());
  Tap(f.e, {150, 330});
  // One call for each change of value; lifting the finger adds none. The two taps turn the switch
  // on and off again.
  EXPECT_EQ(f.rec->calls, (std::vector<std::string>{"Value:25", "Value:100", "Flip:1", "Flip:0"}));
  // Keys: the slider first (it comes first), left lowers it, up moves on to the switch.
  ASSERT_TRUE(ui::MoveFocus(f.e.scene(), {0, 1}));
  EXPECT_EQ(f.canvas->Get<Canvas>()->focused(), &slider->node());
  ui::MoveFocus(f.e.scene(), {-1, 0});
  // One key step is 0.1, down from the 1.0 the drag left.
  EXPECT_NEAR(slider->value(), 0.9f, 1e-5f);
  ui::MoveFocus(f.e.scene(), {0, 1});
  EXPECT_EQ(f.canvas->Get<Canvas>()->focused(), &sw->node());
  // The two taps left the switch off, so submitting turns it on.
  EXPECT_TRUE(ui::SubmitFocus(f.e.scene()));
  EXPECT_TRUE(sw->isOn());
}

TEST(PointerTarget, TwoFingersOnTwoPadsEachGetTheirOwnDownDragUp) {
  Fixture f;
  PointerTarget *move = nullptr, *aim = nullptr;
  std::vector<std::string> log;
  f.e.Start([&](Scene& s) {
    f.canvas = &ui::MakeCanvas(s);
    f.rec = &s.CreateNode("Handler").Add<Recorder>();
    Node& m = ui::MakeRect(s, *f.canvas, "MovePad", ui::At({0, 0}, {0, 0}, {400, 400}, {0, 0}));
    m.Add<Image>();
    move = &m.Add<PointerTarget>();
    move->down = {&f.rec->node(), "Down"};
    move->drag = {&f.rec->node(), "Drag"};
    move->up = {&f.rec->node(), "Up"};
    // Anchored and pivoted at the right edge: on a canvas 1280 wide it covers x 880 to 1280, well
    // apart from the move pad at 0 to 400.
    Node& a = ui::MakeRect(s, *f.canvas, "AimPad", ui::At({1, 0}, {0, 0}, {400, 400}, {1, 0}));
    a.Add<Image>();
    aim = &a.Add<PointerTarget>();
    // The aim pad uses callbacks and the move pad named operations, so both ways of listening are
    // covered and their logs stay separate.
    aim->onDown = [&](const PointerEvent& ev) { log.push_back("aim down " + std::to_string(ev.fingerId)); };
    aim->onDrag = [&](const PointerEvent& ev) { log.push_back("aim drag " + std::to_string(int(ev.delta.x))); };
    aim->onUp = [&](const PointerEvent&) { log.push_back("aim up"); };
  });
  f.e.Frames(1);
  auto touch = [](int id, Vec2 p, TouchPhase ph) {
    Touch t;
    t.fingerId = id;
    t.position = p;
    t.phase = ph;
    return t;
  };
  EXPECT_FALSE(ui::IsOverControl(f.e.scene(), {100, 100}));  // a pad is not a control to click
  // The finger ids are neither 0 nor in the order of the pads, so a pad has to go by the id and
  // not by the place in the list.
  Input::SetTouches({touch(3, {1100, 100}, TouchPhase::Began), touch(5, {100, 100}, TouchPhase::Began)});
  f.e.Frames(1);
  EXPECT_TRUE(move->held());
  EXPECT_TRUE(aim->held());
  // The aim finger drags onto the move pad's side: it stays the aim pad's.
  Input::SetTouches({touch(3, {300, 120}, TouchPhase::Moved), touch(5, {100, 100}, TouchPhase::Stationary)});
  f.e.Frames(1);
  // The move finger vanishes without an end (a backend dropped it): released all the same.
  Input::SetTouches({touch(3, {300, 120}, TouchPhase::Ended)});
  f.e.Frames(1);
  EXPECT_FALSE(move->held());
  EXPECT_FALSE(aim->held());
  // The drag from x 1100 to 300 arrives as one delta of -800.
  EXPECT_EQ(log, (std::vector<std::string>{"aim down 3", "aim drag -800", "aim up"}));
  // The resting finger causes no "Drag", and its disappearance still gives the "Up".
  EXPECT_EQ(f.rec->calls, (std::vector<std::string>{"Down", "Up"}));
}

TEST(PointerRouting, AHigherCanvasCoversTheOneBelow) {
  Fixture f;
  f.e.Start([&](Scene& s) {
    f.canvas = &ui::MakeCanvas(s);
    f.rec = &s.CreateNode("Handler").Add<Recorder>();
    f.MakeButton(s, *f.canvas, "Below", {100, 100}, 1);
    Node& top = ui::MakeCanvas(s, "Popup");
    // Puts the popup above the first canvas; its half-transparent fill spans the whole canvas and
    // takes the tap although it has no button.
    top.Get<Canvas>()->sortOrder = 5;
    ui::MakeFill(s, top, "Dim").Add<Image>().color = {0, 0, 0, 0.5f};
  });
  f.e.Frames(1);
  Tap(f.e, {150, 130});
  EXPECT_TRUE(f.rec->calls.empty());
}

TEST(PointerRouting, AMaskHidesWhatLiesOutsideIt) {
  Fixture f;
  f.e.Start([&](Scene& s) {
    f.canvas = &ui::MakeCanvas(s);
    f.rec = &s.CreateNode("Handler").Add<Recorder>();
    Node& window = ui::MakeRect(s, *f.canvas, "Window", ui::At({0, 0}, {100, 100}, {100, 100}, {0, 0}));
    window.Add<RectMask>();
    // The offset counts from the window's corner, so the button covers x 50 to 150 while the
    // window shows 100 to 200. The tap at 75 is on the button but cut off by the mask; the one at
    // 125 is inside both.
    f.MakeButton(s, window, "Half", {-50, 0}, 3);  // half of it sticks out to the left
  });
  f.e.Frames(1);
  Tap(f.e, {75, 130});   // outside the window
  Tap(f.e, {125, 130});  // inside
  EXPECT_EQ(f.rec->calls, std::vector<std::string>{"Press:3"});
}

TEST(PointerRouting, ButtonsWorkWhileTheGameIsStopped) {
  Fixture f;
  f.e.Start([&](Scene& s) {
    f.canvas = &ui::MakeCanvas(s);
    f.rec = &s.CreateNode("Handler").Add<Recorder>();
    f.MakeButton(s, *f.canvas, "Resume", {100, 100}, 2);
  });
  // With game time stopped, frames still run and touches must still reach the button, or a pause
  // menu could not be left.
  f.e.engine->time().timeScale = 0;
  f.e.Frames(1);
  Tap(f.e, {150, 130});
  EXPECT_EQ(f.rec->calls, std::vector<std::string>{"Press:2"});
}

}  // namespace
}  // namespace ds
