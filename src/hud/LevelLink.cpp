/*
 * Packs the spawner's events, its wave look-up and the score into one LevelLink, so the interface
 * can follow a level without knowing the Spawner type. An installed finder takes precedence;
 * otherwise SpawnerLink searches the scene.
 */
#include "hud/LevelLink.h"

#include "level/ScoreKeeper.h"
#include "level/Spawner.h"
#include "platform/core/Scene.h"

namespace ds {
namespace {
// A function-local static is built on first use, so it is ready even if called during static
// initialisation.
std::function<LevelLink(Scene&)>& Finder() {
  static std::function<LevelLink(Scene&)> finder;
  return finder;
}

LevelLink SpawnerLink(Scene& scene) {
  LevelLink link;
  link.score = [] { return ScoreKeeper::score; };
  Spawner* spawner = scene.Find<Spawner>();
  if (!spawner) return link;
  // These point into the spawner itself and are valid only while it lives.
  link.onNewWave = &spawner->OnNewWave;
  link.clearState = &spawner->ClearState;
  link.stageClear = &spawner->StageClear;
  // Held weakly because the link may outlive the spawner; the look-up then gives nullopt. Wave 1
  // is waves[0], and 0 or a number past the last wave also gives nullopt.
  Weak<Spawner> weak = spawner;
  link.wave = [weak](int n) -> std::optional<WaveInfo> {
    Spawner* s = weak.Get();
    if (!s || n < 1 || n > static_cast<int>(s->waves.size())) return std::nullopt;
    const Wave& w = s->waves[static_cast<size_t>(n - 1)];
    return WaveInfo{w.inifinte, w.enemyCount};
  };
  return link;
}
}  // namespace

void SetLevelLinkFinder(std::function<LevelLink(Scene&)> finder) { Finder() = std::move(finder); }

LevelLink FindLevelLink(Scene& scene) { return Finder() ? Finder()(scene) : SpawnerLink(scene); }

}  // namespace ds
