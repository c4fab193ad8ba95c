#pragma once
// Seams the level simulation calls in parts above it (the HUD, audio, the request board's codec,
// the mounted items, the Game scene's look). The program connects them (app/setup/Wiring.cpp).
#include <string>

#include "platform/core/Event.h"
#include "state/Seam.h"

namespace ds {

class Scene;

struct LevelHooks {
  // The decoded request record of a card ("" when none is stored).
  static Seam<std::string(int card)> readRequestRecord;
  // Stores a plain request record for a card (the codec's owner encrypts).
  static Seam<void(int card, const std::string& record)> writeRequestRecord;
  // A flat sound by group name and variant ("Level Completed", "Random").
  static Seam<void(const std::string& group, const std::string& variant)> playSound2D;
  // The process-wide event raised once per lethal hit on a zombie (the score keeper counts it).
  static Seam<Event<>&()> zombieKillEvent;
  // The level has ended (the HUD's stop flag).
  static Seam<bool()> levelStopped;
  // The player mounted the area light (a zombie marker shows even in the dark).
  static Seam<bool()> areaLightMounted;
  // Dark mode's render settings: baked light maps cleared, ambient and reflection intensities.
  static Seam<void(Scene& scene, float ambient, float reflection)> darkLighting;
};

}  // namespace ds
