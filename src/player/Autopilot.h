#pragma once
// A bot that plays through the same pads a player touches: each frame it turns what it sees into
// the desktop devices' stick positions (DesktopInput.h), so the pads' own logic moves, turns and
// fires the soldier. It keeps away from zombies in sight, walls and live grenades, goes looking
// for zombies when none is in sight, walks to drop items when it is safe, aims at the nearest
// zombie in sight and holds the trigger (tapping it for single-shot and burst guns), throws a
// grenade into a crowd and uses a kit when hurt.
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace ds {

struct AutopilotSettings {
  float dangerRadius = 7;     // zombies nearer than this push the bot away
  float pickupRadius = 12;    // drop items nearer than this pull it when safe
  float aimRange = 30;
  float kitBelow = 0.45f;     // of full health
  int grenadeCrowd = 3;       // zombies within grenadeRadius
  float grenadeRadius = 6;
  float closeRadius = 2.5f;   // hidden zombies nearer than this still push the bot away
  float hiddenPatience = 3;   // seconds with nobody in sight after which they no longer do
  float huntPull = 0.8f;      // how hard it looks for zombies when none is in sight
};

class Autopilot : public EngineSystem {
 public:
  AutopilotSettings settings;
  void FrameStart(Scene& scene, Time& time) override;

  // What it did last frame (tests and the demo's log).
  Vec2 lastMove{0};
  Vec2 lastAim{0};
  int grenadesThrown = 0;
  int kitsUsed = 0;

 private:
  bool driving_ = false;  // it set the sticks last frame
  double nextTap_ = 0;
  double lastSeen_ = 0;  // when a zombie was last in sight
  double nextGrenade_ = 0;
  bool tapReleased_ = false;
  int heading_ = -1;  // one of sixteen
  double headingUntil_ = 0;
  double campCheckAt_ = 0;
  Vec2 campFrom_{0};
  Vec2 explore_{0};
  double badUntil_[16] = {};  // per heading: it got the soldier nowhere lately
  double stuckCheckAt_ = 0;
  Vec2 stuckFrom_{0};
};

// Adds the bot to the engine (it lives as long as the engine); returns it.
Autopilot& InstallAutopilot(Engine& engine);

}  // namespace ds
