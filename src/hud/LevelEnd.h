#pragma once
// The end of a level, on "Canvas" beside GameUI: the three ways a level ends (a stage cleared, a
// request cleared, the soldier's death) with the stored totals, the reward handed to the menu, the
// key and the stage ladder, then the end screen and its back key.
#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace ds {

class GameUI;
class Image;
class ItemBoxPanel;
class Node;
class Text;

class LevelEnd : public Component {
 public:
  // Set by the scene's build step.
  Weak<GameUI> hud;           // the clock, the score, the keys of the stored totals
  Weak<ItemBoxPanel> itemBox;  // opened by some stage clears, closed first by the back key
  Weak<Node> gameOverUI;      // the end screen
  Weak<Text> gameOverScoreUI;
  Weak<Text> gameOverTitle;  // not used
  Weak<Text> gameGetCoins;
  Weak<Image> gameTitle;
  std::array<std::string, 4> gameTitleSprite;  // stage cleared, game over, request cleared, request failed
  Weak<Node> wheelEffect;

  void StageClear(int clear);
  void RequestClear(int clr);
  void OnGameOver();
  // The back key once the level has ended ("EndScreenBack"): closes the item box, else leaves
  // the end screen for the menu.
  void EndScreenBack();

  void OnCreate() override;
  void OnStart() override;

 private:
  GameUI* Hud() const;
  void ScoreCheck(GameUI& ui);
  void GameTitleChange(int modeNum);
  Routine FadeWait(float waitTime);

  Subscription clearSub_, stageSub_, deathSub_, leaveSub_;
};

}  // namespace ds
