#include "hud/GameUI.h"

#include "services/GameServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "state/HudServices.h"
#include "feedback/Notice.h"
#include "hud/PauseMessageFace.h"
#include "level/LivingEntity.h"
#include "persistence/LevelHandover.h"
#include "state/MenuState.h"
#include "platform/core/Strings.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Random.h"
#include "platform/core/Saturate.h"
#include "platform/core/Scene.h"
#include "platform/device/Language.h"
#include "platform/input/GamepadFlag.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectLayout.h"

namespace ds {

bool GameUI::playStopState = false;
namespace {
const bool g_registered = ProcessState::Register([] { GameUI::playStopState = false; });

constexpr const char* kKorean[9] = {
    "일시정지",
    "        정말 그만하실 건가요?",
    "숨겨진 상자를 찾았어요.",
    "오픈할 상자를 선택하세요.",
    "다른 상자도 오픈하나요?",
    "획득 아이템 +",
    "획득 골드 +",
    "- 창고침투 -",
    "- 의뢰 : 모든 좀비를 제거해 주세요!! -",
};
constexpr const char* kEnglish[9] = {
    "Game Paused",
    "Do you really want to stop?",
    "I found a hidden box!",
    "Which box will open?",
    "Would you open another box?",
    "Get Item +",
    "Get Gold +",
    "- Warehouse -",
    "- Request : Remove all zombies -",
};

void SetText(const Weak<Text>& t, const std::string& s) {
  if (Text* p = t.Get()) p->text = s;
}
std::string GetText(const Weak<Text>& t) {
  const Text* p = t.Get();
  return p ? p->text : std::string();
}
void SetColor(const std::vector<Weak<Image>>& images, const Vec4& c) {
  for (auto& w : images)
    if (Image* i = w.Get()) i->color = c;
}
void ShowNode(const Weak<Node>& n, bool on) {
  if (Node* p = n.Get()) p->SetShown(on);
}
}  // namespace

ItemBoxRoll DecideItemBox(int a, int r, int g, int k, int d, int stageSelect) {
  ItemBoxRoll roll;
  if (a <= 59) {
    roll.kind = ItemBoxRoll::Coins;
    roll.amount = r * (stageSelect / 5 + 1) * 10;
  } else if (a == 60 || a == 90) {
    roll.kind = ItemBoxRoll::Nothing;
  } else if (a >= 91) {
    roll.kind = ItemBoxRoll::Gold;
    roll.amount = g;
  } else {
    roll.kind = k >= 8 ? ItemBoxRoll::Grenade : (k <= 2 ? ItemBoxRoll::Medical : ItemBoxRoll::Magazine);
    roll.amount = d;
  }
  return roll;
}

std::string FormatClock(float timeT) {
  // Single precision on purpose: the clock shows what these steps give.
  const float hours = timeT / 3600.f;
  const float minutes = (hours - std::floor(hours)) * 60.f;
  const float seconds = (minutes - std::floor(minutes)) * 60.f;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(hours), static_cast<int>(minutes),
                static_cast<int>(seconds));
  return buf;
}

std::string GameUI::Key(size_t index) const {
  if (index < TempText.size()) return TempText[index];
  Log::Error("GameUI: TempText has no entry ", index);
  return "";
}

void GameUI::Lang() {
  const bool kor = Language::korState();
  texts.assign(9, "");
  for (size_t i = 0; i < 9; ++i) texts[i] = kor ? kKorean[i] : kEnglish[i];
}

void GameUI::OnCreate() {
  RegisterOp("GamePause", [this](const Arg& a) {
    if (auto* m = std::get_if<int>(&a)) GamePause(*m);
  });
  RegisterOp("HitDamage", [this] { HitDamage(); });
  RegisterOp("StartNewGame", [this] { StartNewGame(); });
  RegisterOp("ReturnToMainmenu", [this] { ReturnToMainmenu(); });
  RegisterOp("ItemBox", [this](const Arg& a) {
    if (auto* m = std::get_if<int>(&a)) ItemBox(*m);
  });
  RegisterOp("ItemBoxReward", [this] { ItemBoxReward(); });
  RegisterOp("DelayStop", [this] { DelayStop(); });
  RegisterOp("EndScreenBack", [this] { EndScreenBack(); });
  RegisterOp("StartRewardAd", [] { HudServices::startRewardAd(); });
  if (texts.empty()) texts.assign(9, "");
  // Before the spawner starts: its first wave is announced during its own start-up.
  link_ = FindLevelLink(scene());
  if (link_.onNewWave) Listen(*link_.onNewWave, [this](int w) { OnNewWave(w); });
}

