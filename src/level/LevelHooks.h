#pragma once
// Seams between the level simulation and parts built elsewhere (the HUD, audio, the request
// board's codec). Each has a harmless default; the owning part installs the real one at start-up.
// They are wiring, not game state, so ResetProcessState() leaves them alone.
#include <functional>
#include <string>

#include "platform/core/Event.h"

namespace ds {

class Scene;

struct LevelHooks {
  // The decoded request record of a card ("" when none is stored). Default: the stored text as is.
  static std::function<std::string(int card)> readRequestRecord;
  // Stores a plain request record for a card (the codec's owner encrypts). Default: as is.
  static std::function<void(int card, const std::string& record)> writeRequestRecord;
  // A flat sound by group name and variant ("Level Completed", "Random").
  static std::function<void(const std::string& group, const std::string& variant)> playSound2D;
  // The process-wide event raised once per lethal hit on a zombie (the score keeper counts it).
  // Default: EnemyEvents::OnDeathStatic, which the stand-in zombie raises.
  static std::function<Event<>&()> zombieKillEvent;
  // The level has ended (the HUD's stop flag). Default: never.
  static std::function<bool()> levelStopped;
  // The player mounted the area light (a zombie marker shows even in the dark). Default: no.
  static std::function<bool()> areaLightMounted;
  // Dark mode's render settings: baked light maps cleared, ambient and reflection intensities.
  static std::function<void(Scene& scene, float ambient, float reflection)> darkLighting;
};

}  // namespace ds
