/*
 * Runs the ad, share and services panels in a small test scene and presses their controls by
 * touches at fixed screen positions. Each test opens a panel through the SDK layer or the
 * AdsController, lets frames pass where the panel needs them, taps, and then compares what the
 * panel shows with what the SDK layer reports. OverlayScene does the shared set-up in the order it
 * needs: the SDK and the screen size first, then the canvas, then the overlays under it. The SDK
 * state is reached through free functions, not through the scene, so it is shared by everything in
 * the process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "../ui/UiTestUtil.h"
#include "content/ui/ServiceOverlayContent.h"
#include "platform/device/Language.h"
#include "platform/sdk/Ads.h"
#include "platform/sdk/GameServicesClient.h"
#include "platform/sdk/Sdk.h"
#include "platform/sdk/Share.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/ScrollList.h"
#include "services/AdsController.h"
#include "services/GameServices.h"
#include "services/ServiceOverlays.h"

namespace ds {
namespace {

namespace fs = std::filesystem;
using test::Tap;

// A finger going down at `from`, moving to `to` in steps, and lifting there.
void Drag(test::TestEngine& e, Vec2 from, Vec2 to) {
  // Each phase gets a frame of its own so the input code sees it. From y 200 to y 560 the finger
  // moves 60 px a frame for six frames, which reads as a drag and not as a tap.
  test::Finger(0, from, TouchPhase::Began);
  e.Frames(1);
  for (int i = 1; i <= 6; ++i) {
    test::Finger(0, from + (to - from) * (static_cast<float>(i) / 6), TouchPhase::Moved);
    e.Frames(1);
  }
  test::Finger(0, to, TouchPhase::Ended);
  e.Frames(1);
  // The touch list stays as it was last set, so it is emptied or the lifted finger would still be
  // there in later frames.
  Input::SetTouches({});
  e.Frames(1);
}

// Where the close controls sit on a 1280×720 screen (canvas scale 1, origin bottom-left).
constexpr Vec2 kAdClose{1212, 668};
// These follow the panels' layout. If a button is moved, its point has to move with it, or the tap
// misses and the panel stays open.
constexpr Vec2 kShareSave{510, 150};
constexpr Vec2 kShareClose{770, 150};
constexpr Vec2 kServicesClose{640, 75};
constexpr Vec2 kServicesDown{1060, 190};

// A running scene with the overlays built and hidden, except for the banner once ads have loaded.
// Without ads the ads pointer stays null, so tests that pass false must not use it.
struct OverlayScene {
  test::TestEngine e;
  AdsController* ads = nullptr;
  Node* root = nullptr;
  explicit OverlayScene(bool withAds = true) {
    sdk::InstallSdk(*e.engine);
    // Set before the canvas is made, since the tap positions hold only for this screen size.
    Input::SetScreenSize({1280, 720});
    e.Start([&](Scene& s) {
      // The canvas has to exist first: AddServiceOverlays adds nothing to a scene that has none.
      ui::MakeCanvas(s);
      if (withAds) ads = &s.CreateNode("Ads").Add<AdsController>();
      content::AddServiceOverlays(s);
    });
    root = e.scene().FindByPath("Canvas/ServiceOverlays");
    e.Frames(2);  // the ads load
  }
  // Paths are relative to the ServiceOverlays node, and hidden nodes are found too. TextOf follows
  // the result without a check, so its path has to name a node with a Text.
  Node* Part(const char* path) const { return root->Find(path); }
  std::string TextOf(const char* path) const { return Part(path)->Get<Text>()->text; }
};

TEST(ServiceOverlays, BuildsHiddenUnderTheCanvasWithButtonsOfAtLeast48Px) {
  OverlayScene f(false);
  ASSERT_NE(f.root, nullptr);
  ASSERT_NE(f.root->Get<ServiceOverlays>(), nullptr);
  for (const char* p : {"Banner", "Interstitial", "Video", "Share", "Services"}) EXPECT_FALSE(f.Part(p)->IsShown()) << p;
  for (Node* n : std::vector<Node*>{f.Part("Interstitial/Close"), f.Part("Video/Close"), f.Part("Share/SaveCopy"),
                                    f.Part("Share/Close"), f.Part("Services/Close")}) {
    const Vec2 size = n->Get<RectLayout>()->sizeDelta;  // fixed anchors: this is the size
    EXPECT_GE(size.x, 48);
    EXPECT_GE(size.y, 48);
  }
  // A scene without a Canvas gets nothing and does not fail.
  test::TestEngine bare;
  bare.Start([](Scene& s) { content::AddServiceOverlays(s); });
  EXPECT_EQ(bare.scene().FindByPath("Canvas"), nullptr);
}

TEST(ServiceOverlays, BannerFollowsTheAdScreen) {
  OverlayScene f;
  ASSERT_TRUE(sdk::AdScreen().banner);
  EXPECT_TRUE(f.Part("Banner")->IsShown());
  const RectLayout& r = *f.Part("Banner")->Get<RectLayout>();
  EXPECT_EQ(r.sizeDelta, Vec2(320, 50));
  EXPECT_EQ(r.anchorMin.y, 0);  // the bottom edge
  f.ads->HideBanner();
  // No frame runs between hiding the banner and this check: the panel has to follow the change at
  // once, not at its next update.
  EXPECT_FALSE(f.Part("Banner")->IsShown());
}

TEST(ServiceOverlays, InterstitialCloseButtonClosesTheAd) {
  OverlayScene f;
  int closed = 0;
  auto sub = f.ads->interstitial->OnAdClosed.Subscribe([&] { ++closed; });
  f.ads->ShowInterstitialAds();
  f.e.Frames(1);
  ASSERT_TRUE(f.Part("Interstitial")->IsShown());
  Tap(f.e, kAdClose);
  EXPECT_FALSE(f.Part("Interstitial")->IsShown());
  EXPECT_FALSE(sdk::AdScreen().interstitial);
  // Exactly one: the tap must close the ad through the same path that raises the event, and not
  // raise it twice.
  EXPECT_EQ(closed, 1);
}

TEST(ServiceOverlays, VideoShowsItsCountdownAndClosingEarlyEarnsNothing) {
  OverlayScene f;
  sdk::RewardedVideo& video = *f.ads->videoAd;
  int closed = 0, earned = 0;
  auto s1 = video.OnAdClosed.Subscribe([&] { ++closed; });
  auto s2 = video.OnUserEarnedReward.Subscribe([&](std::string, int) { ++earned; });
  ASSERT_TRUE(video.IsLoaded());
  video.Show();
  f.e.Frames(2);
  ASSERT_TRUE(f.Part("Video")->IsShown());
  // rfind with position 0 tests for a prefix. The number of seconds is left open because this test
  // does not set the length of the video.
  EXPECT_EQ(f.TextOf("Video/Countdown").rfind("Reward in ", 0), 0u) << f.TextOf("Video/Countdown");
  Tap(f.e, kAdClose);
  EXPECT_FALSE(f.Part("Video")->IsShown());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(earned, 0);
}

TEST(ServiceOverlays, VideoCountdownRunsDownAndThePanelWaitsForItsCloseOnceEarned) {
  OverlayScene f;
  sdk::AdSettings().videoSeconds = 2;  // read when the video starts
  sdk::RewardedVideo& video = *f.ads->videoAd;
  int earned = 0;
  auto sub = video.OnUserEarnedReward.Subscribe([&](std::string, int) { ++earned; });
  video.Show();
  f.e.Frames(2);
  ASSERT_TRUE(f.Part("Video")->IsShown());
  EXPECT_EQ(f.TextOf("Video/Countdown"), "Reward in 2 s");
  // The countdown rounds up. At 60 frames a second, 2 frames leave about 1.97 s, shown as 2, and
  // 62 frames leave about 0.97 s, shown as 1.
  f.e.Frames(60);
  EXPECT_EQ(f.TextOf("Video/Countdown"), "Reward in 1 s");
  // 152 frames in all, about 2.5 s, which is past the two-second video. The reward comes from the
  // time watched, before the panel is closed.
  f.e.Frames(90);
  EXPECT_EQ(earned, 1);
  ASSERT_TRUE(f.Part("Video")->IsShown());
  EXPECT_EQ(f.TextOf("Video/Countdown"), "Reward earned");
  EXPECT_EQ(f.TextOf("Video/Hint"), "Close the video to collect it.");
  Tap(f.e, kAdClose);
  EXPECT_FALSE(f.Part("Video")->IsShown());
}

// A file to share and a place for saved copies, both inside one directory of this process, so the
// destructor removes everything and the user's own pictures folder is left alone.
struct ShareDir {
  fs::path dir = fs::temp_directory_path() / ("ds-overlay-share-" + std::to_string(::getpid()));
  fs::path file = dir / "shot.png";
  ShareDir() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The stream is a temporary, so the file is written and closed by the end of this statement.
    std::ofstream(file) << "png";
    sdk::SetPicturesDir((dir / "pictures").string());
  }
  ~ShareDir() { fs::remove_all(dir); }
};

TEST(ServiceOverlays, ShareSheetShowsThePathAndSavesOrCloses) {
  ShareDir d;
  OverlayScene f(false);
  std::vector<sdk::ShareResult> results;
  // Results are kept in the order they arrive, so the size check at the end also proves that each
  // opening called back exactly once.
  auto done = [&](sdk::ShareResult r, const std::string&) { results.push_back(r); };

  sdk::OpenShareSheet(d.file.string(), done);
  ASSERT_TRUE(f.Part("Share")->IsShown());
  EXPECT_EQ(f.TextOf("Share/Title"), "Shared");
  EXPECT_EQ(f.TextOf("Share/Path"), d.file.string());
  Tap(f.e, kShareSave);
  EXPECT_FALSE(f.Part("Share")->IsShown());
  EXPECT_FALSE(sdk::ShareSheetOpen());
  EXPECT_FALSE(sdk::LastSavedCopy().empty());
  EXPECT_TRUE(fs::exists(sdk::LastSavedCopy()));

  // The same panel is opened a second time, which also shows that saving left it ready for use.
  sdk::OpenShareSheet(d.file.string(), done);
  ASSERT_TRUE(f.Part("Share")->IsShown());
  Tap(f.e, kShareClose);
  EXPECT_FALSE(f.Part("Share")->IsShown());
  EXPECT_FALSE(sdk::ShareSheetOpen());
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0], sdk::ShareResult::Shared);
  EXPECT_EQ(results[1], sdk::ShareResult::Dismissed);
}

TEST(ServiceOverlays, ServicesPanelListsEveryEntryAndScrollsToTheLast) {
  OverlayScene f(false);
  // The language is set before the panel opens, because opening is what fills in its texts. The
  // rows compared below are fetched in the same language.
  Language::SetKorean(true);
  sdk::ServicesViewOpened().Raise(sdk::ServicesView::Achievements);
  ASSERT_TRUE(f.Part("Services")->IsShown());
  EXPECT_EQ(f.TextOf("Services/Title"), "업적");
  EXPECT_EQ(f.TextOf("Services/Close/Text"), "닫기");
  const auto rows = GameServices::AchievementRows();
  ASSERT_EQ(rows.size(), 24u);
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string row = "Services/List/Rows/Row" + std::to_string(i);
    ASSERT_TRUE(f.root->Find(row)->IsShown()) << row;
    EXPECT_EQ(f.root->Find(row + "/Title")->Get<Text>()->text, rows[i].title);
  }
  EXPECT_EQ(f.TextOf("Services/Summary"), "달성 0 / 24");

  // The list shows ten rows; the last comes into view by the down arrow or a drag.
  f.e.Frames(1);
  Canvas& canvas = *f.e.scene().FindByPath("Canvas")->Get<Canvas>();
  Node* list = f.Part("Services/List");
  // A row counts as visible only if it lies wholly inside the list from top to bottom, with half a
  // pixel allowed for rounding.
  auto visible = [&](size_t i) {
    const UiRect view = canvas.ScreenRect(*list);
    const UiRect r = canvas.ScreenRect(*f.root->Find("Services/List/Rows/Row" + std::to_string(i)));
    return r.min.y >= view.min.y - 0.5f && r.max.y <= view.max.y + 0.5f;
  };
  EXPECT_TRUE(visible(0));
  EXPECT_FALSE(visible(23));
  // Row 15 is shown as a node but lies below the ten rows in view, so the hit test has to respect
  // the list's edges and not only whether a node is shown.
  EXPECT_EQ(canvas.HitTest(canvas.ScreenRect(*f.root->Find("Services/List/Rows/Row15")).Center()), nullptr)
      << "a row outside the list takes no press";
  // With ten of 24 rows in view, 14 are left to scroll past. Four presses have to cover them, so
  // each must move the list by at least three and a half rows on average.
  for (int i = 0; i < 4; ++i) {
    Tap(f.e, kServicesDown);
    f.e.Frames(1);
  }
  EXPECT_TRUE(visible(23));
  EXPECT_FALSE(visible(0));
  // Back to the top first, so that row 0 going out of view can only be the work of the drag.
  list->Get<ScrollList>()->ScrollTo(0);
  f.e.Frames(1);
  Drag(f.e, {600, 200}, {600, 560});  // a finger pushing the rows up
  f.e.Frames(1);
  EXPECT_FALSE(visible(0));

  Language::SetKorean(false);
  // Opened again over the longer list: three rows are filled, those left from the achievements
  // have to be hidden, and the offset the drag left behind has to return to 0, or the short list
  // could start out of view.
  sdk::ServicesViewOpened().Raise(sdk::ServicesView::Leaderboards);
  EXPECT_EQ(f.TextOf("Services/Title"), "Leaderboards");
  EXPECT_TRUE(f.Part("Services/List/Rows/Row2")->IsShown());
  EXPECT_FALSE(f.Part("Services/List/Rows/Row3")->IsShown());
  EXPECT_EQ(list->Get<ScrollList>()->offset(), 0);
  Tap(f.e, kServicesClose);
  EXPECT_FALSE(f.Part("Services")->IsShown());
}

}  // namespace
}  // namespace ds
