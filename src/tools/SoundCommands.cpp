// deadstock-tool sounds DIR: writes every synthesised clip of the game as a wave file, to listen
// to the sounds and music outside the game.
#include <chrono>
#include <filesystem>
#include <iostream>

#include "content/sound/SoundContent.h"
#include "platform/audio/AudioClip.h"
#include "tools/ToolCommand.h"

namespace ds::tool {
namespace {

int WriteSounds(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::cerr << "usage: deadstock-tool sounds DIR\n";
    return 2;
  }
  const auto t0 = std::chrono::steady_clock::now();
  sound::StartLevelThemes();  // beside the effects and the menu theme
  sound::Prepare();
  sound::LevelThemes();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  std::vector<ClipPtr> clips;
  for (const auto& g : sound::Groups()) clips.insert(clips.end(), g.group.begin(), g.group.end());
  for (int gun = 1; gun <= 4; ++gun) {
    clips.push_back(sound::GunShot(gun));
    clips.push_back(sound::GunReload(gun));
  }
  clips.insert(clips.end(), sound::ZombieRise().begin(), sound::ZombieRise().end());
  clips.push_back(sound::MenuTheme());
  clips.insert(clips.end(), sound::LevelThemes().begin(), sound::LevelThemes().end());

  std::error_code ec;
  std::filesystem::create_directories(args[0], ec);
  for (const ClipPtr& c : clips) {
    const std::string path = (std::filesystem::path(args[0]) / (c->name + ".wav")).string();
    if (!WriteWav(path, *c)) {
      std::cerr << "deadstock-tool: cannot write " << path << "\n";
      return 1;
    }
    std::cout << path << "  " << c->Length() << " s\n";
  }
  std::cout << clips.size() << " clips, made in " << static_cast<int>(ms) << " ms\n";
  return 0;
}

const bool g_registered = Register({"sounds", "sounds DIR  writes every sound and theme of the game as a wave file", WriteSounds});

}  // namespace
}  // namespace ds::tool
