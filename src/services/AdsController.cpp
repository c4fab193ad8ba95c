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

void AdsController::Result(const char* result) {
  if (auto* handler = Get<AdRewardHandler>()) handler->OnAdsShowResult(result);
}

void AdsController::RewardAdHandle(sdk::RewardedVideo& video) {
  videoSubs_.clear();
  videoSubs_.push_back(video.OnAdFailedToLoad.Subscribe([this](std::string) { videoFailed_ = true; }));
  videoSubs_.push_back(video.OnAdOpening.Subscribe([this] { videoEarned_ = false; }));
  videoSubs_.push_back(video.OnAdFailedToShow.Subscribe([this](std::string) { Result("fail"); }));
  // The reward is paid when the player closes a video watched to its end, so its notice is seen;
  // closed before its end, the player is told why nothing was paid.
  videoSubs_.push_back(video.OnUserEarnedReward.Subscribe([this](std::string, int) { videoEarned_ = true; }));
  videoSubs_.push_back(video.OnAdClosed.Subscribe([this] {
    const bool earned = videoEarned_;
    videoEarned_ = false;
    videoAd = ReloadAd();
    Result(earned ? "finish" : "closed");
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
  // One video at a time: a second ask while one is waiting or in view changes nothing.
  if (videoWaiting_ || (videoAd && videoAd->IsShowing())) co_return;
  struct Waiting {
    bool& flag;
    explicit Waiting(bool& f) : flag(f) { flag = true; }
    ~Waiting() { flag = false; }  // also when the routine is stopped
  } waiting(videoWaiting_);
  if (!videoAd || videoFailed_) videoAd = ReloadAd();
  // A video that does not load within the wait is not coming: say so rather than wait forever.
  const double start = engine().time().realTime;
  double lastLoad = start;
  while (engine().time().realTime < start + videoWaitSeconds) {
    if (videoAd && videoAd->IsLoaded()) {
      videoAd->Show();
      co_return;
    }
    if (videoFailed_ && engine().time().realTime >= lastLoad + 1.0) {
      lastLoad = engine().time().realTime;
      videoAd = ReloadAd();
    }
    co_await NextFrame();
  }
  Log::Info("rewarded video: none loaded within ", videoWaitSeconds, " s");
  Result("fail");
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
