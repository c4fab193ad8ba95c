/*
 * Defines the seams of the in-level interface, each created with just a name prefixed "hud." and
 * connected later by the program.
 */
#include "state/HudServices.h"

namespace ds {

Seam<void(const std::string&, const std::string&)> HudServices::playSound2D{"hud.playSound2D"};
Seam<void()> HudServices::showBanner{"hud.showBanner"};
Seam<void()> HudServices::hideBanner{"hud.hideBanner"};
Seam<void()> HudServices::showInterstitial{"hud.showInterstitial"};
Seam<std::string(const std::string&)> HudServices::decode{"hud.decode"};
Seam<void(bool)> HudServices::setInputState{"hud.setInputState"};
Seam<void(Node&)> HudServices::releasePads{"hud.releasePads"};
Seam<float(Node&)> HudServices::playerFullHealth{"hud.playerFullHealth"};
// The caller receives the subscription token, so ending the subscription is up to the caller.
Seam<Subscription(std::function<void()>)> HudServices::subscribeEnemyHit{"hud.subscribeEnemyHit"};
Seam<void()> HudServices::startRewardAd{"hud.startRewardAd"};

}  // namespace ds
