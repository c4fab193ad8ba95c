/*
 * Defines the static hooks, which start out empty, and routes sounds to whichever player is
 * connected at the moment of the call.
 */
#include "hud/HudServices.h"

#include "level/LevelHooks.h"

namespace ds {

// Connections made by the program at start-up, not game state: ResetProcessState leaves them.
std::function<void(const std::string&, const std::string&)> HudServices::playSound2D;
std::function<void()> HudServices::showBanner;
std::function<void()> HudServices::hideBanner;
std::function<void()> HudServices::showInterstitial;
std::function<std::string(const std::string&)> HudServices::decode;
std::function<void(bool)> HudServices::setInputState;
std::function<void(Node&)> HudServices::releasePads;
std::function<float(Node&)> HudServices::playerFullHealth;
std::function<Subscription(std::function<void()>)> HudServices::subscribeEnemyHit;
std::function<void()> HudServices::startRewardAd;

// The interface's own hook wins; the level's hook is tried only when that one is unset, and with
// neither the call is silent.
void HudServices::PlaySound(const std::string& group, const std::string& variant) {
  if (playSound2D) playSound2D(group, variant);
  else if (LevelHooks::playSound2D) LevelHooks::playSound2D(group, variant);
}

// LevelHooks is left alone, so PlaySound can still reach the level's player afterwards. A hook
// added to the struct needs its reset here.
void HudServices::Clear() {
  playSound2D = nullptr;
  showBanner = hideBanner = showInterstitial = nullptr;
  decode = nullptr;
  setInputState = nullptr;
  releasePads = nullptr;
  playerFullHealth = nullptr;
  subscribeEnemyHit = nullptr;
  startRewardAd = nullptr;
}

}  // namespace ds
