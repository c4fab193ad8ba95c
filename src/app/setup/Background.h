#pragma once
// Start-up work that runs on worker threads while the window opens and the shaders compile: the
// sounds and music are synthesised and the sound device is opened (the window's set-up starts
// them, the audio set-up waits for them). The warehouse's textures and the level themes, which
// only a level shows and plays, start once the first frame is on screen (ArtBackground.cpp).
namespace ds {

struct AppContext;
class Engine;
struct Options;

bool AudioWanted(const Options& o);  // with a window, unless --audio says otherwise
bool StartsInALevel(const Options& o);  // --game, or --scene Game: no menu first
void StartSoundSynthesis();          // once; later calls do nothing
void AwaitSoundSynthesis();          // synthesises here when nothing started it (headless)
void StartAudioOpen();               // opens the sound device, once
void AwaitAudioOpen();               // opens it here when nothing started it

// The warehouse's textures: painted on workers after the first frame, registered on the main
// thread; a level's scene waits for them.
void InstallArtHandover(Engine& engine, AppContext& ctx);
void StartArtPainting();  // once; later calls do nothing
void AwaitArt();          // paints here when nothing started it; main thread
void StopArtPainting();   // ends an unfinished painting after the textures begun and waits for it
}  // namespace ds
