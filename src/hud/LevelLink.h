#pragma once
// What the level interface needs from the level simulation: the spawner's three events, its waves
// and the running score. Found in the scene by `FindLevelLink`; a scene without a spawner gives an
// empty link and the interface simply hears no level events.
#include <functional>
#include <optional>

#include "platform/core/Event.h"

namespace ds {

class Scene;

struct WaveInfo {
  bool infinite = false;
  int enemyCount = 0;
};

struct LevelLink {
  Event<int>* onNewWave = nullptr;
  Event<int>* clearState = nullptr;
  Event<int>* stageClear = nullptr;
  std::function<std::optional<WaveInfo>(int waveNumber)> wave;  // the wave of that number (1-based)
  std::function<int()> score;                                    // the running score
};

// The link of the scene's spawner (`LevelLink{}` without one).
LevelLink FindLevelLink(Scene& scene);

// Tests replace the look-up with a stand-in spawner; empty restores the real one.
void SetLevelLinkFinder(std::function<LevelLink(Scene&)> finder);

}  // namespace ds
