// The sound and feedback nodes every scene carries.
#include <future>

#include "content/sound/SoundContent.h"
#include "feedback/AudioManager.h"
#include "feedback/MusicManager.h"
#include "feedback/SoundLibrary.h"
#include "feedback/Vibration.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace ds::sound {

void Prepare() {
  // Effects on this thread while the music renders on its own.
  auto music = std::async(std::launch::async, [] { return MenuTheme(); });
  Groups();
  music.get();
}

void AddSceneFeedback(Scene& scene) {
  for (auto& root : scene.Roots())
    if (root->GetInChildren<AudioManager>(true)) return;
  Node& n = scene.CreateNode("AudioManager");
  n.Add<SoundLibrary>().soundGroups = Groups();
  n.Add<AudioManager>();
  const bool menu = scene.name() == "Menu";
  if (menu || scene.name() == "Game") {
    auto& music = n.Add<MusicManager>();
    music.menuTheme = MenuTheme();
    if (!menu) music.mainTheme = LevelThemes();  // the menu plays only its own
  }
  if (scene.name() == "Game") scene.CreateNode("Vibration").Add<Vibration>();
}

namespace {
class FeedbackInstaller : public EngineSystem {
 public:
  void OnSceneActivating(Scene& scene) override { AddSceneFeedback(scene); }
};
}  // namespace

void InstallSceneFeedback(Engine& engine) {
  static FeedbackInstaller installer;  // lives as long as the process, like the engine's systems
  engine.AddSystem(&installer);
}

}  // namespace ds::sound
