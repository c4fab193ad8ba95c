/*
 * A level ends through one of three handlers: StageClear and RequestClear run from the spawner's
 * events, reached through GameUI's link, and OnGameOver runs from the player's OnDeath. Each one
 * first asks LevelAlreadyEnded, then opens a PrefGroup, raises the stop flag, fills the result
 * texts and MenuState, starts FadeWait and finishes with handover::Save. MenuState has to be
 * complete by that last call, because it is what the menu is handed. FadeWait brings up the end
 * screen a second later, and EndScreenBack then leads from it to the menu.
 */
#include "hud/LevelEnd.h"

#include <vector>

#include "hud/GameUI.h"
#include "hud/HudText.h"
#include "hud/ItemBoxPanel.h"
#include "level/LivingEntity.h"
#include "persistence/LevelHandover.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Saturate.h"
#include "platform/core/Scene.h"
#include "platform/core/Strings.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Graphic.h"
#include "services/GameServices.h"
#include "state/HudServices.h"
#include "state/Lookup.h"
#include "state/MenuState.h"

namespace ds {

using hud::GetText;
using hud::SetText;
using hud::ShowNode;

void LevelEnd::OnCreate() {
  RegisterOp("EndScreenBack", [this] { EndScreenBack(); });
}

// Without a GameUI nothing is subscribed, so no ending is heard at all.
void LevelEnd::OnStart() {
  SetText(gameGetCoins, "");
  GameUI* ui = Hud();
  if (!ui) return;
  if (Node* p = scene().FindTagged("Player"))
    if (LivingEntity* pe = p->Get<LivingEntity>()) deathSub_ = pe->OnDeath.Subscribe([this] { OnGameOver(); });
  const LevelLink& link = ui->link();
  // The link's event pointers are null in a scene without a spawner; the player's death is then
  // the one ending that can arrive.
  if (link.clearState) clearSub_ = link.clearState->Subscribe([this](int c) { RequestClear(c); });
  if (link.stageClear) stageSub_ = link.stageClear->Subscribe([this](int c) { StageClear(c); });
  // Leaving the scene lets go of the spawner's events.
  leaveSub_ = ui->OnLeaving.Subscribe([this] {
    clearSub_.Reset();
    stageSub_.Reset();
  });
}

GameUI* LevelEnd::Hud() const { return RequireRef(hud, "LevelEnd", "GameUI"); }

void LevelEnd::EndScreenBack() {
  // The back key after the level's end: the item box closes first, then the end screen goes to
  // the menu as its Menu button does. Before the end screen shows there is nothing to go back from.
  ItemBoxPanel* box = RequireRef(itemBox, "LevelEnd", "item box");
  if (box && box->IsOpen()) {
    box->ItemBox(4);
  } else if (Node* over = gameOverUI.Get(); over && over->IsShown()) {
    HudServices::PlaySound("Menu", "1");
    if (GameUI* ui = Hud()) ui->ReturnToMainmenu();
  }
}

// Adds this level's score and play time to the stored totals, so 1200 stored and 300 scored gives
// 1500. SatAdd holds a total at the int limit instead of letting it wrap negative. The achievement
// check reads the total after the write so that this level's points count. OnGameOver does not
// call this, so a death leaves both totals alone.
void LevelEnd::ScoreCheck(GameUI& ui) {
  PrefStore& prefs = Prefs();
  const std::string scoreKey = ui.Key(8), timeKey = ui.Key(9);
  const int score = ui.Score();
  prefs.SetInt(scoreKey, SatAdd(prefs.GetInt(scoreKey, 0), score));
  prefs.SetInt(timeKey, SatAdd(prefs.GetInt(timeKey, 0), SatInt(ui.playTime)));
  // A cleared level reports its score, and the new total may pass a score achievement.
  GameServices::AddScore(score);
  GameServices::CheckScoreAchievements(prefs.GetInt(scoreKey, 0));
}

void LevelEnd::GameTitleChange(int modeNum) {
  // A number outside 0 to 3 leaves the current picture in place rather than reading past the
  // array.
  if (Image* img = gameTitle.Get())
    if (modeNum >= 0 && modeNum < 4) img->sprite = gameTitleSprite[static_cast<size_t>(modeNum)];
}

// Each end stores its totals and the hand-over to the menu as one group: all of it or none.
void LevelEnd::StageClear(int) {
  // Asked before anything is written, so that a second ending, such as a death just after the
  // clear, cannot add to the totals or replace the reward.
  if (GameUI::LevelAlreadyEnded("a stage clear")) return;
  GameUI* ui = Hud();
  if (!ui) return;
  // Lives to the end of the function, so the totals from ScoreCheck and the hand-over saved on the
  // last line fall into the same group.
  PrefGroup result;
  GameUI::playStopState = true;
  MenuState::chanceState = true;
  SetText(gameOverScoreUI, GetText(ui->scoreUI));
  ShowNode(wheelEffect, true);
  ScoreCheck(*ui);
  GameTitleChange(0);
  StartRoutine(FadeWait(1));

  const int a = Prefs().GetInt(ui->Key(5) + std::to_string(MenuState::stageSelect), 0);
  // Sets the flag only for the newest level of the stage: with 3 stored, selectLv 2 sets it, while
  // a replay of 1 leaves it as it was. With nothing stored a - 1 is -1, which no level matches, so
  // the next line lets level 0 count.
  if (MenuState::selectLv == a - 1) MenuState::stageClear = 1;
  if (MenuState::selectLv == 0 && a == 0) MenuState::stageClear = 1;

  // With no coins earned the line stays blank and tempCG keeps its earlier value; otherwise the
  // coin line is filled and tempCG set.
  if (MenuState::addzhdls <= 0) {
    SetText(gameGetCoins, "");
  } else {
    SetText(gameGetCoins, ui->Key(1) + std::to_string(MenuState::addzhdls));
    MenuState::tempCG = ui->Key(0) + "1";
  }
  // A draw of 0 to 24 opens the item box, about one stage clear in four.
  if (Random::Range(0, 100) <= 24)
    if (ItemBoxPanel* box = RequireRef(itemBox, "LevelEnd", "item box")) box->ItemBox(0);
  ui->BannerAd(true, 0.1f);
  handover::Save(Prefs());
}

void LevelEnd::RequestClear(int) {
  if (GameUI::LevelAlreadyEnded("a request clear")) return;
  GameUI* ui = Hud();
  if (!ui) return;
  PrefGroup result;
  const std::string record =
      HudServices::decode(Prefs().GetString(ui->Key(6) + std::to_string(MenuState::requestNowNumber), ""));
  const std::vector<std::string> fields = SplitFields(record, ':');
  // The reward is the eighth field, index 7, so at least eight are needed. A record whose last two
  // fields are 20 and 500 puts 500 after the Key(0) prefix.
  if (fields.size() > 7) {
    MenuState::tempCG = ui->Key(0) + fields[7];
  } else {
    // A missing or broken record has no reward to pay; the clear itself still counts.
    Log::Error("LevelEnd: request ", MenuState::requestNowNumber, " has no reward field; nothing is paid");
    MenuState::tempCG = "";
  }
  GameUI::playStopState = true;
  MenuState::chanceState = true;
  SetText(gameOverScoreUI, GetText(ui->scoreUI));
  ShowNode(wheelEffect, true);
  ScoreCheck(*ui);
  GameTitleChange(2);
  StartRoutine(FadeWait(1));
  SetText(gameGetCoins, MenuState::addzhdls > 0 ? ui->Key(1) + std::to_string(MenuState::addzhdls) : "");
  // Counts cleared requests, one more per clear, held at the int limit.
  const std::string countKey = ui->Key(7);
  Prefs().SetInt(countKey, SatAdd(Prefs().GetInt(countKey, 0), 1));
  ui->BannerAd(true, 0.1f);
  handover::Save(Prefs());
}

void LevelEnd::OnGameOver() {
  if (GameUI::LevelAlreadyEnded("the soldier's death")) return;
  GameUI* ui = Hud();
  if (!ui) return;
  PrefGroup result;
  SetText(gameOverScoreUI, GetText(ui->scoreUI));
  GameUI::playStopState = true;
  StartRoutine(FadeWait(1));
  // Survival can only end in death here, so it keeps its coins, sets tempCG and reports the time
  // lasted. In the other modes death forfeits everything: coins, tempCG, chanceState and
  // stageClear are all cleared before handover::Save stores them.
  if (MenuState::surivalMode) {
    SetText(gameGetCoins, ui->Key(1) + std::to_string(MenuState::addzhdls));
    MenuState::tempCG = ui->Key(0) + "1";
    ui->SurvivalTimeUI(1, ui->playTime);
    GameServices::AddSurvivalTime(SatInt(ui->playTime));
  } else {
    MenuState::tempCG = "";
    MenuState::addzhdls = 0;
    SetText(gameGetCoins, "");
    MenuState::chanceState = false;
    MenuState::stageClear = 0;
  }
  GameTitleChange(MenuState::requestMode ? 3 : 1);
  handover::Save(Prefs());
}

// Play controls stop before the wait, so the soldier can't be steered while the end screen is
// pending. GameUI is looked up again afterwards because the weak reference may have emptied during
// the wait. Showing gameOverUI comes last and is what lets the back key leave for the menu.
Routine LevelEnd::FadeWait(float waitTime) {
  if (GameUI* ui = Hud()) ui->StopPlayControls();
  co_await Seconds(waitTime);
  if (GameUI* ui = Hud()) ui->DimForEndScreen();
  ShowNode(gameOverUI, true);
}

}  // namespace ds
