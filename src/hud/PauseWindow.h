#pragma once
// The Game scene's pause window, on "Canvas" beside GameUI: pausing (the world runs on for 0.6 s,
// then time stops), resuming, and quitting to the menu, which forfeits the level's key and reward.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ds {

class GameUI;
class Node;
class PauseMessageFace;

class PauseWindow : public Component {
 public:
  // Set by the scene's build step.
  Weak<GameUI> hud;
  Weak<Node> pauseUI;
  Weak<PauseMessageFace> pauseMessage;  // the pause window's message window

  // 0 pause, 1 quit to the menu, 2 resume; also the operation "GamePause" for the pause controls
  // and the back key.
  void GamePause(int mode);

  void OnCreate() override;

 private:
  void DelayStop();
};

}  // namespace ds
