/*
 * Simulates an ad network in memory: the ad objects list themselves in one shared state, and
 * Refresh boils their flags down to the AdScreenState that the overlay reads. Load results arrive
 * through Defer, while tickers run the interstitial's and the video's countdowns. A unit has to be
 * loaded before it can appear, and showing an interstitial or a video uses the load up. The
 * objects must be owned by a shared_ptr, because the delayed callbacks reach them through
 * weak_from_this and do nothing if that is empty.
 */
#include "platform/sdk/Ads.h"

#include <algorithm>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/sdk/Sdk.h"

namespace ds::sdk {
namespace {

// The three lists hold plain pointers without owning them; constructors add the object and
// destructors take it out.
struct AdsState {
  AdSwitches switches;
  bool initialized = false;
  std::string appId;
  std::vector<Banner*> banners;
  std::vector<Interstitial*> interstitials;
  std::vector<RewardedVideo*> videos;
  AdScreenState screen;
  Event<> changed;
};
AdsState& S() {
  static AdsState s;
  return s;
}

// Puts the defaults back but leaves the three lists alone: they mirror objects that may still be
// alive and that remove themselves when destroyed.
const bool g_registered = ProcessState::Register([] {
  AdsState& s = S();
  s.switches = {};
  s.initialized = false;
  s.appId.clear();
  s.screen = {};
  s.changed.Clear();
});

// Recomputes what is on screen and tells the overlay when it changed.
void Refresh() {
  AdsState& s = S();
  AdScreenState next;
  for (Banner* b : s.banners)
    if (b->IsShown()) next.banner = true;
  for (Interstitial* i : s.interstitials)
    if (i->IsShowing()) next.interstitial = true;
  for (RewardedVideo* v : s.videos)
    if (v->IsShowing()) {
      next.video = true;
      next.videoSecondsLeft = v->SecondsLeft();
    }
  // next starts from defaults, so the placement that Banner::LoadAd wrote has to be carried over
  // or it would be lost here.
  next.bannerPosition = s.screen.bannerPosition;
  next.bannerSize = s.screen.bannerSize;
  // The seconds left take part in the comparison, so a running video raises the event as its
  // countdown moves.
  const bool same = next.banner == s.screen.banner && next.interstitial == s.screen.interstitial &&
                    next.video == s.screen.video && next.videoSecondsLeft == s.screen.videoSecondsLeft;
  // Stored before the event is raised, so handlers calling AdScreen() see the new state.
  s.screen = next;
  if (!same) s.changed.Raise();
}

template <class T>
void Forget(std::vector<T*>& list, T* item) {
  std::erase(list, item);
}

const char* kNoFill = "No fill: the test network was told to fail";

}  // namespace

AdSwitches& AdSettings() {
  (void)g_registered;
  return S().switches;
}

void InitializeAds(const std::string& appId) {
  S().initialized = true;
  S().appId = appId;
  Log::Debug("ads: initialised for ", appId);
}
bool AdsInitialized() { return S().initialized; }
const std::string& AdsAppId() { return S().appId; }
const AdScreenState& AdScreen() { return S().screen; }
Event<>& AdScreenChanged() { return S().changed; }

// ---- banner ----

Banner::Banner(std::string unitId, AdSize size, AdPosition position)
    : unitId_(std::move(unitId)), size_(size), position_(position) {
  S().banners.push_back(this);
}
Banner::~Banner() {
  // Leaves the list before Refresh walks it, so that the object being destroyed is not asked for
  // its state.
  Forget(S().banners, this);
  Refresh();
}

// The failLoad switch is read when the answer runs, not when the load is requested. A banner
// destroyed in between gets no answer.
void Banner::LoadAd() {
  Defer([self = weak_from_this()] {
    auto b = self.lock();
    if (!b) return;
    if (S().switches.failLoad) {
      b->OnAdFailedToLoad.Raise(kNoFill);
      return;
    }
    b->loaded_ = true;
    // The placement goes in before Refresh, which copies it into the new state and tells the
    // overlay.
    S().screen.bannerPosition = b->position_;
    S().screen.bannerSize = b->size_;
    Refresh();
    b->OnAdLoaded.Raise();
  });
}
void Banner::Show() {
  shown_ = true;
  Refresh();
}
void Banner::Hide() {
  shown_ = false;
  Refresh();
}
// Opening and leaving are raised at once, closing only through Defer, so the game sees them as
// separate moments.
void Banner::Tap() {
  if (!IsShown()) return;
  OnAdOpening.Raise();
  OnAdLeavingApplication.Raise();
  Defer([self = weak_from_this()] {
    if (auto b = self.lock()) b->OnAdClosed.Raise();
  });
}

// ---- interstitial ----

Interstitial::Interstitial(std::string unitId) : unitId_(std::move(unitId)) { S().interstitials.push_back(this); }
Interstitial::~Interstitial() {
  Forget(S().interstitials, this);
  Refresh();
}

void Interstitial::LoadAd() {
  Defer([self = weak_from_this()] {
    auto ad = self.lock();
    if (!ad) return;
    if (S().switches.failLoad) {
      ad->OnAdFailedToLoad.Raise(kNoFill);
      return;
    }
    ad->loaded_ = true;
    ad->OnAdLoaded.Raise();
  });
}

void Interstitial::Show() {
  if (!loaded_ || showing_) return;
  // Spends the load: another Show needs a new LoadAd first.
  loaded_ = false;
  showing_ = true;
  Refresh();
  OnAdOpening.Raise();
  float left = S().switches.interstitialSeconds;
  // The ticker keeps its own copy of the time left, so changing the switch later doesn't affect an
  // ad in view. Returning false ends it, which also happens once the ad is closed or destroyed.
  // With 5 seconds and steps of 0.5, the tenth step closes the ad.
  AddTicker([self = weak_from_this(), left](float dt) mutable {
    auto ad = self.lock();
    if (!ad || !ad->showing_) return false;
    left -= dt;
    if (left > 0) return true;
    ad->Close();
    return false;
  });
}

void Interstitial::Close() {
  // Both the timer and the close control end up here; the guard makes OnAdClosed fire once per
  // showing.
  if (!showing_) return;
  showing_ = false;
  Refresh();
  // The closed handler usually replaces (and so destroys) this object.
  auto keep = weak_from_this().lock();
  OnAdClosed.Raise();
}

// ---- rewarded video ----

RewardedVideo::RewardedVideo(std::string unitId) : unitId_(std::move(unitId)) { S().videos.push_back(this); }
RewardedVideo::~RewardedVideo() {
  Forget(S().videos, this);
  Refresh();
}

void RewardedVideo::LoadAd() {
  Defer([self = weak_from_this()] {
    auto v = self.lock();
    if (!v) return;
    if (S().switches.failLoad) {
      v->OnAdFailedToLoad.Raise(kNoFill);
      return;
    }
    v->loaded_ = true;
    v->OnAdLoaded.Raise();
  });
}

// Unlike the interstitial, a video that cannot be shown says so through OnAdFailedToShow; only a
// call while it is already in view is ignored silently.
void RewardedVideo::Show() {
  if (showing_) return;
  if (!loaded_ || S().switches.failShow) {
    // loaded_ is copied now, so the reason given fits the moment of the call even if a load
    // finishes before the answer.
    Defer([self = weak_from_this(), loaded = loaded_] {
      if (auto v = self.lock())
        v->OnAdFailedToShow.Raise(loaded ? "the test network was told to fail" : "the video is not loaded");
    });
    return;
  }
  loaded_ = false;
  showing_ = true;
  earned_ = false;
  // A negative length counts as 0, and the reward then comes on the first tick.
  left_ = std::max(0.f, S().switches.videoSeconds);
  Refresh();
  OnAdOpening.Raise();
  AddTicker([self = weak_from_this()](float dt) {
    auto v = self.lock();
    if (!v || !v->showing_) return false;
    // Stops at 0: with 0.25 seconds left, a step of 0.5 gives 0 and the reward follows in the same
    // tick.
    v->left_ = std::max(0.f, v->left_ - dt);
    Refresh();
    if (v->left_ > 0) return true;
    // Watched to the end: the reward is earned; the video stays until the player closes it.
    v->earned_ = true;
    v->OnUserEarnedReward.Raise("Reward", 1);
    return false;
  });
}

// Closing early clears showing_, which makes the ticker stop before it reaches the reward. earned_
// is left as it is, so an OnAdClosed handler can still ask Earned(); the next successful Show
// resets it.
void RewardedVideo::Close() {
  if (!showing_) return;
  showing_ = false;
  left_ = 0;
  Refresh();
  // The closed handler usually replaces (and so destroys) this object.
  auto keep = weak_from_this().lock();
  OnAdClosed.Raise();
}

}  // namespace ds::sdk
