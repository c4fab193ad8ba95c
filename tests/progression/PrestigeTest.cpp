/*
 * Tests the prestige step: once stage 4 is complete, it raises the level by one up to seven, sets
 * the stage progress back and leaves the stored totals and items as they are. The PrestigePanel
 * fixture builds the panel with its badges, arrow and notice, and counts how often the Menu scene
 * is built. Tests fill the store first and call Start after it, since the panel takes its look
 * from the stored state, then call the panel's methods directly. The last test covers the badge on
 * the main menu button.
 */
#include <gtest/gtest.h>

#include "content/menu/progression/ItemCatalogue.h"
#include "feedback/Notice.h"
#include "state/MenuState.h"
#include "menu/Prestige.h"
#include "menu/ProgressionLinks.h"
#include "persistence/StoredKeys.h"
#include "persistence/Utility.h"
#include "platform/ui/Graphic.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

struct PrestigePanel : ::testing::Test {
  test::TestEngine t;
  Prestige* panel = nullptr;
  Text* noticeText = nullptr;
  bool confirmAsked = false;
  int menuBuilds = 0;

  void Start(bool shown = true) {
    // Counts scene builds, which shows whether an upgrade reloaded the menu.
    t.engine->RegisterScene("Menu", 1, [this](Scene&) { ++menuBuilds; });
    t.Start([this, shown](Scene& s) {
      LinksOf(s).prestigeConfirm = [this] { confirmAsked = true; };
      Node& canvas = s.CreateNode("Canvas");
      Node& p = s.CreateNode("Prestige", &canvas);
      if (!shown) p.Hide();
      panel = &p.Add<Prestige>();
      for (int i = 0; i < 7; ++i) {
        Node& b = s.CreateNode("Badge", &p);
        // Distinct positions, 100 apart, so a test can tell which badge the effect sits on.
        b.localPosition = {100.f * static_cast<float>(i), 0, 0};
        b.Hide();
        panel->prestiges.push_back(&b);
      }
      // One place more than there are badges, because level 0 also has an arrow position: level 3
      // reads index 3, which is (30, 5, 0).
      for (int i = 0; i <= 7; ++i) panel->targetPos.push_back({10.f * static_cast<float>(i), 5, 0});
      panel->effect = &s.CreateNode("Effect", &p);
      panel->effect->Hide();
      panel->arrow = &s.CreateNode("Arrow", &p);
      panel->upgradeBTN = &s.CreateNode("Upgrade", &p);
      panel->messageWin = &s.CreateNode("MessageWin", &canvas);
      panel->messageWin->Hide();
      Node& n = s.CreateNode("Notice", &canvas);
      n.Hide();
      noticeText = &s.CreateNode("Text", &n).Add<Text>();
      n.Add<Notice>().noticeText = noticeText;
      panel->notice = &n;
    });
    t.Frames(1);
  }
  void Stages(int s1, int s2, int s3, int s4) {
    int v[4] = {s1, s2, s3, s4};
    for (int i = 0; i < 4; ++i) t.store.SetInt(std::string(keys::kStageProgressPrefix) + std::to_string(i + 1), v[i]);
  }
  // The default -1 sets a missing key apart from a stored 0, so the reset must write zeros and not
  // just delete the keys.
  int Stage(int s) { return t.store.GetInt(std::string(keys::kStageProgressPrefix) + std::to_string(s), -1); }
};

TEST_F(PrestigePanel, TheUpgradeButtonNeedsStageFourComplete) {
  Stages(15, 15, 15, 14);
  Start();
  EXPECT_FALSE(panel->upgradeBTN->IsShownSelf());
  Stages(15, 15, 15, 15);
  // A second Start builds a new panel, so the button follows the changed store value.
  Start();
  EXPECT_TRUE(panel->upgradeBTN->IsShownSelf());
}

TEST_F(PrestigePanel, ShowingThePanelPlacesTheArrowBadgesAndEffect) {
  MenuState::prestigeLv = 3;
  Start();
  EXPECT_EQ(panel->arrow->localPosition, Vec3(30, 5, 0));
  for (int i = 0; i < 7; ++i) EXPECT_EQ(panel->prestiges[static_cast<size_t>(i)]->IsShownSelf(), i < 3) << i;
  EXPECT_TRUE(panel->effect->IsShownSelf());
  // Level 3 shows badges 0 to 2, and the effect goes to the newest, index level - 1 = 2.
  EXPECT_EQ(panel->effect->Position(), panel->prestiges[2]->Position());
}

