// The Game scene's interface drawn offscreen: legible at 1280×720 and on a 19.5:9 phone. Writes
// hud_*.png into DS_LOOK_DIR (when set) for a look.
#include <gtest/gtest.h>

#include "hud/HudFixture.h"
#include "feedback/Notice.h"
#include "platform/render/Overlay.h"
#include "uidraw/GlContext.h"

namespace ds {
namespace {

struct Shot {
  int w, h;
};

TEST(HudDraw, PlayPauseAndEndScreens) {
  for (Shot shot : {Shot{1280, 720}, Shot{1560, 720}}) {
    test::GlContext gl(shot.w, shot.h);
    if (!gl.ok()) GTEST_SKIP() << "no offscreen GL context";
    test::HudFixture f;
    Input::SetScreenSize({static_cast<float>(shot.w), static_cast<float>(shot.h)});
    f.spawner.score = 1234;
    f.spawner.waves = {WaveInfo{false, 25}};
    f.Start();
    f.spawner.onNewWave.Raise(1);
    f.e.Seconds(1.2);
    auto draw = [&](const std::string& name) {
      glClearColor(0.32f, 0.34f, 0.36f, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      RunOverlayPasses(f.e.scene(), shot.w, shot.h);
      auto px = gl.Read();
      gl.KeepForALook(px, "hud_" + name + "_" + std::to_string(shot.w) + ".png");
      return px;
    };
    auto at = [&](const std::vector<std::uint8_t>& px, Vec2 p) {
      const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
      return Vec4(px[static_cast<size_t>((y * shot.w + x) * 4)], px[static_cast<size_t>((y * shot.w + x) * 4 + 1)],
                  px[static_cast<size_t>((y * shot.w + x) * 4 + 2)], 255);
    };
    Canvas* canvas = f.e.scene().Find<Canvas>();
    auto play = draw("play");
    // The health bar's red fill is on screen where the layout put it.
    const Vec2 bar = canvas->ScreenRect(*f.At("Canvas/HealthBar/Bar")).min + Vec2(8 * canvas->scaleFactor());
    const Vec4 red = at(play, bar);
    EXPECT_GT(red.r, 150.f);
    EXPECT_LT(red.g, 90.f);
    f.gui->GamePause(0);
    f.e.Seconds(0.7);  // the game stops 0.6 s after the window opens
    ui::MoveFocus(f.e.scene(), {1, 0});  // as the arrow keys would
    draw("pause");
    f.gui->GamePause(2);
    f.spawner.stageClear.Raise(1);
    f.gui->ItemBox(0);
    f.e.Seconds(3);
    auto end = draw("end");
    // Dimmed to a quarter where nothing of the end screen is.
    const Vec4 dim = at(end, {4, static_cast<float>(shot.h) * 0.5f});
    EXPECT_LT(dim.r, 40.f);
  }
}

}  // namespace
}  // namespace ds
