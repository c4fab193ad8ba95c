/*
 * Fills the soldier's and the HUD's hook functions, so their code reaches sound, vibration, text
 * and projection without naming those systems. Hooks that need an object of the scene look it up
 * at the call instead of keeping a pointer, so a scene change leaves nothing stale. When that
 * object is absent they do nothing or fall back to a plain value.
 */
#include "content/scenes/game/PlayerWiring.h"

#include <cctype>

#include "content/sound/SoundContent.h"
#include "feedback/AudioManager.h"
#include "feedback/FeedbackSwitches.h"
#include "feedback/Vibration.h"
#include "hud/GameUI.h"
#include "hud/HudServices.h"
#include "persistence/Utility.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/device/Vibration.h"
#include "platform/input/GamepadFlag.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "player/Controls.h"
#include "player/Player.h"
#include "player/PlayerHooks.h"

namespace ds {
namespace {

Scene* ActiveScene() {
  Engine* e = Engine::Current();
  return e ? e->ActiveScene() : nullptr;
}

// "gun3_shot" / "gun3_reload": the guns' own clips by gun number.
ClipPtr GunClip(const std::string& name) {
  // The length test comes first, so that reading name[3] stays in range; the cast is needed
  // because isdigit is undefined for negative chars.
  if (name.size() < 4 || name.compare(0, 3, "gun") != 0 || !std::isdigit(static_cast<unsigned char>(name[3])))
    return nullptr;
  const int number = name[3] - '0';
  // One digit is read: "gun3_reload" gives 3 and the reload clip. A name without "reload" counts
  // as a shot, and a number outside 1 to 4 gives null.
  return name.find("reload") != std::string::npos ? sound::GunReload(number) : sound::GunShot(number);
}

}  // namespace

void WirePlayerHooks() {
  PlayerHooks::playClip = [](const std::string& clip, Vec3 at) {
    // A name that yields no gun clip plays nothing.
    if (ClipPtr c = GunClip(clip)) AudioManager::ClipAt(c, at);
  };
  PlayerHooks::playGroup = [](const std::string& group, Vec3 at) { AudioManager::SfxAt(group, at); };
  PlayerHooks::vibrate = [](int ms) {
    if (Scene* s = ActiveScene())
      if (auto* v = s->Find<Vibration>()) v->VibratorRun(ms);
  };
  PlayerHooks::shakeOn = [] { return FeedbackSwitches::shakeState; };
  PlayerHooks::decode = [](const std::string& s) { return s.empty() ? s : Utility::DecDa(s); };
  PlayerHooks::setText = [](Node& n, const std::string& text) {
    // The node's own text wins over one found among its children.
    Text* t = n.Get<Text>();
    if (!t) t = n.GetInChildren<Text>(true);
    if (t) t->text = text;
  };
  PlayerHooks::levelStopped = [] { return GameUI::playStopState; };
  PlayerHooks::worldToScreen = [](Vec3 world) { return ProjectWithMainCamera(world); };
  PlayerHooks::placeKnob = [](Node& knob, Vec2 offsetPixels) {
    auto* rt = knob.Get<RectTransform>();
    const Canvas* canvas = knob.scene().Find<Canvas>();
    // The offset arrives in pixels and is converted to canvas units; without a canvas the pixels
    // are used as they are.
    if (rt) rt->SetAnchoredPosition(canvas ? canvas->ScreenToCanvas(offsetPixels) : offsetPixels);
  };

  HudServices::setInputState = [](bool on) { InputTouch::inputState = on; };
  HudServices::playerFullHealth = [](Node& player) {
    // A node without a Player answers 0.
    const Player* p = player.Get<Player>();
    return p ? p->readDefaultHealth : 0.f;
  };

  SetRumbleFunction([](float strength, int ms) { return Rumble(strength, ms); });
  SetGamepadUseListener([](bool active) { Input::SetGamepadActive(active); });
}

}  // namespace ds
