/*
 * Picks one clip when the component starts and hands it to the shared AudioManager; without that
 * manager, or with no level themes, nothing plays.
 */
#include "feedback/MusicManager.h"

#include "feedback/AudioManager.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"

namespace ds {

void MusicManager::OnStart() {
  AudioManager* audio = AudioManager::instance;
  if (!audio) return;
  if (scene().name() == "Menu") {
    audio->PlayMusic(menuTheme, 1);
  } else if (!mainTheme.empty()) {
    audio->PlayMusic(mainTheme[static_cast<size_t>(Random::Range(0, static_cast<int>(mainTheme.size())))], 1);
  }
}

}  // namespace ds
