#pragma once
// Seams the platform-service components call in the Menu and Game scenes' parts: the menu
// scene's flags, the wallet, the key counter, the request board, the item box, the notice banner,
// the language flag and the device clock. The program connects them (app/setup/Wiring.cpp); a
// connection looks its object up in the active scene when called.
#include <ctime>
#include <string>

#include "state/Seam.h"

namespace ds {

class Node;

struct ServiceHooks {
  Seam<int()> nowScene{"services.nowScene"};                 // MenuManager.nowScene: 1 menu, 2 game
  Seam<int()> messageFrom{"services.messageFrom"};           // MessageWin.messageFrom
  // MenuManager.GUseOutside; false when no wallet took the gold (none in this scene, or it refused).
  Seam<bool(int gold)> gainGold{"services.gainGold"};
  Seam<void()> fullCharge{"services.fullCharge"};            // CountChance.FullCharge
  Seam<void()> regenerateRequests{"services.regenerateRequests"};  // Request.RequestGenerate
  Seam<void()> itemBoxReward{"services.itemBoxReward"};      // GameUI.ItemBoxReward
  // Notice.ShowNotice on the notice node.
  Seam<void(Node& notice, int fontSize, const std::string& text, int image, float seconds)> showNotice{
      "services.showNotice"};
  Seam<bool()> korean{"services.korean"};          // korState
  Seam<std::tm()> localTime{"services.localTime"};  // the device clock (replaceable in tests)

  int NowScene() const { return nowScene(); }
  int MessageFrom() const { return messageFrom(); }
  bool Korean() const { return korean(); }
  std::tm LocalTime() const { return localTime(); }
};

// The process-wide set.
ServiceHooks& Hooks();

}  // namespace ds
