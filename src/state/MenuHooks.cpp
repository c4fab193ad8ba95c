/*
 * Defines the menu's reward-video seam, which the program connects before use.
 */
#include "state/MenuHooks.h"

namespace ds {

Seam<void(Scene&)> MenuHooks::startRewardAd{"menu.startRewardAd"};

}  // namespace ds
