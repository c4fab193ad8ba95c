#pragma once
// Where the soldier's code meets services other folders provide (sound, vibration, the options,
// the save-value codec, the HUD's texts and its level state). The program connects them at
// start-up; unset, each one does nothing or answers with the default named beside it, so the
// player runs in tests and before those services exist.
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Math.h"

namespace ds {

class Node;

struct PlayerHooks {
  // AudioManager.PlaySoundC(clip, position): a gun's own clip.
  static std::function<void(const std::string& clip, Vec3 position)> playClip;
  // AudioManager.PlaySoundN(group, position): a sound of a named group ("Player Death").
  static std::function<void(const std::string& group, Vec3 position)> playGroup;
  // Vibration.VibratorRun(ms).
  static std::function<void(int ms)> vibrate;
  // Option.shakeState; unset: true.
  static std::function<bool()> shakeOn;
  // Utility.DecDa; unset: the stored text is taken as it is.
  static std::function<std::string(const std::string&)> decode;
  // Writes a text into the text element on `node` (SetText below finds that node).
  static std::function<void(Node& node, const std::string& text)> setText;
  // GameUI.playStopState: the level has ended; unset: false.
  static std::function<bool()> levelStopped;
  // The clip player of a figure: play `clip` at `speed` (speed is kept per clip).
  static std::function<void(Node& figure, const std::string& clip, float speed)> playAnim;

  // Moves a pad's knob image to `offset` pixels from its rest place (the interface's layout).
  static std::function<void(Node& knob, Vec2 offset)> placeKnob;
  // The view camera's projection of a world point to screen pixels (origin bottom-left); unset,
  // the mouse aims from the screen's centre.
  static std::function<std::optional<Vec2>(Vec3 world)> worldToScreen;

  // Calls that tolerate an unset hook.
  static void PlayClip(const std::string& clip, Vec3 p) { if (playClip) playClip(clip, p); }
  static void PlayGroup(const std::string& group, Vec3 p) { if (playGroup) playGroup(group, p); }
  static void Vibrate(int ms) { if (vibrate) vibrate(ms); }
  static bool ShakeOn() { return shakeOn ? shakeOn() : true; }
  static std::string Decode(const std::string& s) { return decode ? decode(s) : s; }
  // The text element on `node` or the first one below it (a button's count, the ammo line).
  static void SetText(Node* node, const std::string& text);
  static bool LevelStopped() { return levelStopped ? levelStopped() : false; }
  static void PlayAnim(Node* figure, const std::string& clip, float speed) {
    if (figure && playAnim) playAnim(*figure, clip, speed);
  }
};

}  // namespace ds
