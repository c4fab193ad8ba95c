#pragma once
// Seams the Menu scene calls in parts it may not include. The program connects them
// (app/setup/Wiring.cpp).
//
// Parts that live in the Menu scene as components register operations on the node "MenuManager"
// (the menu sends them there, no receiver needed): "PrestigeUI", "DailyReward", "ScoreCheck". The
// shop's node receives "ShowItem3D" with 1 (show) or 0 (hide), the request board's node
// "RequestGenerate" and the prestige node "PrestigeUprade".
#include "state/Seam.h"

namespace ds {

class Scene;

struct MenuHooks {
  // Starts the rewarded video; `MessageWin::messageFrom` says what it pays for.
  static Seam<void(Scene&)> startRewardAd;
};

}  // namespace ds
