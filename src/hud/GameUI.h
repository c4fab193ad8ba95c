#pragma once
// The Game scene's level interface, on the node "Canvas": the fade-in, score, health bar and play
// clock, the wave banner, the hurt flash, the banner ad's timing and leaving the level. Beside it
// on the same node: the pause window (PauseWindow), the level end with its end screen (LevelEnd)
// and the hidden item box (ItemBoxPanel), which read its texts, keys and clock.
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
class Text;

// "{0:00}:{1:00}:{2:00}" of the hours, minutes and seconds of a time in seconds (single precision).
std::string FormatClock(float seconds);

class GameUI : public Component {
 public:
  // Scene references, in declared order.
  Weak<Image> fadePlan;
  Weak<Node> newWaveBanner;
  Weak<Text> newWaveTitle;
  Weak<Text> newWaveEnemyCount;
  Weak<Text> scoreUI;
  Weak<Node> healthObj;
  Weak<Node> healthBar;
  std::vector<Weak<Image>> DamageEffects;
  std::array<Weak<Node>, 2> Joystic;  // move pad, aim pad
  std::vector<std::string> TempText;  // keys and code prefixes, at least 14
  static bool playStopState;
  std::array<Weak<Text>, 3> survivalTimeText;
  float dx = 0, dy = 0;
  Weak<LivingEntity> player;
  float playTime = 0;
  bool damageState = true;
  // The pause window's, the item box's and the wave banner's texts, in the language of the last Lang().
  std::vector<std::string> texts;

  // Raised by StartNewGame and ReturnToMainmenu just before the scene goes: the level end lets go
  // of the spawner's events there.
  Event<> OnLeaving;

  // Operations (also registered by name on the node for buttons and messages).
  void HitDamage();
  void StartNewGame();
  void ReturnToMainmenu();
  void Lang();
  void SurvivalTimeUI(int num, float timeT);
  void OnNewWave(int waveNumber);

  // TempText[index], or "" and a logged error when the scene gave fewer entries.
  std::string Key(size_t index) const;
  const LevelLink& link() const { return link_; }
  int Score() const { return link_.score ? link_.score() : 0; }
  // Shows or hides the banner ad after `after` seconds of game time.
  void BannerAd(bool show, float after);
  // The level has ended: touch input off, both pads released and put away for good.
  void StopPlayControls();
  // The end screen comes up: the scene dims to 75 %, the score and the health bar go.
  void DimForEndScreen();
  // The first level end decides the outcome; true (and logged, naming `what`) once it has ended.
  static bool LevelAlreadyEnded(const char* what);

  void OnCreate() override;
  void OnStart() override;
  void OnFixedStep() override;
  void OnFrame() override;

  bool padsAllowed() const { return padsAllowed_; }

 private:
  void Leave(const char* scene);
  Routine AnimateNewWaveBanner();
  Routine DamageAni();
  Routine Fade(Vec4 from, Vec4 to, float time, std::string type);
  Routine BannerState(bool show, float time);

  LevelLink link_;
  RoutineHandle bannerRoutine_;
  Subscription hitSub_;
  Weak<Node> playerNode_;
  std::optional<float> fullHealth_;
  bool padsAllowed_ = true;
  bool padsHidden_ = false;  // the device the pads last followed was not touch
};

}  // namespace ds
