#pragma once
// Keeps the three ad formats loaded: the bottom banner, the interstitial between levels and the
// rewarded video, whose outcome AdRewardHandler on the same node turns into a reward.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "persistence/StoredKeys.h"
#include "platform/core/Core.h"
#include "platform/sdk/Ads.h"

namespace ds {

class AdsController : public Component {
 public:
  // The live controller (a second one removes itself).
  static Weak<AdsController> Instance;

  // Scene values.
  std::string appid = "deadstock-test-app";
  // [0] banner unit, [1] interstitial unit, [2] the key of the stored noBannerAds.
  std::array<std::string, 3> adUnits = {"deadstock-test-banner", "deadstock-test-interstitial", keys::kNoBannerAds};
  std::vector<std::string> rewardUnits = {"deadstock-test-rewarded"};

  // The ad objects in use; bannerView stays empty when no banner was requested.
  std::shared_ptr<sdk::Banner> bannerView;
  std::shared_ptr<sdk::Interstitial> interstitial;
  std::shared_ptr<sdk::RewardedVideo> videoAd;
  // What the current rewarded video pays for (written by ShowRewardAds, cleared by StartRewardAd).
  std::string rewardFromStr;
  // How long (real seconds) a rewarded video may take to load once asked for before the player
  // is told that no video is to be had.
  float videoWaitSeconds = 8;

  void OnCreate() override;

  void ShowBanner();
  void HideBanner();
  void ShowInterstitialAds();
  void ShowRewardAds(const std::string& rewardObj);
  std::shared_ptr<sdk::RewardedVideo> ReloadAd();

  // Finds the controller, clears what the reward is for and starts ShowReward (the message
  // window calls it once it has set messageFrom). False when there is no controller.
  static bool StartRewardAd();

 private:
  void RequestBanner();
  void RequestInterstitial();
  void RewardAdHandle(sdk::RewardedVideo& video);
  void RewardAdLoad(sdk::RewardedVideo& video) {
    videoFailed_ = false;
    video.LoadAd();
  }
  Routine ShowReward();
  void Result(const char* result);

  std::vector<Subscription> bannerSubs_, interstitialSubs_, videoSubs_;
  bool videoFailed_ = false;   // the current video's load failed: the next ask loads a new one
  bool videoEarned_ = false;   // the video in view ran to its end
  bool videoWaiting_ = false;  // ShowReward runs
};

}  // namespace ds