void GameUI::OnStart() {
  Lang();
  MenuState::nowScene = 2;
  engine().time().timeScale = 1;

  if (Node* p = scene().FindTagged("Player")) {
    playerNode_ = p;
    if (!player) player = p->Get<LivingEntity>();
  }
  if (LivingEntity* pe = player.Get()) deathSub_ = pe->OnDeath.Subscribe([this] { OnGameOver(); });
  if (link_.clearState) clearSub_ = link_.clearState->Subscribe([this](int c) { RequestClear(c); });
  if (link_.stageClear) stageSub_ = link_.stageClear->Subscribe([this](int c) { StageClear(c); });
  hitSub_ = HudServices::subscribeEnemyHit([this] { HitDamage(); });

  padsHidden_ = !Input::TouchActive();
  for (auto& pad : Joystic) ShowNode(pad, !padsHidden_);
  if (Node* h = healthObj.Get()) {
    dx = h->localPosition.x;
    dy = h->localPosition.y;
  }

  playStopState = false;
  SetText(gameGetCoins, "");
  MenuState::addzhdls = 0;
  MenuState::addrhfem = 0;

  StartRoutine(Fade({0, 0, 0, 1}, {0, 0, 0, 0}, 0.5f, "off"));
  StartRoutine(BannerState(false, 1));

  if (MenuState::surivalMode) {
    SetText(scoreUI, "");
  } else {
    SetText(survivalTimeText[1], "Survival Time  ");
    if (Text* t = survivalTimeText[1].Get()) t->node().Hide();
    Text* clock = survivalTimeText[0].Get();
    Text* slot = survivalTimeText[2].Get();
    if (clock && slot) clock->node().localPosition.x = slot->node().localPosition.x;
  }
}

void GameUI::OnFixedStep() {
  if (!MenuState::surivalMode) SetText(scoreUI, "Score : " + std::to_string(link_.score ? link_.score() : 0));
  float h = 0;
  if (playerNode_ && player) {
    LivingEntity& pe = *player;
    // The soldier's full health of this level, read every step (it may be set after the first
    // one); a figure without that record keeps the health first seen.
    const float full = HudServices::playerFullHealth(pe.node());
    if (full > 0) fullHealth_ = full;
    else if (!fullHealth_) fullHealth_ = pe.health;
    h = *fullHealth_ > 0 ? pe.health / *fullHealth_ : 0.f;
  }
  // An overkill leaves health below 0: the bar empties instead of growing the wrong way.
  h = std::max(h, 0.f);
  if (Node* bar = healthBar.Get()) bar->localScale = {h, 1, 1};
  if (!playStopState) playTime += time().fixedDeltaTime;
  SurvivalTimeUI(0, playTime);
}

void GameUI::OnFrame() {
  // The on-screen pads give way to the mouse and keyboard or a gamepad and come back with a touch;
  // once the level has ended they stay down. Only a change of device moves them, so nothing else
  // is overruled.
  const bool hidden = !Input::TouchActive();
  if (hidden == padsHidden_) return;
  padsHidden_ = hidden;
  if (padsAllowed_)
    for (auto& pad : Joystic) ShowNode(pad, !hidden);
}

void GameUI::SurvivalTimeUI(int num, float timeT) {
  if (num == 0) {
    SetText(survivalTimeText[0], FormatClock(timeT));
  } else if (num == 1) {
    if (Text* t = survivalTimeText[1].Get()) {
      t->node().Show();
      t->text += FormatClock(timeT);
    }
  }
}

void GameUI::OnNewWave(int waveNumber) {
  Lang();
  SetText(newWaveTitle, MenuState::requestMode ? texts[8] : texts[7]);
  std::optional<WaveInfo> wave = link_.wave ? link_.wave(waveNumber) : std::nullopt;
  if (wave) {
    SetText(newWaveEnemyCount,
            std::string("Zombies : ") + (wave->infinite ? "Inifinite" : FormatThousands(wave->enemyCount)));
  } else {
    Log::Warn("GameUI: no wave ", waveNumber, " to announce");
  }
  if (bannerRoutine_) StopRoutine(bannerRoutine_);
  bannerRoutine_ = StartRoutine(AnimateNewWaveBanner());
}

