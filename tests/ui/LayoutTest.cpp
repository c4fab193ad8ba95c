#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectLayout.h"
#include "UiTestUtil.h"

namespace ds {
namespace {

using test::TestEngine;

void ExpectRect(const UiRect& r, Vec2 min, Vec2 max) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3f);
  EXPECT_NEAR(r.min.y, min.y, 1e-3f);
  EXPECT_NEAR(r.max.x, max.x, 1e-3f);
  EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

struct LayoutCase {
  Vec2 screen;
  float scale;
  Vec2 canvas;
};

class CanvasLayout : public ::testing::TestWithParam<LayoutCase> {};

// Corner-anchored elements stay in their corners at the reference size, a phone held sideways and
// a tall window; the reference always fits.
TEST_P(CanvasLayout, AnchorsPivotsAndScreenFit) {
  const LayoutCase c = GetParam();
  TestEngine e;
  Input::SetScreenSize(c.screen);
  Node *topRight = nullptr, *stretch = nullptr, *child = nullptr;
  e.Start([&](Scene& s) {
    Node& canvas = ui::MakeCanvas(s);
    topRight = &ui::MakeRect(s, canvas, "TR", ui::At({1, 1}, {-10, -20}, {200, 100}, {1, 1}));
    stretch = &ui::MakeRect(s, canvas, "Bar", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-40, 50}});
    child = &ui::MakeRect(s, *topRight, "Child", ui::At({0, 0}, {0, 0}, {20, 20}, {0, 0}));
  });
  e.Frames(1);
  Canvas* canvas = e.scene().Find<Canvas>();
  EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
  EXPECT_NEAR(canvas->canvasSize().x, c.canvas.x, 1e-2f);
  EXPECT_NEAR(canvas->canvasSize().y, c.canvas.y, 1e-2f);
  const Vec2 W = c.canvas;
  ExpectRect(topRight->Get<RectLayout>()->canvasRect, {W.x - 210, W.y - 120}, {W.x - 10, W.y - 20});
  ExpectRect(stretch->Get<RectLayout>()->canvasRect, {20, 10}, {W.x - 20, 60});
  ExpectRect(child->Get<RectLayout>()->canvasRect, {W.x - 210, W.y - 120}, {W.x - 190, W.y - 100});
  // Pixels on screen follow the scale.
  const UiRect px = canvas->ScreenRect(*topRight);
  EXPECT_NEAR(px.max.x, c.screen.x - 10 * c.scale, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasLayout,
                         ::testing::Values(LayoutCase{{1280, 720}, 1.f, {1280, 720}},
                                           LayoutCase{{2340, 1080}, 1.5f, {1560, 720}},
                                           LayoutCase{{640, 360}, 0.5f, {1280, 720}},
                                           LayoutCase{{1280, 1024}, 1.f, {1280, 1024}}));

TEST(CanvasLayout, ScaleAndPositionOfTheNodeTransformCarryToChildren) {
  TestEngine e;
  Input::SetScreenSize({1280, 720});
  Node *bar = nullptr, *fill = nullptr;
  e.Start([&](Scene& s) {
    Node& canvas = ui::MakeCanvas(s);
    bar = &ui::MakeRect(s, canvas, "Bar", ui::At({0, 0}, {100, 100}, {200, 20}, {0, 0.5f}));
    fill = &ui::MakeFill(s, *bar, "Fill");
  });
  bar->localScale = {0.5f, 1, 1};  // a health bar at half
  bar->localPosition.y += 3;       // a shake moves it
  e.Frames(1);
  ExpectRect(bar->Get<RectLayout>()->canvasRect, {100, 93}, {200, 113});
  ExpectRect(fill->Get<RectLayout>()->canvasRect, {100, 93}, {200, 113});
  ExpectRect(fill->Get<RectLayout>()->localRect, {100, 93}, {300, 113});
}

// Hidden elements of holders that keep them out of the layout, the canvas itself among them: their
// rects wait while they are hidden and are right, children too, the moment they are shown.
TEST(CanvasLayout, AnElementLaidOutOnlyWhenShownIsPlacedAsItShows) {
  TestEngine e;
  Input::SetScreenSize({1280, 720});
  Node *bar = nullptr, *fill = nullptr, *top = nullptr;
  e.Start([&](Scene& s) {
    Node& canvas = ui::MakeCanvas(s);
    Node& hold = ui::MakeRect(s, canvas, "Hold", ui::At({0, 0}, {10, 20}, {600, 400}, {0, 0}));
    bar = &ui::MakeRect(s, hold, "Bar", ui::At({0, 0}, {100, 100}, {200, 20}, {0, 0.5f}));
    fill = &ui::MakeFill(s, *bar, "Fill");
    top = &ui::MakeRect(s, canvas, "Top", ui::At({0, 0}, {5, 5}, {10, 10}, {0, 0}));
  });
  bar->Parent()->Get<RectLayout>()->hiddenChildrenWait = true;
  top->Parent()->Get<RectLayout>()->hiddenChildrenWait = true;
  bar->Hide();
  top->Hide();
  e.Frames(1);
  bar->localPosition = {200, 50, 0};
  bar->localScale = {0.5f, 1, 1};
  top->localPosition = {30, 40, 0};
  e.Frames(1);
  ExpectRect(bar->Get<RectLayout>()->canvasRect, {110, 110}, {310, 130});  // as it was
  bar->Show();
  top->Show();
  ExpectRect(bar->Get<RectLayout>()->canvasRect, {210, 60}, {310, 80});
  ExpectRect(fill->Get<RectLayout>()->canvasRect, {210, 60}, {310, 80});
  ExpectRect(top->Get<RectLayout>()->canvasRect, {30, 40}, {40, 50});
  e.Frames(1);
  ExpectRect(fill->Get<RectLayout>()->canvasRect, {210, 60}, {310, 80});
}

