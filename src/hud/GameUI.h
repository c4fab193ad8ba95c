#pragma once
// The Game scene's interface controller, on the node "Canvas": the fade-in, score, health bar and
// play clock, the wave banner, the hurt flash, the pause window, the three level-end handlers with
// their rewards and the end screen, and the hidden item box.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "hud/LevelLink.h"
#include "platform/core/Strings.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace ds {

class Image;
class LivingEntity;
class Node;
class Notice;
class PauseMessageFace;
class Text;

// One draw of the hidden item box, decided from its random numbers.
struct ItemBoxRoll {
  enum Kind { Nothing = 0, Coins = 1, Gold = 2, Grenade = 3, Magazine = 4, Medical = 5 };
  Kind kind = Nothing;
  int amount = 0;  // coins, gold, or items
};
// a in [0, 99]; r in [10, 20] (coins), g in [1, 4] (gold), k in [0, 9] (item kind), d in [1, 2] (items).
ItemBoxRoll DecideItemBox(int a, int r, int g, int k, int d, int stageSelect);

// "{0:00}:{1:00}:{2:00}" of the hours, minutes and seconds of a time in seconds (single precision).
std::string FormatClock(float seconds);

class GameUI : public Component {
 public:
  // Scene references, in declared order.
  Weak<Image> fadePlan;
  Weak<Node> gameOverUI;
  Weak<Node> newWaveBanner;
  Weak<Text> newWaveTitle;
  Weak<Text> newWaveEnemyCount;
  Weak<Text> scoreUI;
  Weak<Text> gameOverScoreUI;
  Weak<Text> gameOverTitle;  // not used
  Weak<Text> gameGetCoins;
  Weak<Image> gameTitle;
  std::array<std::string, 4> gameTitleSprite;  // stage cleared, game over, request cleared, request failed
  Weak<Node> healthObj;
  Weak<Node> healthBar;
  std::vector<Weak<Image>> DamageEffects;
  std::array<Weak<Node>, 2> Joystic;  // move pad, aim pad
  std::vector<std::string> TempText;  // keys and code prefixes, at least 14
  static bool playStopState;
  Weak<Node> pauseUI;
  Weak<PauseMessageFace> pauseMessage;  // the pause window's message window
  std::array<Weak<Node>, 4> itemBoxUI;
  std::array<std::string, 6> itemBoxGetItem;
  std::array<Weak<Text>, 3> survivalTimeText;
  Weak<Node> wheelEffect;
  float dx = 0, dy = 0;
  Weak<LivingEntity> player;
  float playTime = 0;
  bool damageState = true;
  std::vector<std::string> texts;

  // Operations (also registered by name on the node for buttons and messages).
  void GamePause(int mode);
  void HitDamage();
  void StartNewGame();
  void ReturnToMainmenu();
  void ItemBox(int mode);
  void ItemBoxReward();
  // The back key once the level has ended ("EndScreenBack"): closes the item box, else leaves
  // the end screen for the menu.
  void EndScreenBack();
  void Lang();
  void SurvivalTimeUI(int num, float timeT);

  // Level-end handlers.
  void StageClear(int clear);
  void RequestClear(int clr);
  void OnGameOver();
  void OnNewWave(int waveNumber);

  void OnCreate() override;
  void OnStart() override;
  void OnFixedStep() override;
  void OnFrame() override;

  bool padsAllowed() const { return padsAllowed_; }

 private:
  void DelayStop();
  void ScoreCheck();
  void GameTitleChange(int modeNum);
  void Unsubscribe();
  std::string Key(size_t index) const;
  Routine AnimateNewWaveBanner();
  Routine DamageAni();
  Routine Fade(Vec4 from, Vec4 to, float time, std::string type);
  Routine BannerState(bool show, float time);
  Routine FadeWait(float waitTime);
  Routine ItemBoxIE(int mode);
  bool LevelAlreadyEnded(const char* what) const;

  LevelLink link_;
  RoutineHandle bannerRoutine_;
  Subscription clearSub_, stageSub_, hitSub_, deathSub_;
  Weak<Node> playerNode_;
  std::optional<float> fullHealth_;
  bool padsAllowed_ = true;
  bool padsHidden_ = false;  // the device the pads last followed was not touch
};

}  // namespace ds
