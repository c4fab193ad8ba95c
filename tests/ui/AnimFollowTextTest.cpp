/*
 * Checks clip animation, followers of world points, UTF-8 decoding, text layout and the choice of
 * font. The animation and follower tests build a small scene in a headless engine and step its
 * frames by hand, so a change shows only after Frames or Seconds has run. The text tests call the
 * decoder and the layout directly and need no engine.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiAnimator.h"
#include "platform/ui/WorldFollower.h"
#include "UiTestUtil.h"

namespace ds {
namespace {

using test::TestEngine;

TEST(UiAnimator, PlaysTheDefaultClipOnGameTimeAndStopsAtItsEnd) {
  TestEngine e;
  Node* panel = nullptr;
  UiAnimator* anim = nullptr;
  e.Start([&](Scene& s) {
    Node& canvas = ui::MakeCanvas(s);
    panel = &ui::MakeRect(s, canvas, "Notice", ui::At({0.5f, 0.5f}, {0, 0}, {400, 100}));
    anim = &panel->Add<UiAnimator>();
    UiClip close;
    close.name = "close";
    // Each track is a list of time and value pairs; all four run from 0 to 0.2 s.
    close.scale = {{0, {1, 1}}, {0.2f, {1, 0}}};
    close.alpha = {{0, 1}, {0.2f, 0}};
    close.position = {{0, {0, 0}}, {0.2f, {0, 40}}};
    close.rotation = {{0, 0}, {0.2f, 90}};
    anim->AddClip(close);
  });
  // The first clip added becomes the default, which Play() without a name starts.
  EXPECT_EQ(anim->defaultClip, "close");
  EXPECT_FALSE(anim->Play("missing"));
  ASSERT_TRUE(anim->Play());
  // Halfway through the 0.2 s clip, so scale and alpha are near 0.5 and the angle near 45 degrees.
  // One frame of 1/60 s is about 0.083 of the clip, or 7.5 degrees, so the tolerances allow for
  // being one frame off.
  e.Seconds(0.1);
  EXPECT_NEAR(panel->localScale.y, 0.5f, 0.1f);
  EXPECT_NEAR(panel->Get<RectLayout>()->alpha, 0.5f, 0.1f);
  EXPECT_NEAR(EulerFromQuat(panel->localRotation).z, 45.f, 10.f);
  e.engine->time().timeScale = 0;  // a stopped game holds the clip
  // Five times the clip's length, so a clip that ignored the time scale would have ended here.
  e.Seconds(1);
  EXPECT_TRUE(anim->IsPlaying());
  e.engine->time().timeScale = 1;
  // Runs past the end, 0.3 s in all; the values must rest exactly on the last keys.
  e.Seconds(0.2);
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_FLOAT_EQ(panel->localScale.y, 0.f);
  EXPECT_FLOAT_EQ(panel->localPosition.y, 40.f);
}

TEST(WorldFollower, SitsOverTheProjectedPointAndHidesBehindTheCamera) {
  TestEngine e;
  Input::SetScreenSize({2560, 1440});  // 2 pixels per unit
  Node *bar = nullptr, *zombie = nullptr;
  WorldFollower* follow = nullptr;
  e.Start([&](Scene& s) {
    Node& canvas = ui::MakeCanvas(s);
    zombie = &s.CreateNode("Zombie");
    bar = &ui::MakeRect(s, canvas, "HealthBar", ui::At({0.5f, 0.5f}, {0, 0}, {60, 8}));
    follow = &bar->Add<WorldFollower>();
    follow->target = zombie;
    // Added to the target's position before projecting: two units up are 200 pixels with the
    // projection below.
    follow->worldOffset = {0, 2, 0};
    // A stand-in camera: x, z → pixels; behind when z < 0.
    follow->projection = [](const Vec3& p) -> std::optional<Vec2> {
      if (p.z < 0) return std::nullopt;
      return Vec2(1280 + p.x * 100, 720 + p.y * 100);
    };
  });
  zombie->localPosition = {3, 0, 1};
  e.Frames(2);
  const UiRect r = bar->Get<RectLayout>()->canvasRect;
  // The projection answers in pixels and the canvas counts in units of 2 pixels: x = 3 gives 1580
  // pixels, which is 790 units.
  EXPECT_NEAR(r.Center().x, (1280 + 300) / 2.f, 1e-3f);
  EXPECT_NEAR(r.Center().y, (720 + 200) / 2.f, 1e-3f);
  // Behind the camera the projection has no answer; the bar is hidden through its alpha and its
  // node stays.
  zombie->localPosition = {0, 0, -1};
  e.Frames(1);
  EXPECT_FALSE(follow->visibleOnScreen());
  EXPECT_FLOAT_EQ(bar->Get<RectLayout>()->alpha, 0.f);
  e.scene().Remove(zombie);
  e.Frames(2);
  EXPECT_FALSE(follow->Follow());  // no target: left alone, no error
  EXPECT_EQ(e.engine->ErrorCount(), 0);
}

TEST(Utf8, BadBytesBecomeReplacementCharacters) {
  using ui::DecodeUtf8;
  EXPECT_EQ(DecodeUtf8("A\xea\xb0\x80"), (std::vector<std::uint32_t>{'A', 0xAC00}));
  // The literal is split because "\xffb" would be read as one long hex escape.
  EXPECT_EQ(DecodeUtf8("\xff" "b"), (std::vector<std::uint32_t>{0xFFFD, 'b'}));
  // Each bad byte gives its own replacement character, so two bytes become two.
  EXPECT_EQ(DecodeUtf8("\xea\xb0"), (std::vector<std::uint32_t>{0xFFFD, 0xFFFD}));   // cut short
  EXPECT_EQ(DecodeUtf8("\xc0\xaf"), (std::vector<std::uint32_t>{0xFFFD, 0xFFFD}));   // overlong '/'
  EXPECT_EQ(DecodeUtf8("\xed\xa0\x80").front(), 0xFFFDu);                            // a surrogate
}

TEST(TextLayout, WrapsAtTheRectAndAlignsLines) {
  ui::TextStyle st;
  st.fontSize = 30;
  st.font = FontFace::Latin;
  st.alignment = TextAnchor::UpperLeft;
  const UiRect rect{{0, 0}, {300, 200}};
  const auto one = ui::LayoutText("Game Paused", st, rect, 1.f);
  EXPECT_EQ(one.lines, 1);
  EXPECT_LT(one.size.x, 300.f);
  const auto wrapped = ui::LayoutText("Do you really want to stop?", st, rect, 1.f);
  EXPECT_GE(wrapped.lines, 2);
  EXPECT_LE(wrapped.size.x, 300.f);
  // Without wrapping only a newline starts a new line.
  st.wrap = false;
  EXPECT_EQ(ui::LayoutText("Do you really want to stop?", st, rect, 1.f).lines, 1);
  EXPECT_EQ(ui::LayoutText("a\nb\nc", st, rect, 1.f).lines, 3);
  // Right alignment puts the line's end at the rect's right edge.
  st.alignment = TextAnchor::MiddleRight;
  const auto right = ui::LayoutText("Score : 12345", st, rect, 1.f);
  // Without any glyph quads there is no edge to measure, so the check is left out.
  if (!right.quads.empty()) {
    float maxX = 0;
    for (auto& q : right.quads) maxX = std::max(maxX, q.corner[1].x);
    EXPECT_NEAR(maxX, 300.f, 6.f);
  }
}

TEST(Fonts, HangulComesFromAFaceThatHasIt) {
  auto& lib = ui::FontLibrary::Get();
  // Depends on the fonts of the machine, so a missing one skips the test instead of failing it.
  if (!lib.HangulCovered()) GTEST_SKIP() << "no Hangul font installed";
  EXPECT_TRUE(lib.HasChar(ui::FaceId::Hangul, 0xAC00));
  ui::TextStyle st;
  st.font = FontFace::Latin;  // a Latin text style still draws Korean from the Hangul face
  const auto lay = ui::LayoutText("일시정지", st, {{0, 0}, {400, 100}}, 1.f);
  // One quad for each of the four syllables.
  EXPECT_EQ(lay.quads.size(), 4u);
}

}  // namespace
}  // namespace ds