Routine GameUI::AnimateNewWaveBanner() {
  co_await Seconds(0.5);
  float percent = 0;
  const float speed = 2.5f;
  float dir = 1;
  const double endDelayTime = time().time + 1.0 / speed + 2.0;
  while (percent >= 0) {
    percent += time().deltaTime * speed * dir;
    if (percent >= 1) {
      percent = 1;
      if (time().time > endDelayTime) dir = -1;
    }
    if (Node* b = newWaveBanner.Get())
      if (auto* rt = b->Get<RectLayout>()) rt->SetAnchoredPosition({0, -Lerp(120, 250, percent)});
    co_await NextFrame();
  }
}

void GameUI::HitDamage() {
  if (damageState) StartRoutine(DamageAni());
}

Routine GameUI::DamageAni() {
  damageState = false;
  const float speed = 4;
  float percent = 0;
  SetColor(DamageEffects, {1, 1, 1, 1});
  while (percent < 1) {
    percent += time().deltaTime * speed;
    const float p = Clamp01(percent);
    SetColor(DamageEffects, {1, 1, 1, 1 - p});
    const float r = static_cast<float>(Random::Range(-5, 5));
    if (Node* h = healthObj.Get()) h->localPosition = {dx + r, dy + r, 0};
    co_await NextFrame();
  }
  if (Node* h = healthObj.Get()) h->localPosition = {dx, dy, 0};
  SetColor(DamageEffects, {1, 1, 1, 0});
  damageState = true;
}

Routine GameUI::Fade(Vec4 from, Vec4 to, float fadeTime, std::string type) {
  Image* plane = fadePlan.Get();
  if (!plane) co_return;
  plane->node().Show();
  float percent = 0;
  const float speed = fadeTime > 0 ? 1.f / fadeTime : 1e6f;
  for (;;) {
    percent += time().deltaTime * speed;
    const float p = Clamp01(percent);
    if (Image* img = fadePlan.Get()) img->color = from + (to - from) * p;
    co_await NextFrame();
    if (percent >= 1) break;
  }
  if (type == "off")
    if (Image* img = fadePlan.Get()) img->node().Hide();
}

Routine GameUI::BannerState(bool show, float waitTime) {
  co_await Seconds(waitTime);
  if (show) HudServices::showBanner();
  else HudServices::hideBanner();
}

void GameUI::GamePause(int mode) {
  Lang();
  switch (mode) {
    case 0:
      HudServices::PlaySound("Menu", "2");
      ShowNode(pauseUI, true);
      if (PauseMessageFace* face = pauseMessage.Get()) face->MessageInfo(40, texts[0], 30, texts[1]);
      Schedule("DelayStop", 0.6f);
      StartRoutine(BannerState(true, 0.1f));
      break;
    case 1:
      // Quitting from a pause opened over the end screen leaves the level's outcome as it ended.
      if (!MenuState::surivalMode && !LevelAlreadyEnded("a quit's forfeit")) {
        MenuState::chanceState = false;
        MenuState::tempCG = "";
      }
      ReturnToMainmenu();
      break;
    case 2:
      HudServices::PlaySound("Menu", "1");
      node().Send("playContinue");
      engine().time().timeScale = 1;  // what the touch sampler's playContinue does
      ShowNode(pauseUI, false);
      StartRoutine(BannerState(false, 0.1f));
      break;
    default:
      break;
  }
}

void GameUI::DelayStop() { engine().time().timeScale = 0; }

void GameUI::EndScreenBack() {
  // The back key after the level's end: the item box closes first, then the end screen goes to
  // the menu as its Menu button does. Before the end screen shows there is nothing to go back from.
  if (Node* box = itemBoxUI[0].Get(); box && box->IsShown()) {
    ItemBox(4);
  } else if (Node* over = gameOverUI.Get(); over && over->IsShown()) {
    HudServices::PlaySound("Menu", "1");
    ReturnToMainmenu();
  }
}

void GameUI::Unsubscribe() {
  clearSub_.Reset();
  stageSub_.Reset();
  hitSub_.Reset();
}

void GameUI::ReturnToMainmenu() {
  if (MenuState::selectLv == 13 && MenuState::stageClear == 1) HudServices::showInterstitial();
  handover::Save(Prefs());  // what the menu will count, as it stands when the scene is left
  Unsubscribe();
  engine().LoadScene("Menu");
}

void GameUI::StartNewGame() {
  handover::Save(Prefs());
  Unsubscribe();
  engine().LoadScene("Game");
}

