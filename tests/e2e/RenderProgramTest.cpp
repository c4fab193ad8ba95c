// The game's window end to end: a screenshot of the running Game scene, and the one-line answer
// when there is no display.
#include <gtest/gtest.h>

#include "support/Proc.h"
#include "support/TempFolder.h"
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <sys/wait.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {

using ds::test::Shell;

// A folder of the test's own, removed when the test ends; its path ends in '/'.
struct Temp {
  // The folder lives as long as this object, so a test keeps its Temp in a variable until the
  // program has run and the picture is read.
  ds::test::TempFolder folder{"ds_e2e_render"};
  std::string operator()() const { return folder.string() + "/"; }
};

const std::string kGame = std::string(DS_BIN_DIR) + "/deadstock";

// Distinct colours (5 bits a channel) of a PNG; -1 when it cannot be read.
int DistinctColours(const std::string& path, int* w = nullptr, int* h = nullptr) {
  int iw = 0, ih = 0, ch = 0;
  // The 3 asks for RGB whatever the file holds, so the loop below can step by 3; ch still receives
  // the file's own channel count.
  unsigned char* data = stbi_load(path.c_str(), &iw, &ih, &ch, 3);
  if (!data) {
    std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), stbi_failure_reason());
    return -1;
  }
  std::set<int> seen;
  // Dropping the low 3 bits leaves 5 per channel, packed into 15 bits: 255, 128, 0 becomes 31 <<
  // 10 | 16 << 5 | 0 = 32256. Nearly equal shades can thus count as one.
  for (int i = 0; i < iw * ih * 3; i += 3) seen.insert((data[i] >> 3) << 10 | (data[i + 1] >> 3) << 5 | (data[i + 2] >> 3));
  stbi_image_free(data);
  // Written only after a successful read; on failure the caller's values stay as they were.
  if (w) *w = iw;
  if (h) *h = ih;
  return static_cast<int>(seen.size());
}

TEST(RenderProgram, OffscreenGameRunWritesAScreenshotOfTheScene) {
  const Temp temp;
  const std::string dir = temp();
  const std::string png = dir + "ds_e2e_game.png";
  std::remove(png.c_str());
  // --offscreen needs no display server at all.
  const ds::test::ProcResult r = Shell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + kGame +
                                       " --offscreen --scene Game --seconds 2 --window 640x360 --screenshot-at 1:" + png +
                                       " --data-dir " + dir + "ds_e2e_render_shot 2>&1");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("screenshot written"), std::string::npos) << r.out;
  int w = 0, h = 0;
  const int colours = DistinctColours(png, &w, &h);
  EXPECT_EQ(w, 640) << r.out;
  EXPECT_EQ(h, 360);
  // A picture that cannot be read gives -1 and fails here too.
  EXPECT_GT(colours, 16) << "a blank or single-colour frame";
  std::remove(png.c_str());
}

TEST(RenderProgram, AShotPastTheEndOfTheRunStillLeavesTheLastFrame) {
  const Temp temp;
  const std::string dir = temp();
  const std::string png = dir + "ds_e2e_late.png";
  std::remove(png.c_str());
  const ds::test::ProcResult r = Shell("SDL_VIDEODRIVER=offscreen " + kGame + " --scene Game --frames 3 --window 400x240 --screenshot-at 50:" +
                      png + " --data-dir " + dir + "ds_e2e_render_late 2>&1");
  ASSERT_EQ(r.code, 0) << r.out;
  // The run has 3 frames, so the shot asked for at 50 never comes due; the message says so, and
  // the last frame is saved instead.
  EXPECT_NE(r.out.find("before 50"), std::string::npos) << r.out;
  EXPECT_GT(DistinctColours(png), 1);
  std::remove(png.c_str());
}

TEST(RenderProgram, WithoutADisplayTheGameSaysSoInOneLineAndExitsTwo) {
  const Temp temp;
  // SDL_VIDEODRIVER is cleared too, as a value inherited from the caller could select a driver
  // that needs no display.
  const ds::test::ProcResult r = Shell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + kGame + " --seconds 1 --data-dir " +
                      temp() + "ds_e2e_render_nodisplay 2>&1");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("no display"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("--offscreen"), std::string::npos) << "names the way out";
  // Both streams are merged, so a single newline means that neither carried a second line.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

TEST(RenderProgram, UnderXvfbTheWindowDrawsTheSame) {
  const Temp temp;
  if (Shell("command -v xvfb-run >/dev/null 2>&1").code != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string png = temp() + "ds_e2e_xvfb.png";
  std::remove(png.c_str());
  // With -a, xvfb-run picks a free display number, so runs side by side do not collide.
  const ds::test::ProcResult r = Shell("env -u SDL_VIDEODRIVER xvfb-run -a -s '-screen 0 1280x720x24' " + kGame +
                      " --scene Game --seconds 2 --window 640x360 --screenshot-at 1:" + png + " --data-dir " +
                      temp() + "ds_e2e_render_xvfb 2>&1");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_GT(DistinctColours(png), 16) << r.out;
  std::remove(png.c_str());
}

}  // namespace
