#include "app/setup/Wiring.h"

#include <cstdio>

#include "content/scenes/game/GameLook.h"
#include "content/sound/SoundContent.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyHooks.h"
#include "feedback/AudioManager.h"
#include "feedback/FeedbackSwitches.h"
#include "feedback/Vibration.h"
#include "hud/GameUI.h"
#include "hud/HudServices.h"
#include "level/LevelHooks.h"
#include "menu/MenuState.h"
#include "persistence/Utility.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/device/Language.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/WorldFollower.h"
#include "player/Controls.h"
#include "player/Player.h"
#include "player/PlayerHooks.h"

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

void Vibrate(int ms) {
  if (FeedbackSwitches::vibrationState) Vibration::Run(ms);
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
  PlayerHooks::placeKnob = [](Node& knob, Vec2 px) { ui::PlaceAtScreen(knob, px); };

  // What zombies do to the soldier.
  EnemyHooks::playerSetPosition = [](Node& player) -> std::optional<Vec3> {
    if (const Player* p = player.Get<Player>()) return p->setPosition;
    return std::nullopt;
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
}

}  // namespace ds
