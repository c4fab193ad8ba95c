// deadstock-tool map: the layout the generator builds for given values or for a level file.
// deadstock-tool levels: validates every level file.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "persistence/LevelFiles.h"
#include "map/MapGenerator.h"
#include "map/MapLayout.h"
#include "platform/core/Resources.h"
#include "platform/core/Strings.h"
#include "tools/ToolCommand.h"

namespace ds::tool {
namespace {

// Names are kept without dashes, in the order given. Get returns the first match, so --seed 1
// --seed 2 yields 1. A non-empty error means that parsing stopped early and values is incomplete,
// so callers check it first.
struct Flags {
  std::vector<std::pair<std::string, std::string>> values;
  std::string error;
  std::optional<std::string> Get(const std::string& name) const {
    for (auto& [k, v] : values)
      if (k == name) return v;
    return std::nullopt;
  }
};

// Accepts nothing but pairs of a known --name and its value: there are no positional arguments,
// and --seed=5 is unknown because the whole argument is compared.
Flags ParseFlags(const std::vector<std::string>& args, const std::vector<std::string>& known) {
  Flags f;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool ok = false;
    for (auto& k : known) ok = ok || a == "--" + k;
    if (!ok) {
      f.error = "unknown argument '" + a + "'";
      return f;
    }
    if (i + 1 >= args.size()) {
      f.error = a + " needs a value";
      return f;
    }
    f.values.emplace_back(a.substr(2), args[++i]);
  }
  return f;
}

// The whole text must be a number. For "0.3x" stof stops after three characters, n is 3 against a
// size of 4, and the answer is false. Texts without a number make stof throw, which also gives
// false.
bool ToFloat(const std::string& s, float& out) {
  try {
    size_t n = 0;
    out = std::stof(s, &n);
    return n == s.size();
  } catch (...) {
    return false;
  }
}

int Bad(const std::string& why) {
  std::cerr << "deadstock-tool map: " << why << "\n";
  return 2;
}

// Fills a Map in one of two ways, then prints its layout. Either of --stage and --level selects
// the level file, and the size, seed, obstacle and height options are then not read; otherwise the
// map comes from those options. Exit code 2 is for bad arguments, 1 for a level file that could
// not be read.
int RunMap(const std::vector<std::string>& args) {
  Flags f = ParseFlags(args, {"size", "seed", "obstacle-percent", "min-height", "max-height", "shuffle-seed", "stage",
                              "level", "prestige", "resources"});
  if (!f.error.empty()) return Bad(f.error);
  if (auto r = f.Get("resources")) Resources::SetRoot(*r);
  Map map;  // the Game scene's percent and heights
  int heightSeed = 0, shuffleSeed = 0;
  if (f.Get("stage") || f.Get("level")) {
    int stage = 0, level = 0, prestige = 0;
    if (!f.Get("stage") || !f.Get("level") || !ParseInt(*f.Get("stage"), stage) || !ParseInt(*f.Get("level"), level))
      return Bad("--stage and --level need whole numbers");
    if (auto p = f.Get("prestige"); p && !ParseInt(*p, prestige)) return Bad("--prestige needs a whole number");
    LevelFileResult r = ReadLevelFile(stage, level);
    if (!r.file) {
      std::cerr << "deadstock-tool map: " << r.error << "\n";
      return 1;
    }
    map = MapGenerator::MapForStage(StageDataFor(stage, *r.file), prestige, map);
    // A level file gives one seed, used for both heights and shuffling.
    heightSeed = shuffleSeed = map.seed;
  } else {
    auto size = f.Get("size");
    auto seed = f.Get("seed");
    if (!size || !seed) return Bad("needs --size WxD and --seed S (or --stage S --level L)");
    const auto x = size->find('x');
    // For 11x9 the x is at index 2, so the parts are "11" and "9".
    if (x == std::string::npos || !ParseInt(size->substr(0, x), map.mapSize.x) || !ParseInt(size->substr(x + 1), map.mapSize.y))
      return Bad("--size must be WxD, for example 11x9");
    if (map.mapSize.x < 1 || map.mapSize.y < 1 || map.mapSize.x > 200 || map.mapSize.y > 200)
      return Bad("--size must be between 1x1 and 200x200");
    if (!ParseInt(*seed, heightSeed)) return Bad("--seed needs a whole number");
    // Follows the height seed unless --shuffle-seed replaces it, which changes the shuffle alone.
    shuffleSeed = heightSeed;
    if (auto t = f.Get("shuffle-seed"); t && !ParseInt(*t, shuffleSeed)) return Bad("--shuffle-seed needs a whole number");
    // Options left out keep the values Map starts with.
    if (auto p = f.Get("obstacle-percent"); p && !ToFloat(*p, map.obstaclePercent))
      return Bad("--obstacle-percent needs a number");
    if (auto a = f.Get("min-height"); a && !ToFloat(*a, map.minObstacleHeight)) return Bad("--min-height needs a number");
    if (auto b = f.Get("max-height"); b && !ToFloat(*b, map.maxObstacleHeight)) return Bad("--max-height needs a number");
    if (map.obstaclePercent < 0 || map.obstaclePercent > 1) return Bad("--obstacle-percent must be within 0..1");
    map.seed = heightSeed;
  }
  std::cout << DescribeLayout(BuildLayout(map, heightSeed, shuffleSeed));
  return 0;
}

// Goes on after a broken file, so one run lists every broken one. Each reason goes to standard
// error, the count to standard output, and one broken file is enough for exit code 1.
int RunLevels(const std::vector<std::string>& args) {
  Flags f = ParseFlags(args, {"resources"});
  if (!f.error.empty()) {
    std::cerr << "deadstock-tool levels: " << f.error << "\n";
    return 2;
  }
  if (auto r = f.Get("resources")) Resources::SetRoot(*r);
  int broken = 0;
  for (int s = 1; s <= kStageCount; ++s)
    for (int l = 1; l <= kLevelsPerStage; ++l) {
      LevelFileResult r = ReadLevelFile(s, l);
      if (!r.file) {
        std::cerr << r.error << "\n";
        ++broken;
      }
    }
  const int total = kStageCount * kLevelsPerStage;
  if (broken) {
    std::cout << broken << " of " << total << " level files broken\n";
    return 1;
  }
  std::cout << total << " level files ok (below " << Resources::Root() << ")\n";
  return 0;
}

const bool g_map = Register({"map",
                             "map --size WxD --seed S [--obstacle-percent P] [--min-height A] [--max-height B] "
                             "[--shuffle-seed T] | --stage S --level L [--prestige P]  prints a generated layout",
                             RunMap});
const bool g_levels = Register({"levels", "levels [--resources DIR]  validates all 56 level files", RunLevels});

}  // namespace
}  // namespace ds::tool
