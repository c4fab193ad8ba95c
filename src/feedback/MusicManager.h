#pragma once
// Starts the scene's music: the menu theme in the Menu scene, a level theme drawn at random
// anywhere else.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace ds {

class MusicManager : public Component {
 public:
  std::vector<ClipPtr> mainTheme;  // level themes, set by the scene
  ClipPtr menuTheme;

  void OnStart() override;
};

}  // namespace ds
