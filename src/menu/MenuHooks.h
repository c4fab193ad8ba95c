#pragma once
// Seams between the main menu and parts built in other folders (the request board, the shop, the
// prestige panel, the daily reward, the advertising stand-in). Each has a harmless default; the
// owning part installs the real one. Wiring, not game state: ResetProcessState() leaves them.
//
// Parts that live in the Menu scene as components can instead register these operations on the
// node "MenuManager" (the menu sends them there, no receiver needed): "PrestigeUI",
// "DailyReward", "ScoreCheck". The shop's node receives "ShowItem3D" with 1 (show) or 0 (hide),
// the request board's node "RequestGenerate" and the prestige node "PrestigeUprade".
#include <functional>

namespace ds {

class Scene;

struct MenuHooks {
  // Requests cleared on the board (the request play is refused above 3). Default: the board's count.
  static std::function<int()> requestShareClear;
  // Starts the rewarded video; `messageFrom` says what it pays for. Default: a log line.
  static std::function<void(Scene&)> startRewardAd;
  // Makes sure the board has its four stored cards. Default: a minimal stand-in generator.
  static std::function<void(Scene&)> ensureRequestCards;
};

// The stand-in generator: writes a plain job for every card that has no stored record.
void WriteStandInRequestCards();

}  // namespace ds
