#pragma once
// What the in-level interface calls outside its own folder, as hooks the program connects: the
// sound player, the advertising controller, the save-value decoder, the touch sampler's switch and
// the soldier's full health. An unset hook does nothing (or the plain fallback written below), so
// the interface runs alone in tests and before those parts exist.
#include <functional>
#include <string>

#include "platform/core/Event.h"

namespace ds {

class Node;

struct HudServices {
  // AudioManager.PlaySound2D(group, variant).
  static std::function<void(const std::string& group, const std::string& variant)> playSound2D;
  // The advertising controller: banner on and off, the interstitial.
  static std::function<void()> showBanner;
  static std::function<void()> hideBanner;
  static std::function<void()> showInterstitial;
  // The save-value decoder of encrypted stored strings; unset: the request record comes from the
  // level's record reader (which decodes once the program connects it).
  static std::function<std::string(const std::string&)> decode;
  // InputTouch.inputState: touch sampling allowed.
  static std::function<void(bool)> setInputState;
  // JoystickCtrl.End() and LookAtDirEnd() of the pad controller on the HUD node; unset: the
  // operations "End" and "LookAtDirEnd" are sent to that node.
  static std::function<void(Node& hud)> releasePads;
  // Player.readDefaultHealth of the soldier's node; unset: the health first seen after its start.
  static std::function<float(Node& player)> playerFullHealth;

  // Subscribes to the zombies' process-wide hit event (Enemy.OnHitDamage); the token ends it.
  static std::function<Subscription(std::function<void()>)> subscribeEnemyHit;
  // Starts the rewarded video (the item box's "another box" offer).
  static std::function<void()> startRewardAd;

  // Unset: through the level's own sound seam, which the program connects for the spawner anyway.
  static void PlaySound(const std::string& group, const std::string& variant);
  static void Clear();  // back to nothing connected (tests)
};

}  // namespace ds