// A holder lays out only its shown children, kept between frames: whatever shows, hides, comes or
// goes, every shown child follows its moves and no hidden one is placed.
TEST(CanvasLayout, AHolderLaysOutWhatIsShownAsItsChildrenShowHideComeAndGo) {
  TestEngine e;
  Input::SetScreenSize({1280, 720});
  Node* hold = nullptr;
  std::vector<Node*> kids;
  e.Start([&](Scene& s) {
    Node& canvas = ui::MakeCanvas(s);
    hold = &ui::MakeRect(s, canvas, "Hold", ui::At({0, 0}, {0, 0}, {600, 400}, {0, 0}));
    hold->Get<RectLayout>()->hiddenChildrenWait = true;
    for (const char* name : {"A", "B", "C"}) kids.push_back(&ui::MakeRect(s, *hold, name, ui::At({0, 0}, {0, 0}, {10, 10}, {0, 0})));
  });
  Node *a = kids[0], *b = kids[1], *c = kids[2];
  b->Hide();
  c->Hide();
  e.Frames(1);
  // Moves every element, lays out, and says which of them followed.
  float x = 0;
  auto followers = [&](std::vector<Node*> nodes) {
    x += 7;
    for (Node* n : nodes) n->localPosition.x = x;
    e.Frames(1);
    std::string out;
    for (Node* n : nodes)
      if (n->Get<RectLayout>()->canvasRect.min.x == x) out += n->name;
    return out;
  };
  EXPECT_EQ(followers({a, b, c}), "A");
  b->Show();
  EXPECT_EQ(followers({a, b, c}), "AB");
  a->Hide();
  EXPECT_EQ(followers({a, b, c}), "B");
  e.scene().Remove(b);
  e.Frames(1);
  Node& d = ui::MakeRect(e.scene(), *hold, "D", ui::At({0, 0}, {0, 0}, {10, 10}, {0, 0}));
  EXPECT_EQ(followers({a, c, &d}), "D");
  // Shown or hidden while its holder is hidden, a child is laid out as it stands once the
  // holder shows.
  hold->Hide();
  e.Frames(1);
  d.Hide();
  hold->Show();
  EXPECT_EQ(followers({a, c, &d}), "");
  hold->Hide();
  c->Show();
  hold->Show();
  EXPECT_EQ(followers({a, c, &d}), "C");
  // A child with no layout of its own passes the holder's on to its own children, however it
  // is shown.
  Node& plain = e.scene().CreateNode("Plain", hold);
  Node& inner = ui::MakeRect(e.scene(), plain, "Inner", ui::At({0, 0}, {0, 0}, {10, 10}, {0, 0}));
  EXPECT_EQ(followers({c, &inner}), "CInner");
  plain.Hide();
  a->Show();
  EXPECT_EQ(followers({a, c, &inner}), "AC");
  plain.Show();
  EXPECT_EQ(followers({a, c, &inner}), "ACInner");
}

TEST(CanvasLayout, AlphaMultipliesDownTheHierarchy) {
  TestEngine e;
  Node *panel = nullptr, *label = nullptr;
  e.Start([&](Scene& s) {
    Node& canvas = ui::MakeCanvas(s);
    panel = &ui::MakeRect(s, canvas, "Panel", ui::At({0.5f, 0.5f}, {0, 0}, {100, 100}));
    label = &ui::MakeFill(s, *panel, "Label");
  });
  panel->Get<RectLayout>()->alpha = 0.5f;
  label->Get<RectLayout>()->alpha = 0.5f;
  e.Frames(1);
  EXPECT_FLOAT_EQ(label->Get<RectLayout>()->canvasAlpha, 0.25f);
}

TEST(UiDump, OneLinePerTextWithPathShownFlagAndEscapedText) {
  TestEngine e;
  e.Start([&](Scene& s) {
    Node& canvas = ui::MakeCanvas(s);
    Node& a = ui::MakeRect(s, canvas, "Score", {});
    a.Add<Text>().text = "Score : 5";
    Node& panel = ui::MakeRect(s, canvas, "Panel", {});
    Node& b = ui::MakeRect(s, panel, "Line", {});
    b.Add<Text>().text = "two\nlines";
    panel.Hide();
  });
  std::ostringstream out;
  ui::DumpTexts(e.scene(), out);
  EXPECT_EQ(out.str(), "Canvas/Score\t1\tScore : 5\nCanvas/Panel/Line\t0\ttwo\\nlines\n");
}

}  // namespace
}  // namespace ds