TEST_F(PrestigePanel, PrestigeResetsTheStagesAndKeepsEverythingElse) {
  Stages(15, 15, 15, 15);
  const std::pair<const char*, int> kept[] = {{keys::kKillTotal, 5000}, {keys::kScoreTotal, 123456},
                                              {keys::kKeyCount, 4},     {keys::kLastLoginDay, 1224},
                                              {keys::kShopHelpSeen, 1}, {keys::kKillRewardStep, 2},
                                              {keys::kGrenadeStock, 9}, {keys::kPlayTimeTotal, 777}};
  for (auto& [k, v] : kept) t.store.SetInt(k, v);
  t.store.SetString(keys::kOwnedItems, Utility::EncDa("1,1,0,"));
  t.store.SetString(keys::kWeaponLevels, Utility::EncDa("7,2,1,1"));
  t.store.SetString("quest_0", "card");
  t.store.SetString(keys::kFirstRunDone, Utility::EncDa("1"));
  Start();
  // Opens the window and asks for confirmation; the reset itself is done by PrestigeUprade below.
  panel->PrestigeMessageWin();
  EXPECT_TRUE(confirmAsked);
  EXPECT_TRUE(panel->messageWin->IsShownSelf());
  panel->PrestigeUprade();
  EXPECT_EQ(MenuState::prestigeLv, 1);
  EXPECT_EQ(t.store.GetInt(keys::kPrestigeLevel), 1);
  EXPECT_TRUE(panel->prestiges[0]->IsShownSelf());
  EXPECT_EQ(noticeText->text, "Congraturation!!");
  for (int s = 1; s <= 4; ++s) EXPECT_EQ(Stage(s), 0);
  EXPECT_EQ(Utility::DecDa(t.store.GetString(keys::kFirstRunDone)), "0");
  for (auto& [k, v] : kept) EXPECT_EQ(t.store.GetInt(k), v) << k;
  // Compared after decoding, as these values are stored encoded.
  EXPECT_EQ(Utility::DecDa(t.store.GetString(keys::kOwnedItems)), "1,1,0,");
  EXPECT_EQ(Utility::DecDa(t.store.GetString(keys::kWeaponLevels)), "7,2,1,1");
  EXPECT_EQ(t.store.GetString("quest_0"), "card");
  // The frame lets a requested scene change happen before the builds are counted.
  t.Frames(1);
  EXPECT_EQ(menuBuilds, 1);
  EXPECT_EQ(t.scene().name(), "Menu");
}

TEST_F(PrestigePanel, AtLevelSevenTheDataResetsButTheLevelStays) {
  Stages(15, 15, 15, 15);
  t.store.SetInt(keys::kPrestigeLevel, 7);
  MenuState::prestigeLv = 7;
  Start();
  panel->PrestigeUprade();
  // Seven is the cap, matching the seven badges, but the stages and the first-run mark are still
  // set back.
  EXPECT_EQ(MenuState::prestigeLv, 7);
  EXPECT_EQ(t.store.GetInt(keys::kPrestigeLevel), 7);
  EXPECT_EQ(Stage(4), 0);
  EXPECT_EQ(Utility::DecDa(t.store.GetString(keys::kFirstRunDone)), "0");
}

TEST_F(PrestigePanel, AnIncompleteLadderChangesNothing) {
  Stages(15, 15, 15, 14);
  t.store.SetString(keys::kFirstRunDone, Utility::EncDa("1"));
  Start();
  panel->PrestigeUprade();
  EXPECT_EQ(noticeText->text, "All stages and levels are not complete.\nPlease try after you finish.");
  EXPECT_EQ(MenuState::prestigeLv, 0);
  // HasKey rather than a value check: it shows that no level was written, not even 0.
  EXPECT_FALSE(t.store.HasKey(keys::kPrestigeLevel));
  EXPECT_EQ(Stage(4), 14);
  EXPECT_EQ(Utility::DecDa(t.store.GetString(keys::kFirstRunDone)), "1");
  t.Frames(1);
  EXPECT_EQ(menuBuilds, 0);
}

TEST(PrestigeButton, TheMainMenuShowsTheStoredBadge) {
  test::TestEngine t;
  Text* label = nullptr;
  Image* image = nullptr;
  t.Start([&](Scene& s) {
    // PrestigeUI gets only the scene and the badge list, so it has to find the button, image and
    // label through the nodes built here.
    Node& canvas = s.CreateNode("Canvas");
    Node& row = s.CreateNode("1_Main Button", &canvas);
    Node& b = s.CreateNode("Button Prestige", &row);
    image = &b.Add<Image>();
    Node& l = s.CreateNode("Text", &b);
    l.localPosition = {3, 4, 0};
    label = &l.Add<Text>();
  });
  std::vector<std::string> badges;
  for (int i = 0; i <= 7; ++i) badges.push_back(progression::PrestigeBadge(i));
  Prestige::PrestigeUI(t.scene(), badges);
  EXPECT_EQ(MenuState::prestigeLv, 0);
  EXPECT_EQ(image->sprite, progression::PrestigeBadge(0));
  EXPECT_EQ(label->node().localPosition, Vec3(3, 4, 0));
  t.store.SetInt(keys::kPrestigeLevel, 3);
  Prestige::PrestigeUI(t.scene(), badges);
  EXPECT_EQ(MenuState::prestigeLv, 3);
  EXPECT_EQ(image->sprite, progression::PrestigeBadge(3));
  // At level 3 the label is given a place of its own; at level 0 it kept the one it was built
  // with.
  EXPECT_EQ(label->node().localPosition, Vec3(0, -65, 0));
  // A damaged level reads as the nearest real one.
  t.store.SetInt(keys::kPrestigeLevel, 40);
  Prestige::PrestigeUI(t.scene(), badges);
  EXPECT_EQ(MenuState::prestigeLv, 7);
}

}  // namespace
}  // namespace ds