// ---- level end ----

bool GameUI::LevelAlreadyEnded(const char* what) const {
  // The first end decides the outcome, the reward and the key; a later one (a death after a clear,
  // a clear after a death) must not rewrite them.
  if (!playStopState) return false;
  Log::Info("GameUI: ", what, " after the level had ended is ignored");
  return true;
}

void GameUI::ScoreCheck() {
  PrefStore& prefs = Prefs();
  const std::string scoreKey = Key(8), timeKey = Key(9);
  const int score = link_.score ? link_.score() : 0;
  prefs.SetInt(scoreKey, SatAdd(prefs.GetInt(scoreKey, 0), score));
  prefs.SetInt(timeKey, SatAdd(prefs.GetInt(timeKey, 0), SatInt(playTime)));
  // A cleared level reports its score, and the new total may pass a score achievement.
  GameServices::AddScore(score);
  GameServices::CheckScoreAchievements(prefs.GetInt(scoreKey, 0));
}

void GameUI::GameTitleChange(int modeNum) {
  if (Image* img = gameTitle.Get())
    if (modeNum >= 0 && modeNum < 4) img->sprite = gameTitleSprite[static_cast<size_t>(modeNum)];
}

// Each end stores its totals and the hand-over to the menu as one group: all of it or none.
void GameUI::StageClear(int) {
  if (LevelAlreadyEnded("a stage clear")) return;
  PrefGroup result;
  playStopState = true;
  MenuState::chanceState = true;
  SetText(gameOverScoreUI, GetText(scoreUI));
  ShowNode(wheelEffect, true);
  ScoreCheck();
  GameTitleChange(0);
  StartRoutine(FadeWait(1));

  const int a = Prefs().GetInt(Key(5) + std::to_string(MenuState::stageSelect), 0);
  if (MenuState::selectLv == a - 1) MenuState::stageClear = 1;
  if (MenuState::selectLv == 0 && a == 0) MenuState::stageClear = 1;

  if (MenuState::addzhdls <= 0) {
    SetText(gameGetCoins, "");
  } else {
    SetText(gameGetCoins, Key(1) + std::to_string(MenuState::addzhdls));
    MenuState::tempCG = Key(0) + "1";
  }
  if (Random::Range(0, 100) <= 24) StartRoutine(ItemBoxIE(0));
  StartRoutine(BannerState(true, 0.1f));
  handover::Save(Prefs());
}

void GameUI::RequestClear(int) {
  if (LevelAlreadyEnded("a request clear")) return;
  PrefGroup result;
  const std::string record =
      HudServices::decode(Prefs().GetString(Key(6) + std::to_string(MenuState::requestNowNumber), ""));
  const std::vector<std::string> fields = SplitFields(record, ':');
  if (fields.size() > 7) {
    MenuState::tempCG = Key(0) + fields[7];
  } else {
    // A missing or broken record has no reward to pay; the clear itself still counts.
    Log::Error("GameUI: request ", MenuState::requestNowNumber, " has no reward field; nothing is paid");
    MenuState::tempCG = "";
  }
  playStopState = true;
  MenuState::chanceState = true;
  SetText(gameOverScoreUI, GetText(scoreUI));
  ShowNode(wheelEffect, true);
  ScoreCheck();
  GameTitleChange(2);
  StartRoutine(FadeWait(1));
  SetText(gameGetCoins, MenuState::addzhdls > 0 ? Key(1) + std::to_string(MenuState::addzhdls) : "");
  const std::string countKey = Key(7);
  Prefs().SetInt(countKey, SatAdd(Prefs().GetInt(countKey, 0), 1));
  StartRoutine(BannerState(true, 0.1f));
  handover::Save(Prefs());
}

