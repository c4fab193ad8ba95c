// Draws a canvas into an offscreen GL context and reads the pixels back.
#include <gtest/gtest.h>

#include "uidraw/GlContext.h"
#include "platform/core/Core.h"
#include "platform/render/Overlay.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiRenderer.h"
#include "ui/UiTestUtil.h"

namespace ds {
namespace {

// Four shapes sit in separate areas of the canvas so one draw can check each by sampling its own
// pixels; without a GL context the test skips rather than fails.
TEST(UiDraw, ImagesSpritesAndTextReachThePixels) {
  const int W = 640, H = 360;  // half the reference: 0.5 pixels per unit
  test::GlContext gl(W, H);
  if (!gl.ok()) GTEST_SKIP() << "no offscreen GL context";
  test::TestEngine e;
  Input::SetScreenSize({W, H});
  std::vector<std::uint8_t> green(16 * 16 * 4, 0);
  // Steps one RGBA pixel at a time, setting green and alpha and leaving red and blue at 0.
  for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = green[i + 3] = 255;
  ASSERT_TRUE(ui::RegisterSprite("test_green", 16, 16, green));
  e.Start([&](Scene& s) {
    Node& canvas = ui::MakeCanvas(s);
    ui::MakeRect(s, canvas, "Red", ui::At({0, 0}, {0, 0}, {400, 200}, {0, 0})).Add<Image>().color = {1, 0, 0, 1};
    ui::MakeRect(s, canvas, "Green", ui::At({1, 1}, {0, 0}, {400, 200}, {1, 1})).Add<Image>().sprite = "test_green";
    Node& half = ui::MakeRect(s, canvas, "Faded", ui::At({1, 0}, {0, 0}, {400, 200}, {1, 0}));
    half.Add<Image>().color = {1, 1, 1, 1};
    // The image colour stays opaque, so the fade comes from the layout's alpha alone.
    half.Get<RectLayout>()->alpha = 0.5f;
    Node& title = ui::MakeRect(s, canvas, "Title", ui::At({0.5f, 0.5f}, {0, 0}, {1000, 200}));
    Text& t = title.Add<Text>();
    t.text = "Game Paused 일시정지";
    t.fontSize = 80;
    t.shadow = true;
  });
  e.Frames(1);
  // The faded check depends on this black backdrop: white at 0.5 over 0 gives about 128.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  RunOverlayPasses(e.scene(), W, H);
  const auto px = gl.Read();
  gl.KeepForALook(px, "ui_draw_test.png");
  // Row 0 is the bottom row; at(20, 20) starts at byte (20 * 640 + 20) * 4 = 51280.
  auto at = [&](int x, int y) { return &px[static_cast<size_t>((y * W + x) * 4)]; };
  EXPECT_GT(at(20, 20)[0], 200);      // red, bottom-left
  EXPECT_LT(at(20, 20)[1], 40);
  EXPECT_GT(at(W - 20, H - 20)[1], 200);  // green sprite, top-right
  EXPECT_NEAR(at(W - 20, 20)[0], 128, 20);  // half-faded white, bottom-right
  int lit = 0;  // the title's glyphs in the middle band
  // Rows 155 to 204 miss the corner images, which are 100 pixels tall.
  for (int x = 100; x < W - 100; ++x)
    for (int y = H / 2 - 25; y < H / 2 + 25; ++y)
      if (at(x, y)[0] > 200 && at(x, y)[1] > 200) ++lit;
  EXPECT_GT(lit, 300);
}

}  // namespace
}  // namespace ds
