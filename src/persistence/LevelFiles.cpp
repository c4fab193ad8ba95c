/*
 * Reads a level's comma-separated text resource, checks it and turns it into the menu's current
 * selection. SelectStageLevel drives the chain: the path is built, the text is read and parsed,
 * and the fields are rearranged into one colon-separated record. A failure on the way comes back
 * as an error text without a file, and MenuState is written after the checks have passed.
 */
#include "persistence/LevelFiles.h"

#include <string_view>

#include "state/MenuState.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Strings.h"

namespace ds {
namespace {
// Spaces, tabs and carriage returns around a field are not part of it.
std::string_view Trimmed(std::string_view s) {
  const auto pad = [](char c) { return c == ' ' || c == '\r' || c == '\t'; };
  while (!s.empty() && pad(s.front())) s.remove_prefix(1);
  while (!s.empty() && pad(s.back())) s.remove_suffix(1);
  return s;
}
}  // namespace

std::string LevelPath(int stage, int level) { return "Stage" + std::to_string(stage) + "/" + std::to_string(level); }

// Fields past the sixth are accepted, and a trailing comma adds an empty one. The numeric members
// are filled from fields 1, 2, 3 and 5, while fields keeps the untrimmed text.
LevelFileResult ParseLevelText(const std::string& path, const std::string& raw) {
  LevelFileResult r;
  std::string text;
  for (char c : raw)
    if (c != '\n') text += c;
  LevelFile f;
  f.path = path;
  // Gives back() a field to append to before the first character; an empty text therefore counts
  // as one field.
  f.fields.emplace_back();
  for (char c : text) {
    if (c == ',') f.fields.emplace_back();
    else f.fields.back() += c;
  }
  if (f.fields.size() < 6) {
    r.error = "level file " + path + ": " + std::to_string(f.fields.size()) + " fields, 6 needed";
    return r;
  }
  // The stageData record is joined with ':', so a colon inside a field would shift the fields
  // behind it.
  for (size_t i = 0; i < f.fields.size(); ++i)
    if (f.fields[i].find(':') != std::string::npos) {
      r.error = "level file " + path + ": field " + std::to_string(i) + " holds a ':'";
      return r;
    }
  struct Num {
    int index;
    const char* what;
    int* out;
    int min, max;
  };
  // The out pointers refer to members of f, so the checks must finish before f is moved into the
  // result. Both bounds are inclusive.
  const Num nums[] = {{1, "zombie count", &f.zombieCount, 1, 100000},
                      {2, "map width", &f.width, 1, kLargestMapWidth},
                      {3, "map depth", &f.depth, 1, kLargestMapDepth},
                      {5, "seed", &f.seedBase, -1000000000, 1000000000}};
  for (const Num& n : nums) {
    const std::string& s = f.fields[n.index];
    if (!ParseInt(Trimmed(s), *n.out)) {
      r.error = "level file " + path + ": field " + std::to_string(n.index) + " (" + n.what + ") '" + s +
                "' is not a whole number";
      return r;
    }
    if (*n.out < n.min || *n.out > n.max) {
      r.error = "level file " + path + ": " + n.what + " " + std::to_string(*n.out) + " is outside " +
                std::to_string(n.min) + ".." + std::to_string(n.max);
      return r;
    }
  }
  r.file = std::move(f);
  return r;
}

LevelFileResult ReadLevelFile(int stage, int level) {
  const std::string path = LevelPath(stage, level);
  if (stage < 1 || stage > kStageCount || level < 1 || level > kLevelsPerStage)
    return {std::nullopt, "no level " + path + ": stages are 1 to 4, levels 1 to 14"};
  std::string why;
  auto text = Resources::ReadText(path, why);
  if (!text) return {std::nullopt, "level file " + path + " is " + why + " (below " + Resources::Root() + ")"};
  return ParseLevelText(path, *text);
}

// Needs at least six fields, which ParseLevelText ensures. For stage 2 and the text "a,
// 30,10,8,b,5" the result is "2:a:b:30:10:8:5".
std::string StageDataFor(int stage, const LevelFile& f) {
  // Trimmed as the numbers were checked, so readers of the record see the same numbers.
  auto trim = [](const std::string& s) { return std::string(Trimmed(s)); };
  return std::to_string(stage) + ":" + trim(f.fields[0]) + ":" + trim(f.fields[4]) + ":" + trim(f.fields[1]) + ":" +
         trim(f.fields[2]) + ":" + trim(f.fields[3]) + ":" + trim(f.fields[5]);
}

bool SelectStageLevel(int stage, int level, std::string* error) {
  LevelFileResult r = ReadLevelFile(stage, level);
  if (!r.file) {
    Log::Error(r.error);
    if (error) *error = r.error;
    return false;
  }
  MenuState::stageSelect = stage;
  // Kept zero-based: level 7 is stored as 6.
  MenuState::selectLv = level - 1;
  MenuState::stageData = StageDataFor(stage, *r.file);
  return true;
}

}  // namespace ds
