// The HUD with the real level simulation: the spawner's events reach it in the Game scene's order.
#include <gtest/gtest.h>

#include "../level/LevelFixture.h"
#include "content/ui/UiArt.h"
#include "hud/GameUI.h"
#include "persistence/LevelFiles.h"
#include "state/MenuState.h"
#include "persistence/StoredKeys.h"
#include "platform/ui/Graphic.h"

namespace ds {
namespace {

TEST(HudWithLevel, AStageLevelFromBannerToEndScreen) {
  test::TestEngine t;
  ASSERT_TRUE(SelectStageLevel(1, 1));
  const int count = ReadLevelFile(1, 1).file->zombieCount;
  t.Start([&](Scene& s) {
    BuildGameHud(s);  // the HUD first: it hears the first wave
    Node& p = s.CreateNode("Player");
    p.tag = "Player";
    p.Add<LivingEntity>().startingHealth = 100000;
    BuildGameWorld(s);
  }, "Game", 2);
  t.Frames(1);
  auto text = [&](const char* path) { return t.scene().FindByPath(path)->Get<Text>()->text; };
  EXPECT_EQ(text("Canvas/BannerWindow/NewWaveBanner/Title"), "- Warehouse -");
  EXPECT_EQ(text("Canvas/BannerWindow/NewWaveBanner/Count"), "Zombies : " + FormatThousands(count));
  for (int s = 0; s < 150 && !GameUI::playStopState; ++s) {
    t.Seconds(1);
    for (auto* z : t.scene().FindAll<PlaceholderZombie>())
      if (!z->IsDead()) z->TakeHit(1e6f, z->node().Position(), Vec3(0, 0, 1));
  }
  ASSERT_TRUE(GameUI::playStopState);
  // The end screen shows the score the totals took. (The stand-in zombie scores its kill after
  // its death is counted, so the very last kill may come after the end.)
  EXPECT_GE(t.store.GetInt(keys::kScoreTotal), 6 * (count - 1));
  EXPECT_EQ(text("Canvas/GameOverUI/Results/Score"), "Score : " + std::to_string(t.store.GetInt(keys::kScoreTotal)));
  EXPECT_EQ(MenuState::stageClear, 1);  // the first level of a fresh stage
  EXPECT_TRUE(MenuState::chanceState);
  t.Seconds(1.2);
  EXPECT_TRUE(t.scene().FindByPath("Canvas/GameOverUI")->IsShown());
  EXPECT_EQ(t.scene().FindByPath("Canvas/GameOverUI/Title")->Get<Image>()->sprite, art::kTitleStageClear);
  EXPECT_EQ(t.engine->ErrorCount(), 0);
}

}  // namespace
}  // namespace ds
