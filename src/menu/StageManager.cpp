/*
 * Turns each stage's stored progress into open and locked level buttons and passes the player's
 * pick on through MenuState. When the panel shows, a clear reported in MenuState is booked first,
 * then a stage is chosen from the updated progress and selected. Picking a level reads its file,
 * and a failed read switches the play button off again. Progress n means the first n levels are
 * open, and 15 means the stage is finished. The fixed step eases two markers towards the selected
 * buttons.
 */
#include "menu/StageManager.h"

#include <algorithm>

#include "feedback/AudioManager.h"
#include "persistence/LevelFiles.h"
#include "state/MenuState.h"
#include "persistence/LevelHandover.h"
#include "persistence/StoredKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"

namespace ds {
namespace {
Text* FirstChildText(Node& n) {
  Node* c = n.Child(0);
  return c ? c->Get<Text>() : nullptr;
}
}  // namespace

void StageManager::OnCreate() {
  for (int i = 0; i < 14; ++i) lvbtn[i] = scene().FindByPath("Canvas/3_Main_Play/Levels/Button Lv" + std::to_string(i));
  for (int i = 1; i <= 4; ++i) stageBtn[i] = scene().FindByPath("Canvas/3_Main_Play/Button Stage" + std::to_string(i));
  RegisterOp("SelectStage", [this](const Arg& a) {
    if (const int* m = std::get_if<int>(&a)) SelectStage(*m);
  });
  RegisterOp("SelectStageLevel", [this](const Arg& a) {
    if (const int* m = std::get_if<int>(&a)) SelectStageLevel(*m);
  });
}

int StageManager::Progress(int stage) const {
  const std::string prefix = tempText.empty() ? keys::kStageProgressPrefix : tempText[0];
  return Prefs().GetInt(prefix + std::to_string(stage));
}

void StageManager::SetProgress(int stage, int value) {
  const std::string prefix = tempText.empty() ? keys::kStageProgressPrefix : tempText[0];
  Prefs().SetInt(prefix + std::to_string(stage), value);
}

void StageManager::OnShow() {
  MenuState::stageData = "";
  // Must run before the search below, or a level just cleared would not count when the stage is
  // chosen.
  CheckStage();
  PlayButtonActive(false);
  int s = 5;
  for (int i = 1; i <= 4; ++i)
    if (Progress(i) <= 14) {
      s = i;
      break;
    }
  // With all four stages finished the loop finds nothing and s is still 5; this brings it back to
  // 4, the last stage.
  if (Progress(4) > 14) s -= 1;
  LoadStage(s);
  SelectStage(s);
}

void StageManager::CheckStage() {
  if (MenuState::stageClear != 1) return;
  PrefGroup opened;  // the opened level and the hand-over's cleared flag, together
  // Reset before anything else, so showing the panel again does not book the same clear twice.
  MenuState::stageClear = 0;
  const int stage = MenuState::stageSelect;
  if (stage >= 1 && stage <= 4) {
    // The cap of 15 is one more than the number of levels. Clearing with stage 2 at 14 stores 15
    // and lifts stage 3 from 0 to 1, which opens its first level; a stage 3 already above 0 keeps
    // its progress.
    const int p = std::min(Progress(stage) + 1, 15);
    SetProgress(stage, p);
    if (p >= 15 && stage < 4 && Progress(stage + 1) == 0) SetProgress(stage + 1, 1);
  }
  handover::Save(Prefs());
}

void StageManager::LoadStage(int stage) {
  // From here stageNum holds the stage's progress, not its number.
  stageNum = Progress(stage);
  for (int i = 0; i < 14; ++i) {
    if (!lvbtn[i]) continue;
    Node& b = *lvbtn[i];
    // With progress 3, buttons 0, 1 and 2 are open. The first level of stage 1 is open even at
    // progress 0, so a new player has somewhere to start.
    const bool open = i < stageNum || (stage == 1 && i == 0);
    if (Button* btn = b.Get<Button>()) btn->interactable = open;
    if (Image* img = b.Get<Image>()) img->sprite = levelButtonSprites[open ? 0 : 1];
    // A locked level still shows its number, dimmed, beside a lock.
    if (Text* t = FirstChildText(b)) {
      t->text = std::to_string(i + 1);
      t->color = levelTextColors[open ? 0 : 1];
    }
    if (Node* lock = b.FindChild("Lock")) lock->SetShown(!open);
  }
}

void StageManager::SelectStage(int stage) {
  if (stage < 1 || stage > 4) return;
  AudioManager::Sfx2D("Menu", "0");
  stageNum = stage;
  // The choice of a level belongs to the stage before, so play stays off until a level of this
  // stage is picked.
  PlayButtonActive(false);
  if (guidText) guidText->Show();
  clickEventObj = stageBtn[stage];
  LoadStage(stage);
  MenuState::stageSelect = stage;
  const int a = Progress(stage);
  if (stage == 1 && a == 0) {
    if (levelGuidLine) levelGuidLine->Show();
    clickEventObj2 = lvbtn[0];
    return;
  }
  // Progress 0 on stages 2 to 4 means no level is open, so the level marker has nothing to point
  // at and is hidden.
  if (a <= 0) {
    if (levelGuidLine) levelGuidLine->Hide();
  } else {
    if (levelGuidLine) levelGuidLine->Show();
    // Points the marker at the newest open level: progress 3 gives button 2. A finished stage has
    // 15, and 15 - 1 is past the last button, hence the limit of 13.
    clickEventObj2 = lvbtn[std::min(a - 1, 13)];
  }
}

void StageManager::SelectStageLevel(int level) {
  if (level < 1 || level > 14) return;
  AudioManager::Sfx2D("Menu", "0");
  // Comes before the read, because ReadLevelData switches the button off when the file cannot be
  // used; the other order would undo that.
  PlayButtonActive(true);
  if (guidText) guidText->Hide();
  clickEventObj2 = lvbtn[level - 1];
  ReadLevelData("Stage" + std::to_string(MenuState::stageSelect), level);
}

void StageManager::ReadLevelData(const std::string& stage, int level) {
  // Takes the stage number from the sixth character, so "Stage3" gives 3; a shorter name gives 0.
  const int s = stage.size() > 5 ? stage[5] - '0' : 0;
  LevelFileResult r = ReadLevelFile(s, level);
  if (!r.file) {
    // A missing or broken file starts nothing: a play without its record would build no level.
    Log::Error(r.error);
    MenuState::stageData = "";
    PlayButtonActive(false);
    return;
  }
  infoStage = r.file->fields;
  // Pads to at least six fields, so indexes 0 to 5 exist even for a record with fewer; extra
  // fields are kept.
  infoStage.resize(std::max<size_t>(infoStage.size(), 6));
  MenuState::selectLv = level - 1;
  MenuState::stageData = StageDataFor(MenuState::stageSelect, *r.file);
}

void StageManager::PlayButtonActive(bool state) {
  if (!playButton) return;
  if (Button* b = playButton->Get<Button>()) b->interactable = state;
  if (Image* img = playButton->Get<Image>()) img->sprite = playButtonSprites[state ? 0 : 1];
}

void StageManager::OnFixedStep() {
  // The share of the remaining distance covered per step: a step of 0.02 s gives 0.2, so a marker
  // 100 pixels away moves 20, then 16, slowing as it arrives.
  const float k = time().fixedDeltaTime * 10;
  // In screen pixels: the markers and the buttons sit under different parents.
  auto glide = [k](Weak<Node>& marker, Weak<Node>& target) {
    if (!marker || !target) return;
    const Vec2 p = ui::ScreenPosition(*marker), t = ui::ScreenPosition(*target);
    if (ui::ScreenSize(*marker).x <= 0 || ui::ScreenSize(*target).x <= 0) return;  // not laid out yet
    ui::PlaceAtScreen(*marker, p + (t - p) * k);
  };
  glide(stageGuidLine, clickEventObj);
  glide(levelGuidLine, clickEventObj2);
}

}  // namespace ds
