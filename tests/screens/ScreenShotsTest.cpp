// Pictures of every screen in both languages at the four screen shapes, drawn offscreen, for a
// look: set DS_SCREENS_DIR to the folder to write them into (DS_SCREENS_FILTER keeps the screens
// whose name contains it, DS_SCREENS_SHAPE the shape of that name). Without DS_SCREENS_DIR nothing
// is drawn.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/Renderer.h"
#include "screens/ScreenCatalogue.h"
#include "uidraw/GlContext.h"

namespace ds {
namespace {

TEST(ScreenShots, EveryScreenInBothLanguagesAtEveryShape) {
  const char* dir = std::getenv("DS_SCREENS_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "set DS_SCREENS_DIR to write the pictures";
  const char* filter = std::getenv("DS_SCREENS_FILTER");
  const char* only = std::getenv("DS_SCREENS_SHAPE");
  const auto screens = test::AllScreens();
  for (const test::Shape& shape : test::Shapes()) {
    if (only && std::string(only) != shape.name) continue;
    test::GlContext gl(shape.w, shape.h);
    if (!gl.ok()) GTEST_SKIP() << "no offscreen GL context";
    Renderer renderer;
    if (!renderer.ok()) GTEST_SKIP() << "no renderer: " << renderer.error();
    for (bool korean : {false, true}) {
      for (const auto& screen : screens) {
        if (filter && screen.name.find(filter) == std::string::npos) continue;
        std::shared_ptr<void> rig;
        Scene* scene = nullptr;
        const Vec2 size{static_cast<float>(shape.w), static_cast<float>(shape.h)};
        EXPECT_TRUE(screen.open(korean, size, rig, scene)) << screen.name;
        if (!scene) continue;
        renderer.DrawFrame(*scene, shape.w, shape.h);
        gl.SavePng(gl.Read(), std::string(dir) + "/" + screen.name + "_" + (korean ? "ko" : "en") + "_" + shape.name +
                                  ".png");
      }
    }
  }
}

}  // namespace
}  // namespace ds
