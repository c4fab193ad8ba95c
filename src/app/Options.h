#pragma once
// The command line of the game.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ds {

struct Options {
  bool headless = false;
  bool offscreen = false;    // draw without a display (SDL's offscreen driver over EGL)
  std::optional<double> seconds;
  std::optional<long long> frames;
  std::optional<std::uint64_t> seed;
  std::string dataDir;
  std::string scene = "Intro";
  std::string resources;
  std::string lang;          // "", "en" or "ko"
  int windowWidth = 1280;
  int windowHeight = 720;
  bool fullscreen = false;
  struct Shot {
    double seconds;
    std::string file;
  };
  std::vector<Shot> screenshots;
  std::string play;          // "", "stage:S:L", "request:N" or "survival"
  std::string game;          // the same choices, started straight in the Game scene
  int view = 0;              // 0 top-down, 1 behind the soldier
  bool autoplay = false;
  std::string until;         // "" or "menu"
  std::string config;
  std::string audio;         // "", "on" or "off"
  std::string quality;       // "", "low", "medium" or "high": this run's picture quality
  std::string clock;         // YYYY-MM-DDTHH:MM:SS
  std::string purchaseLogEndpoint;
  std::string dateEndpoint;
  std::string logFile;
  std::string script;        // a file of player actions, one a line (app/Script.h)
  bool dumpUi = false;       // at exit, one line per text of the interface
  bool verbose = false;
  bool help = false;
  bool version = false;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line was good
  bool ok() const { return error.empty(); }
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace ds
