// The zombies' health bars in a stage level set up by the program's own steps: a hit zombie's bar
// shows laid out over it at once, and the bars of zombies nobody has hit are left out of the layout.
#include <gtest/gtest.h>

#include "enemies/Enemy.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectLayout.h"
#include "LevelProgram.h"

namespace ds {
namespace {

TEST(ZombieBars, AHitZombiesBarShowsOverItAndUnhitBarsAreNotLaidOut) {
  test::LevelProgram p;
  ASSERT_TRUE(p.Start({"--game", "stage:1:1"}));
  test::TestEngine& t = p.t;

  std::vector<Enemy*> zombies;
  for (int s = 0; s < 20 && zombies.size() < 2; ++s) {
    t.Seconds(0.5);
    zombies.clear();
    for (Enemy* e : t.scene().FindAll<Enemy>())
      if (e->healthBar && !e->IsDead()) zombies.push_back(e);
  }
  ASSERT_GE(zombies.size(), 2u);
  Enemy& hit = *zombies[0];
  Enemy& unhit = *zombies[1];
  RectLayout* unhitBar = unhit.healthBar->Get<RectLayout>();
  ASSERT_NE(unhitBar, nullptr);
  EXPECT_FALSE(unhit.healthBar->IsShownSelf());
  // Moved while hidden, it keeps its last rect: the layout passes it over.
  const UiRect unhitRect = unhitBar->canvasRect;
  unhitBar->SetAnchoredPosition(unhitBar->anchoredPosition() + Vec2(300, 200));

  hit.TakeHit(1, hit.node().Position(), {0, 0, 1});
  ASSERT_FALSE(hit.IsDead());
  ASSERT_TRUE(hit.healthBar->IsShownSelf());
  t.Frames(1);
  const RectLayout* bar = hit.healthBar->Get<RectLayout>();
  ASSERT_TRUE(bar->laidOut);
  // The bar's left end sits at the zombie's head in the top view (its offset), on the screen.
  Camera* cam = t.scene().FindByPath("Main Camera")->Get<Camera>();
  ASSERT_NE(cam, nullptr);
  Canvas* canvas = t.scene().FindByPath("Canvas")->Get<Canvas>();
  auto expectOverHead = [&](const char* when) {
    const Vec3 at = cam->WorldToScreen(hit.node().Position() + Vec3(-1, 1.2f, 0));
    const Vec2 left = canvas->ScreenToCanvas({at.x, at.y});
    EXPECT_NEAR(bar->canvasRect.min.x, left.x, 2.f) << when;
    EXPECT_NEAR(bar->canvasRect.Center().y, left.y, 2.f) << when;
    EXPECT_GT(bar->canvasRect.Size().x, 1.f) << when;
  };
  expectOverHead("at once");
  // Its parts, started only now, go on stepping: it keeps over the zombie as the zombie walks.
  const Vec3 from = hit.node().Position();
  t.Seconds(1.0);
  ASSERT_FALSE(hit.IsDead());
  EXPECT_GT(glm::distance(from, hit.node().Position()), 0.1f);
  expectOverHead("a second on");
  EXPECT_EQ(unhitBar->canvasRect.min, unhitRect.min);
  EXPECT_EQ(t.engine->ErrorCount(), 0);
}

}  // namespace
}  // namespace ds
