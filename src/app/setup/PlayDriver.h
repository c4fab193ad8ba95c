#pragma once
// The scripted play of `--play stage:S:L|request:N|survival [--autoplay] [--until menu]`: from the
// Menu scene it presses the controls a player would press (pointer events on the buttons'
// rectangles), plays the level (with --autoplay the Autopilot plays it, as in a direct play), leaves through the end
// screen's menu button and, with --until menu, ends the run once the Menu scene is back and has
// paid the reward.
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace ds {

class Scene;

class PlayDriver : public EngineSystem {
 public:
  PlayDriver(std::string choice, bool autoplay, bool untilMenu);

  void FrameStart(Scene& scene, Time& time) override;

  // What the run report shows.
  std::string result = "none";  // the level's result ("cleared", "failed", ...), "locked" or "none"
  int score = 0, kills = 0, coins = 0, gold = 0;
  std::string reward;  // the reward code the Game scene handed to the menu
  double playTime = 0;
  bool finished = false;
  std::string error;  // why the play could not be started

 private:
  enum class Phase { Intro, Menu, Game, Back, Done };
  bool Tap(Scene& scene, const std::string& path);
  void ReleaseTap();
  void MenuStep(Scene& scene);
  void GameStep(Scene& scene);
  void Fail(Scene& scene, const std::string& why, const std::string& res);

  std::string choice_;
  bool untilMenu_;
  Phase phase_ = Phase::Intro;
  int step_ = 0;
  int wait_ = 0;        // frames to let pass before the next press
  bool tapDown_ = false;
  Vec2 tapAt_{0};
  int menuFrames_ = 0;  // frames since the Menu scene came back
  std::string lastScene_;
};

}  // namespace ds
