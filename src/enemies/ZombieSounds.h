#pragma once
// A random groan when a zombie or boss is spawned; its node removes itself once the groan is over.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ds {

class AudioSource;

class ZombieSounds : public Component {
 public:
  std::vector<ClipPtr> ZombieRiseSounds;
  Weak<AudioSource> audioZombie;  // found on the node when unset
  float lifetime = 4;             // seconds before the node goes
  int played = -1;                // index of the clip picked

  void OnStart() override;
};

}  // namespace ds
