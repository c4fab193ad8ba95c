#pragma once
// Seams the in-level interface calls outside its folder: sound, the advertising controller, the
// save-value decoder, the touch sampler's switch, the pads' release, the soldier's full health,
// the zombies' hit event and the rewarded video. The program connects them (app/setup/Wiring.cpp).
#include <functional>
#include <string>

#include "platform/core/Event.h"
#include "state/Seam.h"

namespace ds {

class Node;

struct HudServices {
  // AudioManager.PlaySound2D(group, variant).
  static Seam<void(const std::string& group, const std::string& variant)> playSound2D;
  // The advertising controller: banner on and off, the interstitial.
  static Seam<void()> showBanner;
  static Seam<void()> hideBanner;
  static Seam<void()> showInterstitial;
  // The save-value decoder of encrypted stored strings.
  static Seam<std::string(const std::string&)> decode;
  // InputTouch.inputState: touch sampling allowed.
  static Seam<void(bool)> setInputState;
  // JoystickCtrl.End() and LookAtDirEnd() of the pad controllers of the HUD's scene.
  static Seam<void(Node& hud)> releasePads;
  // Player.readDefaultHealth of the soldier's node.
  static Seam<float(Node& player)> playerFullHealth;
  // Subscribes to the zombies' process-wide hit event (Enemy.OnHitDamage); the token ends it.
  static Seam<Subscription(std::function<void()>)> subscribeEnemyHit;
  // Starts the rewarded video (the item box's "another box" offer).
  static Seam<void()> startRewardAd;

  static void PlaySound(const std::string& group, const std::string& variant) { playSound2D(group, variant); }
};

}  // namespace ds
