#pragma once
// The three scenes of the game and their build positions.
namespace ds {

class Engine;
class Scene;

inline constexpr const char* kIntroScene = "Intro";
inline constexpr const char* kMenuScene = "Menu";
inline constexpr const char* kGameScene = "Game";
inline constexpr int kIntroIndex = 0;
inline constexpr int kMenuIndex = 1;
inline constexpr int kGameIndex = 2;

// Registers the scene builders and the templates they use.
void RegisterScenes(Engine& engine);

void BuildIntroScene(Scene& scene);
void BuildMenuScene(Scene& scene);

// The Game scene is built in steps, each in a file of its own under content/scenes/game/, in
// this order (the order of the Game scene's start-up).
void BuildGameLook(Scene& scene);    // cameras, lights, render settings
void BuildGameHud(Scene& scene);     // "Canvas" and the level interface
void BuildGameWorld(Scene& scene);   // map generator, spawner, difficulty, score
void BuildGamePlayer(Scene& scene);  // the soldier, the pads, guns, pet, mounted items

// Templates, one file each under content/templates/.
void RegisterZombieTemplates(Engine& engine);
void RegisterPlayerTemplates(Engine& engine);
void RegisterEffectTemplates(Engine& engine);

}  // namespace ds
