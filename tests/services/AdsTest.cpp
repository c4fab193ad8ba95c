/*
 * Drives the ad controller and the reward handler in a headless scene, then reads the simulated ad
 * screen, the log and the recorded wallet and notice hooks. A test first changes sdk settings or
 * store flags, then builds the scene, then advances frames, because ads requested during the build
 * are answered on a later frame. Rewards are read from the fixture's counters, which covers the
 * path from a closed video through the handler to the hook.
 */
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "platform/sdk/Ads.h"
#include "services/AdRewardHandler.h"
#include "services/AdsController.h"

namespace ds {
namespace {

// Puts the controller and the handler on one node. The notice is hidden first, so a later IsShown
// tells that the handler revealed it. The pointers are null until Build runs, and Build is kept
// out of construction so that a test can change settings or stored flags in between.
struct AdsScene : test::ServicesFixture {
  AdsController* ads = nullptr;
  AdRewardHandler* handler = nullptr;
  Node* notice = nullptr;
  void Build() {
    t.Start([this](Scene& s) {
      notice = &s.CreateNode("Notice");
      notice->Hide();
      Node& n = s.CreateNode("Ads");
      ads = &n.Add<AdsController>();
      handler = &n.Add<AdRewardHandler>();
      handler->notice = notice;
    });
  }
};

TEST(Ads, BannerFollowsTheStoredNoBannerFlag) {
  {
    AdsScene f;
    f.Build();
    ASSERT_TRUE(f.ads->bannerView);
    // The view object exists as soon as the scene has started, but its banner reaches the screen
    // one frame later, when the load is answered.
    EXPECT_FALSE(sdk::AdScreen().banner);
    f.t.Frames(1);
    EXPECT_TRUE(sdk::AdScreen().banner);
    EXPECT_EQ(sdk::AdScreen().bannerPosition, sdk::AdPosition::Bottom);
    EXPECT_TRUE(f.t.Logged("HandleAdLoaded event received_banner"));
    f.ads->HideBanner();
    EXPECT_FALSE(sdk::AdScreen().banner);
    f.ads->ShowBanner();
    EXPECT_TRUE(sdk::AdScreen().banner);
  }
  {
    AdsScene f;
    // The flag has to be stored before Build, since the controller decides at start whether to
    // create a view. Two frames leave time for a load, so a missing banner is not just a late one.
    f.t.store.SetInt(keys::kNoBannerAds, 1);
    f.Build();
    f.t.Frames(2);
    EXPECT_FALSE(f.ads->bannerView);
    // With no bannerView both calls have to do nothing instead of using the null view.
    f.ads->ShowBanner();
    f.ads->HideBanner();
    EXPECT_FALSE(sdk::AdScreen().banner);
  }
  {
    AdsScene f;
    sdk::AdSettings().failLoad = true;
    f.Build();
    f.t.Frames(1);
    EXPECT_FALSE(sdk::AdScreen().banner);
    EXPECT_TRUE(f.t.Logged("HandleFailedToReceiveAd_banner event received with message: No fill"));
  }
}

TEST(Ads, ASecondControllerRemovesItself) {
  AdsScene f;
  AdsController* second = nullptr;
  f.t.Start([&](Scene& s) {
    f.ads = &s.CreateNode("A").Add<AdsController>();
    second = &s.CreateNode("B").Add<AdsController>();
  });
  EXPECT_EQ(AdsController::Instance.Get(), f.ads);
  // The weak handle is taken while the second controller is still alive. After the next frame the
  // raw pointer may dangle, and the handle can still be asked.
  Weak<AdsController> gone = second;
  f.t.Frames(1);
  EXPECT_FALSE(gone);
  EXPECT_EQ(AdsController::Instance.Get(), f.ads);
}

TEST(Ads, InterstitialShowsOnlyWhenLoadedAndIsReplacedWhenClosed) {
  AdsScene f;
  f.Build();
  auto first = f.ads->interstitial;
  f.ads->ShowInterstitialAds();  // not loaded yet: a new one is requested, nothing shown
  EXPECT_FALSE(sdk::AdScreen().interstitial);
  EXPECT_NE(f.ads->interstitial, first);
  f.t.Frames(1);
  EXPECT_TRUE(f.t.Logged("HandleAdLoaded event received"));
  // Kept apart from the controller's member, because Close replaces that member and the comparison
  // below needs the old ad.
  auto shown = f.ads->interstitial;
  f.ads->ShowInterstitialAds();
  EXPECT_TRUE(sdk::AdScreen().interstitial);
  EXPECT_TRUE(f.t.Logged("HandleAdOpened event received"));
  shown->Close();
  EXPECT_FALSE(sdk::AdScreen().interstitial);
  EXPECT_TRUE(f.t.Logged("HandleAdClosed event received"));
  EXPECT_NE(f.ads->interstitial, shown);
  f.t.Frames(1);
  EXPECT_TRUE(f.ads->interstitial->IsLoaded());
}

// The scene decides first, then the window. In scene 1, window 2 pays one gold, 1 a full charge
// and 0 a refresh. Scene 2 with window 1 pays an item box and no charge, so a window value left
// over from the menu does not count there.
TEST(Ads, RewardHandlerPaysByScreenAndWindow) {
  struct Case {
    const char* name;
    int nowScene, messageFrom;
    int gold, charges, regenerations, itemBoxes;
    const char* notice;  // "" for none
  } cases[] = {
      {"gold window", 1, 2, 1, 0, 0, 0, "Congratulation!\nGet Gold +1."},
      {"key window", 1, 1, 0, 1, 0, 0, "Congratulation!\nCharge Success."},
      {"request refresh", 1, 0, 0, 0, 1, 0, "Congratulation!\nRefresh Success."},
      {"other window in the menu", 1, 3, 0, 0, 0, 0, ""},
      {"game scene with a stale window value", 2, 1, 0, 0, 0, 1, ""},
      {"no known scene", 0, 2, 0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case starts the counters at zero, so the expected numbers are totals
    // and cases cannot affect one another.
    AdsScene f;
    f.Build();
    f.nowScene = c.nowScene;
    f.messageFrom = c.messageFrom;
    f.handler->OnAdsShowResult("finish");
    EXPECT_EQ(f.gold, c.gold);
    EXPECT_EQ(f.fullCharges, c.charges);
    EXPECT_EQ(f.regenerations, c.regenerations);
    EXPECT_EQ(f.itemBoxRewards, c.itemBoxes);
    // Tests the first character, so "" selects the branch without a notice. The item box case
    // lands there too: it pays but shows nothing.
    if (*c.notice) {
      ASSERT_EQ(f.notices.size(), 1u);
      EXPECT_EQ(f.notices[0].text, c.notice);
      EXPECT_EQ(f.notices[0].fontSize, 40);
      EXPECT_EQ(f.notices[0].image, 1);
      EXPECT_TRUE(f.notice->IsShown());
    } else {
      EXPECT_TRUE(f.notices.empty());
      EXPECT_FALSE(f.notice->IsShown());
    }
  }
  AdsScene f;
  f.Build();
  f.korean = true;
  // Window 2 would pay gold on "finish", so a total of 0 below shows that the result string blocks
  // the payment.
  f.messageFrom = 2;
  f.handler->OnAdsShowResult("fail");
  // The two calls together leave one notice: a result string the handler does not know is ignored.
  f.handler->OnAdsShowResult("other");
  EXPECT_EQ(f.gold, 0);
  ASSERT_EQ(f.notices.size(), 1u);
  EXPECT_EQ(f.notices[0].text, "광고가 연결되지 않았습니다.\n나중에 다시 시도해보세요.");
  EXPECT_EQ(f.notices[0].fontSize, 50);
  EXPECT_EQ(f.notices[0].image, 0);
  EXPECT_TRUE(f.t.Logged("reward Ads fail....."));
}

TEST(Ads, RewardedVideoCountsDownPaysAndReloads) {
  AdsScene f;
  sdk::AdSettings().videoSeconds = 0.5f;
  f.Build();
  f.messageFrom = 2;
  // A leftover value is planted to show that StartRewardAd overwrites it.
  f.ads->rewardFromStr = "old";
  ASSERT_TRUE(AdsController::StartRewardAd());
  EXPECT_EQ(f.ads->rewardFromStr, "");
  auto video = f.ads->videoAd;
  f.t.Frames(2);  // loads, then the polling routine shows it
  EXPECT_TRUE(sdk::AdScreen().video);
  EXPECT_GT(sdk::AdScreen().videoSecondsLeft, 0.f);
  EXPECT_EQ(f.gold, 0);
  // Runs past the end of the 0.5 second video. The reward is then earned but not yet paid: gold
  // stays 0 until Close.
  f.t.Seconds(0.6);
  EXPECT_TRUE(sdk::AdScreen().video) << "watched to the end, it stays until closed";
  EXPECT_TRUE(video->Earned());
  EXPECT_EQ(f.gold, 0);
  video->Close();
  EXPECT_FALSE(sdk::AdScreen().video);
  EXPECT_EQ(f.gold, 1);
  EXPECT_NE(f.ads->videoAd, video);  // closed: a fresh one is loading
  f.t.Frames(1);
  EXPECT_TRUE(f.ads->videoAd->IsLoaded());

  // Closed early: no reward, and the player is told why.
  f.notices.clear();
  AdsController::StartRewardAd();
  f.t.Frames(1);
  ASSERT_TRUE(f.ads->videoAd->IsShowing());
  AdsController::StartRewardAd();  // a second ask while one plays changes nothing
  f.t.Frames(1);
  f.ads->videoAd->Close();
  // A full second gives a routine left over from the second ask time to act. Gold still at 1, from
  // the first video, and a single notice show that none did.
  f.t.Seconds(1);
  EXPECT_EQ(f.gold, 1);
  ASSERT_EQ(f.notices.size(), 1u);
  EXPECT_EQ(f.notices[0].text, "Watch the video to the end\nto get the reward.");
  EXPECT_FALSE(sdk::AdScreen().video);
}

TEST(Ads, AVideoThatFailsToShowGivesTheNotConnectedNotice) {
  AdsScene f;
  sdk::AdSettings().failShow = true;
  f.Build();
  f.messageFrom = 2;
  AdsController::StartRewardAd();
  // Loading works here and showing fails, so the notice comes within a few frames instead of after
  // the long wait for a load.
  f.t.Frames(3);
  EXPECT_EQ(f.gold, 0);
  ASSERT_EQ(f.notices.size(), 1u);
  EXPECT_EQ(f.notices[0].text, "Ads are not connected.\nPlease try again later.");
}

TEST(Ads, AVideoThatNeverLoadsEndsInTheNotConnectedNoticeAndALaterAskLoadsAgain) {
  AdsScene f;
  sdk::AdSettings().failLoad = true;
  f.Build();
  f.messageFrom = 2;
  f.ads->ShowRewardAds("gold");
  EXPECT_EQ(f.ads->rewardFromStr, "gold");
  // Stops one second short of the controller's own limit. The next 1.5 seconds cross it by half a
  // second, so the test holds if the limit is changed.
  f.t.Seconds(f.ads->videoWaitSeconds - 1);
  EXPECT_TRUE(f.notices.empty()) << "still waiting";
  f.t.Seconds(1.5);
  ASSERT_EQ(f.notices.size(), 1u);
  EXPECT_EQ(f.notices[0].text, "Ads are not connected.\nPlease try again later.");
  EXPECT_EQ(f.gold, 0);
  EXPECT_EQ(f.t.scene().routines().Count(), 0u) << "the wait has ended";

  // The network comes back: the next ask loads a fresh video and pays for it.
  sdk::AdSettings().failLoad = false;
  sdk::AdSettings().videoSeconds = 0.2f;
  AdsController::StartRewardAd();
  f.t.Seconds(1);
  ASSERT_TRUE(f.ads->videoAd->Earned());
  f.ads->videoAd->Close();
  EXPECT_EQ(f.gold, 1);

  // Leaving the scene while waiting ends the wait with the scene.
  sdk::AdSettings().failLoad = true;
  // Puts a video whose load will fail in place of the current one, so the next ask has to wait and
  // the scene change falls into that wait.
  f.ads->videoAd = f.ads->ReloadAd();
  f.t.Frames(1);
  AdsController::StartRewardAd();
  Weak<AdsController> ads = f.ads;
  f.t.engine->RegisterScene("Other", 1, [](Scene& s) { s.CreateNode("empty"); });
  f.t.engine->LoadScene("Other");
  f.t.Frames(2);
  EXPECT_FALSE(ads);
  // A waiting routine that outlived its controller would show up here as an engine error.
  EXPECT_EQ(f.t.engine->ErrorCount(), 0);
}

}  // namespace
}  // namespace ds
