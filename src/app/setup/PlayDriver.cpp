#include "app/setup/PlayDriver.h"

#include "level/DirectPlay.h"
#include "persistence/LevelFiles.h"
#include "menu/CountChance.h"
#include "menu/MenuManager.h"
#include "state/MenuState.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"

namespace ds {
namespace {
constexpr int kFinger = 7;  // the driver's pointer
constexpr int kPause = 12;      // frames between presses, as a quick player would leave them

bool Usable(Node* n) {
  if (!n || !n->IsShown()) return false;
  Button* b = n->Get<Button>();
  return !b || (b->interactable && b->enabled());
}
}  // namespace

// With --autoplay the level is the Autopilot's (SetupGame installs it), so the driver itself
// never touches the pads.
PlayDriver::PlayDriver(std::string choice, bool /*autoplay*/, bool untilMenu)
    : choice_(std::move(choice)), untilMenu_(untilMenu) {
  order = 50;  // after the input backends: its touches are the ones the frame sees
}

bool PlayDriver::Tap(Scene& scene, const std::string& path) {
  Node* n = scene.FindByPath(path);
  Canvas* c = scene.Find<Canvas>();
  if (!Usable(n) || !c) return false;
  c->Layout();
  tapAt_ = c->ScreenRect(*n).Center();
  Input::SetTouches({Touch{kFinger, tapAt_, Vec2(0), TouchPhase::Began}});
  tapDown_ = true;
  wait_ = kPause;
  return true;
}

void PlayDriver::ReleaseTap() {
  Input::SetTouches({Touch{kFinger, tapAt_, Vec2(0), TouchPhase::Ended}});
  tapDown_ = false;
}

void PlayDriver::Fail(Scene& scene, const std::string& why, const std::string& res) {
  Log::Error("play: ", why);
  error = why;
  result = res;
  phase_ = Phase::Done;
  finished = true;
  scene.engine().Quit();
}

void PlayDriver::FrameStart(Scene& scene, Time&) {
  if (phase_ == Phase::Done) return;
  const std::string name = scene.name();
  if (name != lastScene_) {
    // A scene that has just come in: the menu has not read the reward code yet.
    if (name == "Menu" && lastScene_ == "Game") {
      reward = MenuState::tempCG;
      phase_ = Phase::Back;
      menuFrames_ = 0;
    }
    if (name == "Game") phase_ = Phase::Game;
    lastScene_ = name;
    step_ = 0;
    wait_ = kPause;
  }
  if (tapDown_) {
    ReleaseTap();
    return;
  }
  Input::SetTouches({});
  if (wait_ > 0) {
    --wait_;
    return;
  }
  switch (phase_) {
    case Phase::Intro:
      if (name == "Menu") {
        phase_ = Phase::Menu;
      } else if (name == "Intro") {
        if (!Tap(scene, "Canvas/Buttons Returning/Button Continue")) Tap(scene, "Canvas/Buttons New/Button Start");
        wait_ = 30;
      }
      break;
    case Phase::Menu:
      MenuStep(scene);
      break;
    case Phase::Game:
      GameStep(scene);
      break;
    case Phase::Back:
      if (MenuManager* m = MenuManager::instance.Get()) {
        // The pocket load runs 0.1 s after the menu starts; give it a little more.
        if (++menuFrames_ >= 15) {
          gold = m->Gold();
          if (untilMenu_) {
            phase_ = Phase::Done;
            finished = true;
            scene.engine().Quit();
          }
        }
      }
      break;
    case Phase::Done:
      break;
  }
}

void PlayDriver::MenuStep(Scene& scene) {
  if (!MenuManager::instance) return;
  if (step_ == 0 && CountChance::countMin <= 0) return Fail(scene, "no key left to start a play", "nokey");
  const std::string main = "Canvas/1_Main/";
  if (choice_ == "survival") {
    if (step_ == 0 && Tap(scene, main + "Button Survival")) step_ = 1;
    else if (step_ == 1 && Tap(scene, "Canvas/MessageWin/Face4/Button Yes")) step_ = 2;
    else if (step_ == 2 && !MenuManager::instance->FadeStarted()) Fail(scene, "survival refused: not enough gold", "refused");
    return;
  }
  if (choice_.rfind("stage:", 0) == 0) {
    const auto c = choice_.find(':', 6);
    const int s = std::atoi(choice_.substr(6, c - 6).c_str());
    const int l = std::atoi(choice_.substr(c + 1).c_str());
    const std::string panel = "Canvas/3_Main_Play/";
    switch (step_) {
      case 0:
        if (Tap(scene, main + "Button Play")) step_ = 1;
        break;
      case 1:
        if (Tap(scene, panel + "Button Stage" + std::to_string(s))) step_ = 2;
        break;
      case 2:
        if (Tap(scene, panel + "Levels/Button Lv" + std::to_string(l - 1)))
          step_ = 3;
        else
          Fail(scene, "stage " + std::to_string(s) + " level " + std::to_string(l) + " is not open yet", "locked");
        break;
      case 3:
        if (Tap(scene, panel + "Button Start")) step_ = 4;
        else Fail(scene, "the stage panel's play button did not take the press", "refused");
        break;
      default:
        break;
    }
    return;
  }
  // request:N
  const int n = std::atoi(choice_.substr(8).c_str());
  const std::string board = "Canvas/4_QuestBoard/";
  switch (step_) {
    case 0:
      if (Tap(scene, main + "Button Quest")) step_ = 1;
      break;
    case 1:
      // The board's cards are "Card N" when the board has them; without them the card is
      // chosen as the board would choose it.
      if (!Tap(scene, board + "Card " + std::to_string(n))) {
        Log::Info("play: the request board has no card buttons; choosing card ", n, " directly");
        MenuState::requestMode = true;
        MenuState::requestNowNumber = n;
      }
      step_ = 2;
      break;
    case 2:
      if (Tap(scene, board + "Button Start")) step_ = 3;
      break;
    case 3:
      if (!MenuManager::instance->FadeStarted()) Fail(scene, "the request play was refused", "refused");
      step_ = 4;
      break;
    default:
      break;
  }
}

void PlayDriver::GameStep(Scene& scene) {
  const LevelReport r = CurrentLevelReport(scene.engine());
  score = r.score;
  kills = r.kills;
  coins = r.coins;
  playTime = r.playTime;
  if (r.result != "running") result = r.result;
  Node* over = scene.FindByPath("Canvas/GameOverUI");
  // The level itself is the Autopilot's (installed with --autoplay): the same bot as a direct
  // play, so both play alike. The driver only presses the end screen's buttons.
  if (!over || !over->IsShown()) return;
  // The end screen: open the hidden item box when it offers itself, then go back to the menu.
  Node* box = scene.FindByPath("Canvas/ItemBox");
  if (box && box->IsShown()) {
    if (!Tap(scene, "Canvas/ItemBox/Boxes/Box 1")) Tap(scene, "Canvas/ItemBox/Button Close");
    wait_ = 60;
    return;
  }
  Tap(scene, "Canvas/GameOverUI/Button Menu");
  wait_ = 60;
}

}  // namespace ds