void GameUI::OnGameOver() {
  if (LevelAlreadyEnded("the soldier's death")) return;
  PrefGroup result;
  SetText(gameOverScoreUI, GetText(scoreUI));
  playStopState = true;
  StartRoutine(FadeWait(1));
  if (MenuState::surivalMode) {
    SetText(gameGetCoins, Key(1) + std::to_string(MenuState::addzhdls));
    MenuState::tempCG = Key(0) + "1";
    SurvivalTimeUI(1, playTime);
    GameServices::AddSurvivalTime(SatInt(playTime));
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

Routine GameUI::FadeWait(float waitTime) {
  HudServices::setInputState(false);
  // The pad controllers put both knobs back and stop firing.
  HudServices::releasePads(node());
  padsAllowed_ = false;
  for (auto& pad : Joystic) ShowNode(pad, false);
  co_await Seconds(waitTime);
  StartRoutine(Fade({0, 0, 0, 0}, {0, 0, 0, 0.75f}, 1, "on"));
  if (Text* s = scoreUI.Get()) s->node().Hide();
  if (Node* bar = healthBar.Get())
    if (Node* parent = bar->Parent()) parent->Hide();
  ShowNode(gameOverUI, true);
}

// ---- hidden item box ----

void GameUI::ItemBox(int mode) { StartRoutine(ItemBoxIE(mode)); }

Routine GameUI::ItemBoxIE(int mode) {
  Lang();
  auto sound = [](const char* v) { HudServices::PlaySound("Menu", v); };
  auto message = [this](const std::string& info) {
    if (PauseMessageFace* face = pauseMessage.Get()) face->MessageInfo(40, info, 30, "");
  };
  if (mode == 0) {
    co_await Seconds(0.5);
    ShowNode(itemBoxUI[3], true);
    if (Node* n = itemBoxUI[3].Get())
      if (Notice* notice = n->Get<Notice>()) notice->ShowNotice(40, texts[2], 1, 2);
    sound("2");
    co_await Seconds(2.2);
  }
  switch (mode) {
    case 0:
      ShowNode(itemBoxUI[0], true);
      message(texts[3]);
      sound("2");
      break;
    case 1:
    case 2:
      ItemBoxReward();
      StartRoutine(ItemBoxIE(3));
      ShowNode(itemBoxUI[1], false);
      sound("0");
      break;
    case 3:
      ShowNode(itemBoxUI[1], false);
      ShowNode(itemBoxUI[2], true);
      message(texts[4]);
      co_await Seconds(2.2);
      sound("2");
      break;
    case 4:
      ShowNode(itemBoxUI[0], false);
      sound("1");
      break;
    default:
      break;
  }
}

void GameUI::ItemBoxReward() {
  const int a = Random::Range(0, 100);
  Lang();
  // Draw only the numbers the outcome uses, in the order the outcome needs them.
  int r = 0, g = 0, k = 0, d = 0;
  if (a <= 59) {
    r = Random::Range(10, 21);
  } else if (a >= 91) {
    g = Random::Range(1, 5);
  } else if (a != 60 && a != 90) {
    k = Random::Range(0, 10);
    d = Random::Range(1, 3);
  }
  const ItemBoxRoll roll = DecideItemBox(a, r, g, k, d, MenuState::stageSelect);
  Notice* notice = nullptr;
  if (Node* n = itemBoxUI[3].Get()) notice = n->Get<Notice>();
  auto show = [&](const std::string& line) {
    ShowNode(itemBoxUI[3], true);
    if (notice) notice->ShowNotice(40, line, 2, 2);
  };
  PrefGroup reward;  // the new reward code or stock, with the hand-over
  switch (roll.kind) {
    case ItemBoxRoll::Coins:
      show("Coin  +" + std::to_string(roll.amount));
      MenuState::tempCG = Key(0) + std::to_string(roll.amount);
      break;
    case ItemBoxRoll::Nothing:
      break;
    case ItemBoxRoll::Gold:
      MenuState::addrhfem = roll.amount;
      show(texts[6] + std::to_string(roll.amount));
      MenuState::tempCG = Key(2) + std::to_string(roll.amount);
      break;
    case ItemBoxRoll::Grenade:
    case ItemBoxRoll::Medical:
    case ItemBoxRoll::Magazine: {
      const char* name = roll.kind == ItemBoxRoll::Grenade ? "Grenade"
                         : roll.kind == ItemBoxRoll::Medical ? "Medical Box" : "Magazine";
      const std::string key = Key(roll.kind == ItemBoxRoll::Grenade ? 10 : roll.kind == ItemBoxRoll::Medical ? 11 : 12);
      Prefs().SetInt(key, SatAdd(Prefs().GetInt(key, 0), roll.amount));
      show(texts[5] + std::to_string(roll.amount) + "  " + name);
      break;
    }
  }
  if (Node* n = itemBoxUI[3].Get())
    if (Node* pic = n->Find("Image/Image_ItemGet"))
      if (Image* img = pic->Get<Image>()) img->sprite = itemBoxGetItem[static_cast<size_t>(roll.kind)];
  handover::Save(Prefs());
  HudServices::PlaySound("Menu", "4");
}

}  // namespace ds
