// The shop drawn offscreen with its 3D preview: the preview camera frames the shown item in the
// panel's open middle. Writes shop_look_*.png into DS_LOOK_DIR (when set) for a look.
#include <gtest/gtest.h>

#include "content/menu/progression/ProgressionPanels.h"
#include "menu/ItemManager.h"
#include "menu/MenuFixture.h"
#include "platform/render/Renderer.h"
#include "uidraw/GlContext.h"

namespace ds {
namespace {

TEST(ShopLook, ThePreviewShowsTheItemInThePanelsMiddle) {
  test::GlContext gl(1280, 720);
  if (!gl.ok()) GTEST_SKIP() << "no offscreen GL context";
  Renderer renderer;
  if (!renderer.ok()) GTEST_SKIP() << "no renderer: " << renderer.error();
  test::MenuFixture f;
  f.Returning();
  f.e.store.SetInt(keys::kShopHelpSeen, 1);
  f.e.Start(
      [](Scene& s) {
        BuildMenuScene(s);
        progression::FillProgressionPanels(s);
      },
      "Menu", 1);
  f.e.Frames(10);
  ASSERT_TRUE(f.Tap("Canvas/1_Main/Button Shop"));
  ItemManager* shop = f.e.scene().Find<ItemManager>();
  Node* models = f.Path("Item3D/Models");
  auto middle = [&](const std::vector<std::uint8_t>& px, int x, int y) { return &px[static_cast<size_t>((y * 1280 + x) * 4)]; };
  for (int board : {0, 1, 2, 3}) {
    shop->ResetView(board);
    f.e.Seconds(1.5);  // the camera glides, the board's models appear after 0.2 s
    ASSERT_TRUE(models->IsShownSelf());
    renderer.DrawFrame(f.e.scene(), 1280, 720);
    const auto shown = gl.Read();
    gl.KeepForALook(shown, "shop_look_" + std::to_string(board) + ".png");
    models->Hide();
    renderer.DrawFrame(f.e.scene(), 1280, 720);
    const auto hidden = gl.Read();
    // The model changes the middle of the panel.
    int differing = 0;
    for (int y = 280; y < 440; y += 4)
      for (int x = 560; x < 720; x += 4) {
        const std::uint8_t* a = middle(shown, x, y);
        const std::uint8_t* b = middle(hidden, x, y);
        if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30) ++differing;
      }
    EXPECT_GT(differing, 30) << "board " << board;
    shop->ShowItem3D(true);
  }
  // The menu behind the panel steps aside while the shop is open, and comes back after.
  EXPECT_FALSE(f.Path("Canvas/1_Main")->IsShownSelf());
  EXPECT_FALSE(f.Path("Canvas/Background")->IsShownSelf());
  f.menu().CloseMenu();
  f.e.Frames(1);
  EXPECT_TRUE(f.Path("Canvas/1_Main")->IsShownSelf());
  EXPECT_TRUE(f.Path("Canvas/Background")->IsShownSelf());
  EXPECT_FALSE(models->IsShown());
}

}  // namespace
}  // namespace ds
