#pragma once
// The hidden item box, on "Canvas" beside GameUI: found after a cleared stage level, two boxes to
// pick from, one reward each (coins, gold or consumables), another box after a rewarded video.
#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ds {

class GameUI;
class Node;
class PauseMessageFace;

// One draw of the hidden item box, decided from its random numbers.
struct ItemBoxRoll {
  enum Kind { Nothing = 0, Coins = 1, Gold = 2, Grenade = 3, Magazine = 4, Medical = 5 };
  Kind kind = Nothing;
  int amount = 0;  // coins, gold, or items
};
// a in [0, 99]; r in [10, 20] (coins), g in [1, 4] (gold), k in [0, 9] (item kind), d in [1, 2] (items).
ItemBoxRoll DecideItemBox(int a, int r, int g, int k, int d, int stageSelect);

class ItemBoxPanel : public Component {
 public:
  // Set by the scene's build step.
  Weak<GameUI> hud;                     // its texts and reward keys
  std::array<Weak<Node>, 4> itemBoxUI;  // the panel, the two boxes, the offer of another, the reward notice
  std::array<std::string, 6> itemBoxGetItem;
  Weak<PauseMessageFace> pauseMessage;  // the message window it shares with the pause window

  // 0 found (after a stage clear), 1 and 2 the boxes, 3 the offer of another, 4 close; also the
  // operation "ItemBox".
  void ItemBox(int mode);
  // Draws and pays one reward (a picked box, or a finished rewarded video); also "ItemBoxReward".
  void ItemBoxReward();
  bool IsOpen() const;

  void OnCreate() override;

 private:
  Routine ItemBoxIE(int mode);
};

}  // namespace ds
