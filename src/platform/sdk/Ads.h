#pragma once
// The ad network stand-in: a bottom banner, a full-screen interstitial with a close control and
// a rewarded video whose countdown ends in "user earned reward"; like a phone's, the video stays
// in view until the player closes it. Loads and shows answer on the
// next update. What is on screen is described by AdScreen(); AdScreenChanged fires when it
// changes, so the UI can draw the overlays without this layer knowing the UI.
#include <memory>
#include <string>

#include "platform/core/Event.h"

namespace ds::sdk {

struct AdSwitches {
  bool failLoad = false;          // every load reports "failed to load"
  bool failShow = false;          // rewarded videos report "failed to show"
  float videoSeconds = 5;         // the rewarded video's countdown (real time)
  float interstitialSeconds = 5;  // an interstitial closes itself after this, if not closed before
};
AdSwitches& AdSettings();

void InitializeAds(const std::string& appId);
bool AdsInitialized();
const std::string& AdsAppId();

enum class AdPosition { Bottom, Top };
struct AdSize {
  int width = 320, height = 50;  // the standard banner
};

// What the ad overlays show right now.
struct AdScreenState {
  bool banner = false;              // a loaded banner in view
  AdPosition bannerPosition = AdPosition::Bottom;
  AdSize bannerSize;
  bool interstitial = false;        // full screen, with a close control
  bool video = false;               // full screen, with a countdown
  float videoSecondsLeft = 0;
};
const AdScreenState& AdScreen();
Event<>& AdScreenChanged();

class Banner : public std::enable_shared_from_this<Banner> {
 public:
  Banner(std::string unitId, AdSize size, AdPosition position);
  ~Banner();
  Event<> OnAdLoaded;
  Event<std::string> OnAdFailedToLoad;
  Event<> OnAdOpening;
  Event<> OnAdClosed;
  Event<> OnAdLeavingApplication;
  void LoadAd();
  void Show();
  void Hide();
  bool IsLoaded() const { return loaded_; }
  bool IsShown() const { return loaded_ && shown_; }
  // The player tapped it: it opens and leaves the game, then comes back closed.
  void Tap();
  const std::string& unitId() const { return unitId_; }

 private:
  std::string unitId_;
  AdSize size_;
  AdPosition position_;
  bool loaded_ = false;
  bool shown_ = true;  // a banner appears once loaded unless hidden
};

class Interstitial : public std::enable_shared_from_this<Interstitial> {
 public:
  explicit Interstitial(std::string unitId);
  ~Interstitial();
  Event<> OnAdLoaded;
  Event<std::string> OnAdFailedToLoad;
  Event<> OnAdOpening;
  Event<> OnAdClosed;
  void LoadAd();
  bool IsLoaded() const { return loaded_; }
  void Show();   // nothing unless loaded; a shown ad is used up
  void Close();  // the close control
  bool IsShowing() const { return showing_; }

 private:
  std::string unitId_;
  bool loaded_ = false;
  bool showing_ = false;
};

class RewardedVideo : public std::enable_shared_from_this<RewardedVideo> {
 public:
  explicit RewardedVideo(std::string unitId);
  ~RewardedVideo();
  Event<> OnAdLoaded;
  Event<std::string> OnAdFailedToLoad;
  Event<std::string> OnAdFailedToShow;
  Event<> OnAdOpening;
  Event<> OnAdClosed;
  Event<std::string, int> OnUserEarnedReward;  // reward type, amount
  void LoadAd();
  bool IsLoaded() const { return loaded_; }
  void Show();
  void Close();  // the player closes it; before the countdown ends that earns nothing
  bool IsShowing() const { return showing_; }
  bool Earned() const { return earned_; }  // the countdown of the video in view has ended
  float SecondsLeft() const { return left_; }

 private:
  std::string unitId_;
  bool loaded_ = false;
  bool showing_ = false;
  bool earned_ = false;
  float left_ = 0;
};

}  // namespace ds::sdk
