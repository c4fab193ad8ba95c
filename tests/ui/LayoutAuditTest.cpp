// The layout audit on small hand-made screens: what it calls a fault and what it lets pass, and
// the toolkit pieces that keep real screens clear of it (best fit, modal panels, switch knobs).
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Core.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutAudit.h"
#include "UiTestUtil.h"

namespace ds {
namespace {

using ui::At;
using ui::MakeRect;
using Kind = ui::LayoutFault::Kind;

// A 1280x720 screen built by a callback. At that size the canvas scale is 1, so canvas units are
// also pixels and a position given to a helper can be tapped as it stands. The node pointers
// belong to the engine's scene and are good for as long as e lives.
struct Screen {
  test::TestEngine e;
  Scene* s = nullptr;
  Node* canvas = nullptr;

  // The screen size is set before the scene starts, and s and canvas before build runs, since the
  // helpers below use them. The one frame at the end lays the elements out, so rects can be read
  // and audited once the constructor returns.
  explicit Screen(const std::function<void(Screen&)>& build) {
    Input::SetScreenSize({1280, 720});
    e.Start([&](Scene& scene) {
      s = &scene;
      canvas = &ui::MakeCanvas(scene);
      build(*this);
    });
    e.Frames(1);
  }
  // Position and size count from the parent's lower left corner, as anchor and pivot are both {0,
  // 0}. A box is opaque white and takes presses unless told otherwise.
  Node& Box(Node& parent, const std::string& name, Vec2 pos, Vec2 size, Vec4 color = Vec4(1), bool target = true) {
    Node& n = MakeRect(*s, parent, name, At({0, 0}, pos, size, {0, 0}));
    Image& i = n.Add<Image>();
    i.color = color;
    i.raycastTarget = target;
    return n;
  }
  Node& Btn(Node& parent, const std::string& name, Vec2 pos, Vec2 size = {200, 80}) {
    Node& n = Box(parent, name, pos, size);
    n.Add<Button>();
    return n;
  }
  // Returns the text itself so that a case can still set its alignment or smallest size; the
  // layout runs after build, so such changes count.
  Text& Label(Node& parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& text, int fontSize = 30) {
    Node& n = MakeRect(*s, parent, name, At({0, 0}, pos, size, {0, 0}));
    Text& t = n.Add<Text>();
    t.text = text;
    t.fontSize = fontSize;
    return t;
  }
  std::vector<ui::LayoutFault> Faults() { return ui::AuditLayout(s ? *s : e.scene()); }
};

std::string Summary(const std::vector<ui::LayoutFault>& faults) {
  std::string out;
  for (auto& f : faults) out += f.Describe() + "\n";
  return out;
}

TEST(LayoutAudit, FindsWhatAPlayerSeesAsBrokenAndLetsTheRestPass) {
  struct Case {
    const char* name;
    std::function<void(Screen&)> build;
    // Compared as a whole and in order, so an extra fault fails a case just as a missing one does.
    std::vector<std::pair<Kind, std::string>> expected;  // kind and the element judged
  };
  const std::vector<Case> cases = {
      {"a button and its own label belong together",
       [](Screen& k) { k.Label(k.Btn(*k.canvas, "Play", {100, 100}), "Text", {0, 0}, {200, 80}, "Play"); },
       {}},
      {"two buttons on top of one another",
       [](Screen& k) {
         // Tab spans x 100 to 300 and Close starts at 260, so they share a strip 40 wide. The pair
         // gives one fault, under the name of the first.
         k.Btn(*k.canvas, "Tab", {100, 100});
         k.Btn(*k.canvas, "Close", {260, 110}, {80, 80});
       },
       {{Kind::Overlap, "Canvas/Tab"}}},
      {"a marker drawn across a label",
       [](Screen& k) {
         // The marker covers y 124 to 136 of a label that spans 100 to 160, and comes later among
         // the siblings, so it is drawn on top.
         k.Label(*k.canvas, "Title", {100, 100}, {300, 60}, "Stage 1");
         k.Box(*k.canvas, "Marker", {100, 124}, {300, 12}, Vec4(1), false);
       },
       {{Kind::DrawnOver, "Canvas/Title"}}},
      {"a text laid over the edge of an icon beside it",
       [](Screen& k) {
         // The left-aligned text starts at x 90, and the icon's left edge at 100 runs through it.
         k.Box(*k.canvas, "Icon", {100, 100}, {48, 48}, Vec4(1), false);
         k.Label(*k.canvas, "Amount", {90, 100}, {200, 48}, "123,456,789").alignment = TextAnchor::MiddleLeft;
       },
       {{Kind::AcrossPicture, "Canvas/Amount"}}},
      {"an opaque panel hides what lies under it",
       [](Screen& k) {
         // The button, 300 to 500 across, lies wholly inside the panel's 200 to 800. The header
         // lands on the same spot, at 300, 300 on the canvas, yet must not be reported against it.
         k.Btn(*k.canvas, "Behind", {300, 300});
         Node& panel = k.Box(*k.canvas, "Panel", {200, 200}, {600, 300});
         k.Label(panel, "Header", {100, 100}, {300, 60}, "Header");
       },
       {}},
      {"a see-through panel does not",
       [](Screen& k) {
         k.Label(*k.canvas, "Behind", {300, 300}, {300, 60}, "Options");
         k.Box(*k.canvas, "Panel", {200, 200}, {600, 300}, {0, 0, 0, 0.6f});
       },
       {{Kind::DrawnOver, "Canvas/Behind"}}},
      {"behind a modal panel everything is dimmed; what sticks out of the panel is not",
       [](Screen& k) {
         // These two overlap each other, which would be a fault without the modal panel in front.
         k.Btn(*k.canvas, "Menu A", {300, 300});
         k.Btn(*k.canvas, "Menu B", {350, 320});
         Node& panel = k.Box(*k.canvas, "Panel", {200, 200}, {600, 300});
         panel.Get<Image>()->backdrop = {0, 0, 0, 0.6f};
         // On the canvas this is x 700 to 900 and y 160 to 240, against a panel that ends at x 800
         // and starts at y 200: it sticks out to the right and below.
         k.Btn(panel, "Hanging", {500, -40});
       },
       {{Kind::OutsideBox, "Canvas/Panel/Hanging"}}},
      {"a see-through modal panel shows what lies under it",
       [](Screen& k) {
         k.Label(*k.canvas, "Menu Label", {300, 300}, {300, 60}, "Shop");
         // Outside the panel's rect, so just the backdrop covers it, and that is no fault.
         k.Label(*k.canvas, "Corner Label", {20, 20}, {100, 40}, "Info");
         Node& panel = k.Box(*k.canvas, "Panel", {200, 200}, {600, 300}, {0.1f, 0.1f, 0.1f, 0.9f});
         panel.Get<Image>()->backdrop = {0, 0, 0, 0.6f};
       },
       {{Kind::DrawnOver, "Canvas/Menu Label"}}},
      {"three lines in a one-line box spill out of it",
       [](Screen& k) { k.Label(*k.canvas, "Notice", {100, 300}, {400, 50}, "One\nTwo\nThree", 40); },
       {{Kind::Spills, "Canvas/Notice"}}},
      {"with a smallest size the same text shrinks into its box",
       [](Screen& k) { k.Label(*k.canvas, "Notice", {100, 300}, {400, 100}, "One\nTwo\nThree", 40).minFontSize = 14; },
       {}},
      {"a button past the screen's edge",
       [](Screen& k) { k.Btn(*k.canvas, "Use", {1200, 100}); },
       {{Kind::OffScreen, "Canvas/Use"}}},
      {"hidden elements are not judged",
       [](Screen& k) {
         k.Btn(*k.canvas, "A", {100, 100});
         // Shown, it would overlap A by 150 x 60.
         k.Btn(*k.canvas, "B", {150, 120}).Hide();
       },
       {}},
  };
  for (const Case& c : cases) {
    // A new engine and scene for each case, so no element carries over to the next.
    Screen k(c.build);
    const auto faults = k.Faults();
    std::vector<std::pair<Kind, std::string>> got;
    for (const auto& f : faults) got.emplace_back(f.kind, f.a);
    EXPECT_EQ(got, c.expected) << c.name << ":\n" << Summary(faults);
  }
}

TEST(LayoutAudit, PathPatterns) {
  EXPECT_TRUE(ui::PathMatches("Canvas/*/Line *", "Canvas/Card 2/Line 4"));
  // A star also stands for no text at all.
  EXPECT_TRUE(ui::PathMatches("*", ""));
  EXPECT_FALSE(ui::PathMatches("Canvas/*/Line *", "Canvas/Card 2/Clear"));
  // The pattern has to cover the whole path, not just its beginning.
  EXPECT_FALSE(ui::PathMatches("Canvas/A", "Canvas/AB"));
}

TEST(UiToolkit, AModalPanelTakesThePressesAroundItButNotThoseOfWhatComesAfterIt) {
  int behind = 0, after = 0;
  // The inner k is the screen still being built. The counters are declared before it because the
  // click handlers hold references to them.
  Screen k([&](Screen& k) {
    k.Btn(*k.canvas, "Behind", {40, 40}).Get<Button>()->onClick = [&](int) { ++behind; };
    Node& panel = k.Box(*k.canvas, "Panel", {400, 200}, {400, 300});
    panel.Get<Image>()->backdrop = {0, 0, 0, 0.5f};
    k.Btn(*k.canvas, "Top", {1000, 600}).Get<Button>()->onClick = [&](int) { ++after; };
  });
  // Inside Behind, which spans 40 to 240 by 40 to 120, and well outside the panel: it is the
  // backdrop that takes this press.
  test::Tap(k.e, {100, 80});
  test::Tap(k.e, {1100, 640});
  EXPECT_EQ(behind, 0);
  EXPECT_EQ(after, 1);
  // The same press gets through once the panel is hidden, which shows that the first tap was aimed
  // right.
  k.s->FindByPath("Canvas/Panel")->Hide();
  test::Tap(k.e, {100, 80});
  EXPECT_EQ(behind, 1);
}

TEST(UiToolkit, BestFitShrinksATextUntilItsGlyphsFitTheRect) {
  ui::TextStyle st;
  st.fontSize = 40;
  const UiRect rect{{0, 0}, {200, 60}};
  const auto wide = ui::LayoutText("Rocket Launcher - Lv 1", st, rect, 1);
  // Without wrapping, a smaller size is the one way left to fit the width; the check below allows
  // one pixel over the 200.
  st.wrap = false;
  st.minFontSize = 12;
  const auto fitted = ui::LayoutText("Rocket Launcher - Lv 1", st, rect, 1);
  EXPECT_GT(wide.lines, 1);
  EXPECT_EQ(fitted.lines, 1);
  EXPECT_LE(fitted.size.x, 201.f);
  st.minFontSize = 30;  // not below the smallest size, even when it does not fit then
  EXPECT_GT(ui::LayoutText("Rocket Launcher - Lv 1", st, rect, 1).size.x, 200.f);
}

TEST(UiToolkit, ASwitchKnobRestsInsideTheTrackAtBothEnds) {
  Screen k([](Screen& k) {
    Node& sw = k.Box(*k.canvas, "Switch", {100, 100}, {120, 56});
    // The knob starts 4 from the left end of a track 120 wide. Being 48 wide, it has to move 64
    // when on, from 104 to 168, to leave the same 4 at the right: 220 - 216.
    Node& knob = MakeRect(*k.s, sw, "Knob", At({0, 0.5f}, {4, 0}, {48, 48}, {0, 0.5f}));
    knob.Add<Image>();
    sw.Add<Switch>();
  });
  Node* sw = k.s->FindByPath("Canvas/Switch");
  Canvas* canvas = k.canvas->Get<Canvas>();
  // On comes twice, so a knob that drifted with each change would be caught.
  for (bool on : {true, false, true}) {
    sw->Get<Switch>()->SetIsOn(on);
    // Lays out at once, without running a frame, so the rects read next belong to the new state.
    canvas->Layout();
    const UiRect track = canvas->ScreenRect(*sw), knob = canvas->ScreenRect(*k.s->FindByPath("Canvas/Switch/Knob"));
    EXPECT_NEAR(on ? track.max.x - knob.max.x : knob.min.x - track.min.x, 4, 0.01f) << on;
  }
}

}  // namespace
}  // namespace ds
