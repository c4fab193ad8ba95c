#pragma once
// What the service components need from the menu and the level interface, which live in other
// folders: the menu scene's flags, the wallet, the key counter, the request board, the item box,
// the notice banner and the language flag. The scenes that own them fill these in; an empty hook
// reads as "not in this scene" (a value hook then gives its default) and a call through it does
// nothing. The set is process-wide and outlives scenes: a hook should look its object up when
// called (scene().Find<...>() on the active scene) or be cleared when its component goes.
#include <ctime>
#include <functional>
#include <string>

namespace ds {

class Node;

struct ServiceHooks {
  std::function<int()> nowScene;                 // MenuManager.nowScene: 1 menu, 2 game
  std::function<int()> messageFrom;              // MessageWin.messageFrom
  std::function<void(int gold)> gainGold;        // MenuManager.GUseOutside
  std::function<void()> fullCharge;              // CountChance.FullCharge
  std::function<void()> regenerateRequests;      // Request.RequestGenerate
  std::function<void()> itemBoxReward;           // GameUI.ItemBoxReward
  // Notice.ShowNotice on the notice node.
  std::function<void(Node& notice, int fontSize, const std::string& text, int image, float seconds)> showNotice;
  std::function<bool()> korean;                  // korState
  std::function<std::tm()> localTime;            // the device clock (replaceable in tests)

  int NowScene() const { return nowScene ? nowScene() : 0; }
  int MessageFrom() const { return messageFrom ? messageFrom() : -1; }
  bool Korean() const { return korean && korean(); }
  std::tm LocalTime() const;
};

// The process-wide set; reset with the process state.
ServiceHooks& Hooks();

}  // namespace ds
