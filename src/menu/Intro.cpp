/*
 * Plays the story scene and hands over to scene 1. OnStart first gives the cipher its two texts,
 * then starts the fade and the typing side by side and picks the button set. A start press or a
 * held back key reaches StartButton, which starts LoadMenu unless load_ shows that a load already
 * exists.
 */
#include "menu/Intro.h"

#include "persistence/CodecSettings.h"
#include "persistence/StoredKeys.h"
#include "persistence/Utility.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/device/Language.h"
#include "platform/input/Input.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Graphic.h"

namespace ds {

void Intro::OnCreate() {
  RegisterOp("StartButton", [this](const Arg& a) {
    const int* d = std::get_if<int>(&a);
    StartButton(d ? *d : 0);
  });
}

void Intro::SetStory(const std::string& s) {
  if (!Title[2]) return;
  if (Text* t = Title[2]->Get<Text>()) t->text = s;
  if (Node* c = Title[2]->Child(0))
    if (Text* t = c->Get<Text>()) t->text = s;
}

void Intro::OnStart() {
  SetStory("");
  if (Title[0]) Title[0]->Hide();
  if (Title[1]) Title[1]->Hide();
  // Before anything decrypts a stored string, here and in every later scene.
  if (kText[0]) CipherKeys::pKey = kText[0]->text;
  if (kText[1]) CipherKeys::vKey = kText[1]->text;
  StartRoutine(ViewOn());
  StartRoutine(TextTyping(Language::korState()));
  // The flag is stored encrypted, so it is read only after the cipher texts are set.
  if (Utility::DecDa(Prefs().GetString(keys::kFirstRunDone)) == "1") {
    if (buttons[1]) buttons[1]->Show();
    if (buttons[0]) buttons[0]->Hide();
  }
  if (loadBar) loadBar->Hide();
}

Routine Intro::ViewOn() {
  float v = 0;
  while (true) {
    // v gains 0.5 a second, so the fade lasts two seconds; alpha 0 is written before the routine
    // ends.
    v += time().deltaTime * 0.5f;
    if (blackPlane) blackPlane->color = {0, 0, 0, v >= 1 ? 0.f : 1.f - v};
    co_await NextFrame();
    if (v >= 1) co_return;
  }
}

Routine Intro::TextTyping(bool korean) {
  const std::string& story = korean ? storyKo : storyEn;
  const float step = korean ? 0.05f : 0.03f;
  std::string typed;
  co_await Seconds(1);
  for (const std::string& ch : SplitCharacters(story)) {
    typed += ch;
    SetStory(typed + "_");
    co_await Seconds(step);
  }
  co_await Seconds(0.05f);
  SetStory(typed);
}

void Intro::StartButton(int /*delay*/) {
  if (Title[0]) Title[0]->Show();
  if (Title[1]) Title[1]->Show();
  if (Title[2]) Title[2]->Hide();
  if (buttons[1]) buttons[1]->Hide();
  if (buttons[0]) buttons[0]->Hide();
  // A held back key runs this every step: one load serves them all.
  if (load_) return;
  StartRoutine(LoadMenu());
}

Routine Intro::LoadMenu() {
  if (loadBar) loadBar->Show();
  load_ = engine().LoadSceneInBackground(1);
  ++loadsStarted_;
  // load_ stays null here, so a later press may try again.
  if (!load_) co_return;
  load_->allowActivation = false;
  float timer = 0;
  while (!load_->isDone) {
    timer += time().deltaTime;
    // Below 0.9 the timer is reset on each frame, so it counts from 0.9 on and activation follows
    // about one second later.
    if (load_->progress >= 0.9f) {
      if (loadingBar) loadingBar->localScale = {1, 1, loadingBar->localScale.z};
      if (timer >= 1) load_->allowActivation = true;
    } else {
      if (loadingBar) loadingBar->localScale = {load_->progress, 1, loadingBar->localScale.z};
      timer = 0;
    }
    co_await NextFrame();
  }
}

void Intro::OnFixedStep() {
  if (Input::BackHeld()) StartButton(2);
}

}  // namespace ds
