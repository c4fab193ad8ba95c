#include "services/AdsController.h"

#include "platform/core/ProcessState.h"
#include "platform/store/PrefStore.h"
#include "services/AdRewardHandler.h"

namespace ds {

Weak<AdsController> AdsController::Instance;

namespace {
const bool g_registered = ProcessState::Register([] { AdsController::Instance.Reset(); });
}

void AdsController::OnCreate() {
  (void)g_registered;
  if (!Instance) {
    Instance = this;
  } else {
    scene().Remove(this);  // at the end of the frame; the steps below still run
  }
  RegisterRoutine("ShowReward", [this] { return ShowReward(); });
  sdk::InitializeAds(appid);
  if (Prefs().GetInt(adUnits[2], 0) == 0) RequestBanner();
  RequestInterstitial();
  videoAd = std::make_shared<sdk::RewardedVideo>(rewardUnits.empty() ? std::string() : rewardUnits[0]);
  RewardAdHandle(*videoAd);
  RewardAdLoad(*videoAd);
}

void AdsController::RequestBanner() {
  bannerView = std::make_shared<sdk::Banner>(adUnits[0], sdk::AdSize{}, sdk::AdPosition::Bottom);
  bannerSubs_.clear();
  auto& b = *bannerView;
  bannerSubs_.push_back(b.OnAdLoaded.Subscribe([] { Log::Info("HandleAdLoaded event received_banner"); }));
  bannerSubs_.push_back(b.OnAdFailedToLoad.Subscribe([](std::string message) {
    Log::Info("HandleFailedToReceiveAd_banner event received with message: ", message);
  }));
  bannerSubs_.push_back(b.OnAdOpening.Subscribe([] { Log::Info("HandleAdOpened event received_banner"); }));
  bannerSubs_.push_back(b.OnAdClosed.Subscribe([] { Log::Info("HandleAdClosed event received_banner"); }));
  bannerSubs_.push_back(
      b.OnAdLeavingApplication.Subscribe([] { Log::Info("HandleAdLeavingApplication event received_banner"); }));
  b.LoadAd();
}

void AdsController::RequestInterstitial() {
  interstitialSubs_.clear();
  interstitial = std::make_shared<sdk::Interstitial>(adUnits[1]);
  auto& ad = *interstitial;
  interstitialSubs_.push_back(ad.OnAdLoaded.Subscribe([] { Log::Info("HandleAdLoaded event received"); }));
  interstitialSubs_.push_back(ad.OnAdOpening.Subscribe([] { Log::Info("HandleAdOpened event received"); }));
  interstitialSubs_.push_back(ad.OnAdClosed.Subscribe([this] {
    Log::Info("HandleAdClosed event received");
    RequestInterstitial();  // a fresh one is always being prepared after one was seen
  }));
  ad.LoadAd();
}

void AdsController::RewardAdHandle(sdk::RewardedVideo& video) {
  videoSubs_.clear();
  videoSubs_.push_back(video.OnAdFailedToShow.Subscribe([this](std::string) {
    if (auto* handler = Get<AdRewardHandler>()) handler->OnAdsShowResult("fail");
  }));
  videoSubs_.push_back(video.OnAdClosed.Subscribe([this] { videoAd = ReloadAd(); }));
  videoSubs_.push_back(video.OnUserEarnedReward.Subscribe([this](std::string, int) {
    if (auto* handler = Get<AdRewardHandler>()) handler->OnAdsShowResult("finish");
  }));
}

std::shared_ptr<sdk::RewardedVideo> AdsController::ReloadAd() {
  auto video = std::make_shared<sdk::RewardedVideo>(rewardUnits.empty() ? std::string() : rewardUnits[0]);
  RewardAdHandle(*video);
  RewardAdLoad(*video);
  return video;
}

void AdsController::ShowBanner() {
  if (bannerView) bannerView->Show();
}

void AdsController::HideBanner() {
  if (bannerView) bannerView->Hide();
}

void AdsController::ShowInterstitialAds() {
  if (interstitial && interstitial->IsLoaded()) {
    interstitial->Show();
  } else {
    RequestInterstitial();
  }
}

void AdsController::ShowRewardAds(const std::string& rewardObj) {
  rewardFromStr = rewardObj;
  StartRoutine("ShowReward");
}

Routine AdsController::ShowReward() {
  // No time limit: it polls until a video loads or the scene is left.
  for (;;) {
    if (videoAd && videoAd->IsLoaded()) {
      videoAd->Show();
      co_return;
    }
    co_await NextFrame();
  }
}

bool AdsController::StartRewardAd() {
  AdsController* ads = Instance.Get();
  if (!ads) {
    if (Engine* e = Engine::Current(); e && e->ActiveScene()) ads = e->ActiveScene()->Find<AdsController>();
  }
  if (!ads) return false;
  ads->rewardFromStr.clear();
  ads->StartRoutine("ShowReward");
  return true;
}

}  // namespace ds
