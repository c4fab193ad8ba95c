/*
 * Checks that scores, times and achievements are kept until a sign-in succeeds and are then sent,
 * and that menu requests start a sign-in or open a view. Reports enter through static calls and
 * wait in a queue that does not depend on a scene or a component. Sign-in and sending are answered
 * on later frames, so the tests advance frames before they read the simulated service.
 */
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "platform/sdk/GameServicesClient.h"
#include "services/GameServices.h"
#include "services/ServiceIds.h"

namespace ds {
namespace {

// Records the views that open. The subscription is declared after the vector its callback fills,
// so it is destroyed first and cannot write into a dead vector. The frame at the end of Build lets
// the sign-in started by the component be answered.
struct ServicesScene : test::ServicesFixture {
  std::vector<sdk::ServicesView> views;
  Subscription viewSub = sdk::ServicesViewOpened().Subscribe([this](sdk::ServicesView v) { views.push_back(v); });
  ServicesMenu* menu = nullptr;
  void Build() {
    t.Start([&](Scene& s) {
      Node& n = s.CreateNode("Services");
      n.Add<GameServices>();
      menu = &n.Add<ServicesMenu>();
    });
    t.Frames(1);
  }
};

// The mode picks the group and the id is matched as whole text, so "1" is found and "01" is not.
// The expected values are pointers and are compared by address, so the lookup has to return the
// address of the listed constant, or null when there is none.
TEST(ServiceIds, ModeAndIdPickTheAchievement) {
  struct Case {
    int mode;
    const char* id;
    const std::string* expected;
  } cases[] = {
      {0, "1", &ServiceIds::achievement_removed_100_zombies},
      {0, "5", &ServiceIds::achievement_removed_1000000_zombies},
      {0, "6", nullptr},
      {1, "7", &ServiceIds::achievement_achieve_100000000_score},
      {2, "4", &ServiceIds::achievement_collected_artifact_4},
      {2, "5", nullptr},
      {3, "7", &ServiceIds::achievement_prestige_level_7_completed},
      {4, "1", nullptr},
      {0, "0", nullptr},
      {0, "01", nullptr},
      {0, "", nullptr},
      {1, "-1", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(ServiceIds::Achievement(c.mode, c.id), c.expected) << c.mode << "/" << c.id;
  EXPECT_EQ(ServiceIds::Achievements().size(), 24u);
  EXPECT_EQ(ServiceIds::Leaderboards().size(), 3u);
}

TEST(GameServicesReports, AreKeptUntilASignInSucceedsThenSent) {
  ServicesScene f;
  f.t.Start([](Scene& s) { s.CreateNode("empty"); });
  // Nothing in this scene signs in, so the reports wait. The two scores merge into one entry with
  // 500, which together with the achievement makes the count of 2.
  GameServices::AddScore(500);
  GameServices::AddScore(300);  // the best is what is kept
  GameServices::AddAchivement(0, "1", "");
  f.t.Frames(2);
  EXPECT_FALSE(sdk::HasScore(ServiceIds::leaderboard_best_score));
  EXPECT_EQ(GameServices::PendingReports(), 2);

  // Starts another scene, this time with the component that signs in. The queue survives the
  // change, and its reports are sent by the next frame.
  f.Build();
  EXPECT_TRUE(GameServices::loginCheck);
  EXPECT_TRUE(sdk::Authenticated());
  f.t.Frames(1);
  EXPECT_EQ(sdk::BestScore(ServiceIds::leaderboard_best_score), 500);
  EXPECT_TRUE(sdk::AchievementUnlocked(ServiceIds::achievement_removed_100_zombies));
  EXPECT_EQ(GameServices::PendingReports(), 0);

  GameServices::AddScore(300);  // a leaderboard keeps the best
  // These two calls feed different boards: survival time goes to the survival board and best time
  // to the total play time board. The values arrive unchanged.
  GameServices::AddSurvivalTime(95);
  GameServices::AddBestTime(3600);
  // Mode 0 has no id "6", so this call neither queues a report nor unlocks anything.
  GameServices::AddAchivement(0, "6", "");
  f.t.Frames(1);
  EXPECT_EQ(sdk::BestScore(ServiceIds::leaderboard_best_score), 500);
  EXPECT_EQ(sdk::BestScore(ServiceIds::leaderboard_best_survival_time), 95);
  EXPECT_EQ(sdk::BestScore(ServiceIds::leaderboard_total_play_time), 3600);
  EXPECT_FALSE(sdk::AchievementUnlocked(ServiceIds::achievement_removed_10000000_zombies));
  EXPECT_EQ(GameServices::PendingReports(), 0);
}

TEST(GameServicesReports, AFailedSignInIsShownKeepsTheReportsAndAViewRequestTriesAgain) {
  ServicesScene f;
  sdk::ServicesSettings().failSignIn = true;
  f.t.Start([&](Scene& s) {
    Node& n = s.CreateNode("Services");
    n.Add<GameServices>().notice = &s.CreateNode("Notice");
    f.menu = &n.Add<ServicesMenu>();
  });
  f.t.Frames(2);
  // loginCheck says that a sign-in was tried, not that it worked. Authenticated tells the two
  // apart.
  EXPECT_TRUE(GameServices::loginCheck);
  EXPECT_FALSE(sdk::Authenticated());
  ASSERT_EQ(f.notices.size(), 1u);
  EXPECT_EQ(f.notices[0].text, "Sign-in failed.\nScores are kept and sent later.");
  GameServices::AddScore(10);
  f.t.Frames(1);
  EXPECT_FALSE(sdk::HasScore(ServiceIds::leaderboard_best_score));
  EXPECT_EQ(GameServices::PendingReports(), 1);

  f.menu->menu(1);  // signs in again: fails again, and says so
  f.t.Frames(1);
  EXPECT_TRUE(f.views.empty());
  // One notice from the start of the scene, then two from this request: the announcement and the
  // failure.
  ASSERT_EQ(f.notices.size(), 3u);
  EXPECT_EQ(f.notices[1].text, "Signing in...");
  EXPECT_EQ(f.notices[2].text, "Sign-in failed.\nScores are kept and sent later.");

  sdk::ServicesSettings().failSignIn = false;
  f.menu->menu(1);  // works now: the view the player asked for opens, the kept score goes
  f.t.Frames(2);
  // A single view opens although the menu was pressed twice, so the request that met the failed
  // sign-in is not replayed.
  EXPECT_EQ(f.views, (std::vector<sdk::ServicesView>{sdk::ServicesView::Achievements}));
  EXPECT_EQ(sdk::BestScore(ServiceIds::leaderboard_best_score), 10);
  EXPECT_EQ(GameServices::PendingReports(), 0);

  // Refused reports (the services down) stay kept too.
  sdk::ServicesSettings().failReports = true;
  GameServices::AddBestTime(70);
  f.t.Frames(1);
  EXPECT_EQ(GameServices::PendingReports(), 1);
}

TEST(GameServicesViews, TheFirstRequestSignsInAndTheNextOpensTheView) {
  ServicesScene f;
  // The services are set up, but no sign-in was started yet.
  sdk::InitializeServices(sdk::DefaultServicesConfig());
  f.t.Start([&](Scene& s) { f.menu = &s.CreateNode("Menu").Add<ServicesMenu>(); });
  f.menu->menu(1);
  f.t.Frames(1);
  EXPECT_TRUE(GameServices::loginCheck);
  // With no earlier attempt the press only signs in. In the test above an attempt had already
  // failed, and there the retry opened the view itself.
  EXPECT_TRUE(f.views.empty());
  f.menu->menu(1);
  f.menu->menu(0);
  // 7 names no view, so the list below holds just the two entries for 1 and 0.
  f.menu->menu(7);
  EXPECT_EQ(f.views, (std::vector<sdk::ServicesView>{sdk::ServicesView::Achievements, sdk::ServicesView::Leaderboards}));
}

TEST(GameServicesAchievements, ThresholdsUnlockOnceReached) {
  ServicesScene f;
  f.Build();
  // The values sit on the edges: 99 is one short of 100, while 100000 and prestige 3 are exactly
  // on their thresholds and have to unlock, so the comparison includes the limit.
  GameServices::CheckKillAchievements(99);
  GameServices::CheckScoreAchievements(100000);
  GameServices::CheckPrestigeAchievements(3);
  f.t.Frames(1);
  EXPECT_FALSE(sdk::AchievementUnlocked(ServiceIds::achievement_removed_100_zombies));
  EXPECT_TRUE(sdk::AchievementUnlocked(ServiceIds::achievement_achieve_100000_score));
  EXPECT_FALSE(sdk::AchievementUnlocked(ServiceIds::achievement_achieve_500000_score));
  EXPECT_TRUE(sdk::AchievementUnlocked(ServiceIds::achievement_prestige_level_3_completed));
  EXPECT_FALSE(sdk::AchievementUnlocked(ServiceIds::achievement_prestige_level_4_completed));
  // Two billion is far above ten million, yet the ten million achievement stays locked, in line
  // with the id lookup, which gives null for mode 0 and "6".
  GameServices::CheckKillAchievements(2000000000LL);
  f.t.Frames(1);
  EXPECT_TRUE(sdk::AchievementUnlocked(ServiceIds::achievement_removed_1000000_zombies));
  EXPECT_FALSE(sdk::AchievementUnlocked(ServiceIds::achievement_removed_10000000_zombies));
  // The row order matters to these checks: index 1 is the 1,000 zombies step, 5 is ten million and
  // 6 is the first score step.
  const auto rows = GameServices::AchievementRows();
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_EQ(rows[1].title, "Removed 1,000 zombies");
  EXPECT_TRUE(rows[1].reached);
  EXPECT_FALSE(rows[5].reached);  // ten million: nothing reports it
  EXPECT_EQ(rows[6].title, "Score 100,000");
  GameServices::AddScore(1234);
  f.t.Frames(1);
  const auto boards = GameServices::LeaderboardRows();
  ASSERT_EQ(boards.size(), 3u);
  EXPECT_TRUE(boards[0].reached);
  EXPECT_EQ(boards[0].value, 1234);
  EXPECT_FALSE(boards[1].reached);
  // Kept in the profile store.
  EXPECT_TRUE(f.t.store.HasKey(std::string(sdk::kAchievementKeyPrefix) + ServiceIds::achievement_removed_1000_zombies));
}

}  // namespace
}  // namespace ds
