#pragma once
// Every sound of the game, synthesised once per process on first use: the effect groups that
// callers name, the guns' shot and reload clips, the zombie rise groans and the music.
#include <vector>

#include "feedback/SoundLibrary.h"
#include "platform/audio/AudioClip.h"

namespace ds {

class Scene;
class Engine;

namespace sound {

// "Menu" 0-4, "Level Completed", "Impact", "Enemy Death", "Enemy Attack", "Player Death",
// "itemEffect" 0.
const std::vector<SoundGroup>& Groups();
ClipPtr GunShot(int gunNumber);    // guns 1 to 4 (4 is the rocket launcher); none outside
ClipPtr GunReload(int gunNumber);
const std::vector<ClipPtr>& ZombieRise();
ClipPtr MenuTheme();
const std::vector<ClipPtr>& LevelThemes();  // at least three; waits for StartLevelThemes' work
// Starts rendering the level themes on worker threads (once): after the start-up, before a level.
void StartLevelThemes();
// Builds the effects and the menu theme now (start-up), so the first play does not stall a frame.
void Prepare();

// The feedback nodes of a scene: "AudioManager" with its SoundLibrary, a MusicManager in the
// Menu and Game scenes, and "Vibration" in the Game scene. Does nothing when the scene already
// has an AudioManager.
void AddSceneFeedback(Scene& scene);
// Adds them to every scene the engine activates from now on.
void InstallSceneFeedback(Engine& engine);

}  // namespace sound
}  // namespace ds
