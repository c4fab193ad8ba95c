#pragma once
// The option panel: the vibration and camera-shake switches (stored, and mirrored in the
// process-wide feedback switches) and four lines of play statistics. ToggleCheck re-applies a
// switch's state when its node becomes active.
#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ds {

class Node;
class Text;

class Option : public Component {
 public:
  std::array<Weak<Text>, 4> optionsTexts;
  std::array<Weak<Node>, 2> toggles;  // [0] vibration, [1] camera shake
  std::array<std::string, 4> texts;
  // The stored-value keys of the statistics: prestige, request plays, kills, play time.
  std::array<std::string, 4> statKeys;

  void OnCreate() override;
  void OnStart() override;
  void OnShow() override;
  void Lang();
  void SaveEffectState();
  // The stored switches into the two flags (the program's start: a stored "off" holds at once).
  static void ApplyStoredSwitches();

  // "+ Play Time : " style line tail: hours, minutes and seconds in single precision.
  static std::string PlayTime(int seconds);
};

class ToggleCheck : public Component {
 public:
  void OnCreate() override;
  void OnShow() override;
};

}  // namespace ds
