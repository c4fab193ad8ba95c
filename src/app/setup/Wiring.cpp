#include "app/setup/Wiring.h"

#include <cstdio>

#include "content/scenes/game/GameLook.h"
#include "content/scenes/game/LevelWiring.h"
#include "content/sound/SoundContent.h"
#include "enemies/Enemy.h"
#include "feedback/AudioManager.h"
#include "feedback/Notice.h"
#include "feedback/Vibration.h"
#include "hud/GameUI.h"
#include "level/Spawnable.h"
#include "level/Spawner.h"
#include "menu/CountChance.h"
#include "menu/MenuManager.h"
#include "menu/MessageWin.h"
#include "menu/ProgressionLinks.h"
#include "menu/Request.h"
#include "persistence/Utility.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/device/Language.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/WorldFollower.h"
#include "player/Controls.h"
#include "player/Player.h"
#include "services/AdsController.h"
#include "state/EnemyHooks.h"
#include "state/FeedbackSwitches.h"
#include "state/HudServices.h"
#include "state/LevelHooks.h"
#include "state/MenuHooks.h"
#include "state/MenuState.h"
#include "state/PlayerHooks.h"
#include "state/ServiceHooks.h"

namespace ds {
namespace {

// A gun's clip names are "gun<N>_shot" and "gun<N>_reload".
ClipPtr GunClip(const std::string& name) {
  int number = 0;
  char kind[16] = {};
  if (std::sscanf(name.c_str(), "gun%d_%15s", &number, kind) != 2) return nullptr;
  const std::string k = kind;
  if (k == "shot") return sound::GunShot(number);
  if (k == "reload") return sound::GunReload(number);
  return nullptr;
}

// Vibration::Run checks both switches itself: the shake and the rumble are separate choices.
void Vibrate(int ms) { Vibration::Run(ms); }

Scene* ActiveScene() {
  Engine* e = Engine::Current();
  return e ? e->ActiveScene() : nullptr;
}

// The component of type T in the active scene; a missing one is logged, the call does nothing.
template <class T>
T* InActiveScene(const char* what) {
  Scene* s = ActiveScene();
  T* t = s ? s->Find<T>() : nullptr;
  if (!t) Log::Warn(what, ": not in this scene");
  return t;
}

// Every scene the program builds with a video button carries the controller: one missing is a
// wiring fault, counted like an unconnected seam.
void StartRewardedVideo() {
  if (!AdsController::StartRewardAd()) seams::ReportError("rewarded video: no advertising controller in this scene");
}

}  // namespace

void ConnectGameParts(const Options& options) {
  if (!options.lang.empty()) Language::SetOverride(options.lang);

  // Cameras and screen positions.
  ui::SetWorldToScreen(ProjectWithMainCamera);
  SetViewModeSource([] { return MenuState::viewMode; });
  Vibration::viewModeSource = [] { return MenuState::viewMode; };
  LevelHooks::darkLighting = [](Scene& scene, float ambient, float reflection) {
    SetDarkLighting(scene, ambient, reflection);
  };

  // Sound.
  LevelHooks::playSound2D = AudioManager::Sfx2D;
  HudServices::playSound2D = AudioManager::Sfx2D;
  EnemyHooks::playSound2D = AudioManager::Sfx2D;
  EnemyHooks::playSoundAt = AudioManager::SfxAt;
  PlayerHooks::playGroup = [](const std::string& group, Vec3 p) { AudioManager::SfxAt(group, p); };
  PlayerHooks::playClip = [](const std::string& clip, Vec3 p) {
    if (ClipPtr c = GunClip(clip)) AudioManager::ClipAt(c, p);
  };

  // Vibration and shake.
  EnemyHooks::vibrate = Vibrate;
  PlayerHooks::vibrate = Vibrate;
  PlayerHooks::shakeOn = [] { return FeedbackSwitches::shakeState; };

  // Stored encrypted strings.
  PlayerHooks::decode = [](const std::string& s) { return Utility::DecDa(s); };
  HudServices::decode = [](const std::string& s) { return Utility::DecDa(s); };

  // The level's state as the HUD keeps it.
  PlayerHooks::levelStopped = [] { return GameUI::playStopState; };
  HudServices::setInputState = [](bool on) { InputTouch::inputState = on; };
  HudServices::releasePads = [](Node& hud) {
    for (JoystickCtrl* pad : hud.scene().FindAll<JoystickCtrl>()) {
      pad->End();
      pad->LookAtDirEnd();
    }
  };
  HudServices::playerFullHealth = [](Node& player) {
    const Player* p = player.Get<Player>();
    return p ? p->readDefaultHealth : 0.f;
  };
  HudServices::subscribeEnemyHit = [](std::function<void()> fn) { return Enemy::OnHitDamage.Subscribe(std::move(fn)); };

  // The soldier's look and the pads' knobs.
  PlayerHooks::setText = [](Node& node, const std::string& text) {
    if (auto* t = node.Get<Text>()) t->text = text;
  };
  PlayerHooks::playAnim = [](Node& figure, const std::string& clip, float speed) {
    if (auto* player = figure.GetInChildren<ClipPlayer>(true)) {
      (void)speed;
      if (player->HasClip(clip)) player->CrossFade(clip);
    }
  };
  PlayerHooks::worldToScreen = [](Vec3 world) { return ProjectWithMainCamera(world); };
  // The knob rests at its pad's centre; the offset is in pixels, its place in canvas units.
  PlayerHooks::placeKnob = [](Node& knob, Vec2 offsetPx) {
    const Canvas* canvas = knob.GetInParent<Canvas>();
    const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.f;
    if (auto* rect = knob.Get<RectLayout>()) rect->SetAnchoredPosition(offsetPx / scale);
  };

  // What zombies read of the spawner and the menu, and do to the soldier.
  EnemyHooks::riseState = [] { return Spawner::riseState; };
  EnemyHooks::hardStateNum = [] { return Spawner::hardStateNum; };
  EnemyHooks::hardModWalkSpeedState = [] { return Spawner::hardModWalkSpeedState; };
  EnemyHooks::requestMode = [] { return MenuState::requestMode; };
  EnemyHooks::viewMode = [] { return MenuState::viewMode; };
  EnemyHooks::reportEnemyDeath = [](Scene& scene) {
    if (Spawner* s = scene.Find<Spawner>()) s->OnEnemyDeath();
    else Log::Warn("a boss died in a scene without a spawner");
  };
  EnemyHooks::playerSetPosition = [](Node& player) {
    if (const Player* p = player.Get<Player>()) return p->setPosition;
    return player.Position();
  };
  EnemyHooks::hitDamageEff = [](Node& player, const Vec3& point) {
    if (Player* p = player.Get<Player>()) p->HitDamageEff(point - player.Position());
  };
  EnemyHooks::getItem = [](Node& player, int item) {
    if (Player* p = player.Get<Player>()) p->GetItem(item);
  };
  EnemyHooks::worldToScreen = [](Camera& camera, const Vec3& world) -> std::optional<Vec2> {
    const Vec3 s = camera.WorldToScreen(world);
    if (s.z <= 0) return std::nullopt;
    return Vec2(s.x, s.y);
  };

  // The level's kill event and stop flag.
  LevelHooks::zombieKillEvent = []() -> Event<>& { return EnemyEvents::OnDeathStatic; };
  LevelHooks::levelStopped = [] { return GameUI::playStopState; };

  // Advertising, from the HUD and the menu's message window.
  HudServices::showBanner = [] {
    if (AdsController* a = AdsController::Instance.Get()) a->ShowBanner();
  };
  HudServices::hideBanner = [] {
    if (AdsController* a = AdsController::Instance.Get()) a->HideBanner();
  };
  HudServices::showInterstitial = [] {
    if (AdsController* a = AdsController::Instance.Get()) a->ShowInterstitialAds();
  };
  HudServices::startRewardAd = StartRewardedVideo;
  MenuHooks::startRewardAd = [](Scene&) { StartRewardedVideo(); };

  // What the service components pay into and show.
  ServiceHooks& services = Hooks();
  services.nowScene = [] { return MenuState::nowScene; };
  services.messageFrom = [] { return MessageWin::messageFrom; };
  services.korean = [] { return Language::korState(); };
  services.localTime = [] { return progression::LocalTime(); };
  services.gainGold = [](int gold) {
    MenuManager* m = InActiveScene<MenuManager>("gold from a service");
    if (!m) return false;
    m->GUseOutside(gold);
    return m->buyState;  // false when the wallet refused the sum
  };
  services.fullCharge = [] {
    if (CountChance* c = InActiveScene<CountChance>("a key refill")) c->FullCharge();
  };
  services.regenerateRequests = [] {
    if (Request* r = InActiveScene<Request>("new requests")) r->RequestGenerate();
  };
  services.itemBoxReward = [] {
    if (GameUI* g = InActiveScene<GameUI>("the item box's reward")) g->ItemBoxReward();
  };
  services.showNotice = [](Node& notice, int fontSize, const std::string& text, int image, float seconds) {
    if (Notice* n = notice.Get<Notice>()) n->ShowNotice(fontSize, text, image, seconds);
  };

  // The level's own seams: the request records' codec, sound, dark lighting, the area light.
  WireLevelHooks();
}

}  // namespace ds
