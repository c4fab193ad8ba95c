#pragma once
// Seams the soldier's code calls in parts above it (sound, vibration, the options' shake switch,
// the save-value codec, the HUD's texts and level state, the figure's clips, the pads' knobs, the
// view camera's projection). The program connects them (app/setup/Wiring.cpp).
#include <optional>
#include <string>

#include "platform/core/Math.h"
#include "state/Seam.h"

namespace ds {

class Node;

struct PlayerHooks {
  // AudioManager.PlaySoundC(clip, position): a gun's own clip.
  static Seam<void(const std::string& clip, Vec3 position)> playClip;
  // AudioManager.PlaySoundN(group, position): a sound of a named group ("Player Death").
  static Seam<void(const std::string& group, Vec3 position)> playGroup;
  // Vibration.VibratorRun(ms).
  static Seam<void(int ms)> vibrate;
  // Option.shakeState.
  static Seam<bool()> shakeOn;
  // Utility.DecDa.
  static Seam<std::string(const std::string&)> decode;
  // Writes a text into the text element on `node` (SetText below finds that node).
  static Seam<void(Node& node, const std::string& text)> setText;
  // GameUI.playStopState: the level has ended.
  static Seam<bool()> levelStopped;
  // The clip player of a figure: play `clip` at `speed` (speed is kept per clip).
  static Seam<void(Node& figure, const std::string& clip, float speed)> playAnim;
  // Moves a pad's knob image to `offset` pixels from its rest place (the interface's layout).
  static Seam<void(Node& knob, Vec2 offset)> placeKnob;
  // The view camera's projection of a world point to screen pixels (origin bottom-left).
  static Seam<std::optional<Vec2>(Vec3 world)> worldToScreen;

  static void PlayClip(const std::string& clip, Vec3 p) { playClip(clip, p); }
  static void PlayGroup(const std::string& group, Vec3 p) { playGroup(group, p); }
  static void Vibrate(int ms) { vibrate(ms); }
  static bool ShakeOn() { return shakeOn(); }
  static std::string Decode(const std::string& s) { return decode(s); }
  // The text element on `node` or the first one below it (a button's count, the ammo line).
  static void SetText(Node* node, const std::string& text);
  static bool LevelStopped() { return levelStopped(); }
  static void PlayAnim(Node* figure, const std::string& clip, float speed) {
    if (figure) playAnim(*figure, clip, speed);
  }
};

}  // namespace ds
