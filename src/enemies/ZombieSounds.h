#pragma once
// A random groan when a zombie or boss is spawned; its node removes itself once the groan is over.
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace ds {

class ZombieSounds : public Component {
 public:
  std::vector<std::string> ZombieRiseSounds;  // clip names
  float lifetime = 4;                         // seconds before the node goes
  std::string played;                          // the clip picked

  void OnStart() override;
};

}  // namespace ds
