#include "hud/GameUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "hud/HudText.h"
#include "level/LivingEntity.h"
#include "persistence/LevelHandover.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Strings.h"
#include "platform/device/Language.h"
#include "platform/input/GamepadFlag.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectLayout.h"
#include "state/HudServices.h"
#include "state/MenuState.h"

namespace ds {

using hud::SetText;
using hud::ShowNode;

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

void SetColor(const std::vector<Weak<Image>>& images, const Vec4& c) {
  for (auto& w : images)
    if (Image* i = w.Get()) i->color = c;
}
}  // namespace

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
  RegisterOp("HitDamage", [this] { HitDamage(); });
  RegisterOp("StartNewGame", [this] { StartNewGame(); });
  RegisterOp("ReturnToMainmenu", [this] { ReturnToMainmenu(); });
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
  hitSub_ = HudServices::subscribeEnemyHit([this] { HitDamage(); });

  padsHidden_ = !Input::TouchActive();
  for (auto& pad : Joystic) ShowNode(pad, !padsHidden_);
  if (Node* h = healthObj.Get()) {
    dx = h->localPosition.x;
    dy = h->localPosition.y;
  }

  playStopState = false;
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
  if (!MenuState::surivalMode) SetText(scoreUI, "Score : " + std::to_string(Score()));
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
  // An overkill leaves health below 0, a heal may carry it past full: the bar stays inside its
  // frame either way.
  h = std::clamp(h, 0.f, 1.f);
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

void GameUI::BannerAd(bool show, float after) { StartRoutine(BannerState(show, after)); }

void GameUI::StopPlayControls() {
  HudServices::setInputState(false);
  // The pad controllers put both knobs back and stop firing.
  HudServices::releasePads(node());
  padsAllowed_ = false;
  for (auto& pad : Joystic) ShowNode(pad, false);
}

void GameUI::DimForEndScreen() {
  StartRoutine(Fade({0, 0, 0, 0}, {0, 0, 0, 0.75f}, 1, "on"));
  if (Text* s = scoreUI.Get()) s->node().Hide();
  if (Node* bar = healthBar.Get())
    if (Node* parent = bar->Parent()) parent->Hide();
}

bool GameUI::LevelAlreadyEnded(const char* what) {
  // The first end decides the outcome, the reward and the key; a later one (a death after a clear,
  // a clear after a death, a quit over the end screen) must not rewrite them.
  if (!playStopState) return false;
  Log::Info("GameUI: ", what, " after the level had ended is ignored");
  return true;
}

void GameUI::Leave(const char* sceneName) {
  handover::Save(Prefs());  // what the menu will count, as it stands when the scene is left
  OnLeaving.Raise();
  hitSub_.Reset();
  engine().LoadScene(sceneName);
}

void GameUI::ReturnToMainmenu() {
  if (MenuState::selectLv == 13 && MenuState::stageClear == 1) HudServices::showInterstitial();
  Leave("Menu");
}

void GameUI::StartNewGame() { Leave("Game"); }

}  // namespace ds
