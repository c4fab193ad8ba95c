#pragma once
// The three scenes of the game and their build positions.
namespace ds {

class Engine;

inline constexpr const char* kIntroScene = "Intro";
inline constexpr const char* kMenuScene = "Menu";
inline constexpr const char* kGameScene = "Game";
inline constexpr int kIntroIndex = 0;
inline constexpr int kMenuIndex = 1;
inline constexpr int kGameIndex = 2;

// Registers the scene builders and the templates they use.
void RegisterScenes(Engine& engine);

void BuildIntroScene(class Scene& scene);
void BuildMenuScene(class Scene& scene);
void BuildGameScene(class Scene& scene);

}  // namespace ds
