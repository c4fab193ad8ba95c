// Sharing in the program with a window: the picture written is the frame the renderer drew
// (a real GL context through SDL's offscreen driver), and the share sheet shows it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/sdk/Share.h"
#include "services_scene/ProgramFixture.h"
#include "support/ServerProcess.h"

namespace ds {
namespace {

namespace fs = std::filesystem;
using test::Program;

const std::string kOverlays = "Canvas/ServiceOverlays/";

TEST(ShareDraw, TheProgramSharesTheFrameItsRendererDrewAndTheSheetShowsIt) {
  const test::TempFolder dir("services_share_window");
  setenv("SDL_VIDEODRIVER", "offscreen", 1);  // a real GL context and renderer, no display
  Program p(dir, {}, /*headless=*/false);
  if (!p.ok) GTEST_SKIP() << "no offscreen GL context";
  p.Seconds(1);
  ASSERT_TRUE(p.Press("Canvas/1_Main/Button Share"));
  p.Seconds(0.7);
  const fs::path file = dir / "ShareImage.png";
  ASSERT_TRUE(fs::exists(file));
  const std::string png = test::ReadFile(file);
  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                                static_cast<int>(png.size()), &w, &h, &n, 3);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  // The menu as drawn: the dark background and the gold title and buttons, not one flat colour.
  int bright = 0, dark = 0;
  for (int i = 0; i < w * h; ++i) {
    const int sum = pixels[i * 3] + pixels[i * 3 + 1] + pixels[i * 3 + 2];
    bright += sum > 400;
    dark += sum < 120;
  }
  stbi_image_free(pixels);
  EXPECT_GT(bright, w * h / 100);
  EXPECT_GT(dark, w * h / 4);
  ASSERT_TRUE(p.Shown(kOverlays + "Share"));
  EXPECT_TRUE(p.Shown(kOverlays + "Share/Picture"));
  ASSERT_TRUE(p.Press(kOverlays + "Share/SaveCopy"));
  EXPECT_FALSE(sdk::LastSavedCopy().empty());
  EXPECT_EQ(test::ReadFile(sdk::LastSavedCopy()), png);
  EXPECT_EQ(p.engine.ErrorCount(), 0);
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace ds
