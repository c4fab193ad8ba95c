#pragma once
// The 56 level files: text resources "Stage<S>/<L>" holding six comma-separated fields
// (line feeds removed): 0 a free label, 1 the zombie count, 2 the map width and 3 its depth in
// tiles, 4 a free note, 5 the layout seed base. The reader names the file in every error.
#include <optional>
#include <string>
#include <vector>

namespace ds {

inline constexpr int kStageCount = 4;
inline constexpr int kLevelsPerStage = 14;
inline constexpr int kLargestMapWidth = 14;  // within the map generator's largest map
inline constexpr int kLargestMapDepth = 11;

struct LevelFile {
  std::string path;                 // "Stage2/7"
  std::vector<std::string> fields;  // as split
  int zombieCount = 0;
  int width = 0;
  int depth = 0;
  int seedBase = 0;
};

struct LevelFileResult {
  std::optional<LevelFile> file;
  std::string error;  // names the path when the file is missing or broken
};

std::string LevelPath(int stage, int level);
LevelFileResult ParseLevelText(const std::string& path, const std::string& text);
LevelFileResult ReadLevelFile(int stage, int level);
// The stageData record: "stage:f0:f4:f1:f2:f3:f5".
std::string StageDataFor(int stage, const LevelFile& file);
// What the stage panel does when a level is picked: stageSelect, selectLv and stageData.
bool SelectStageLevel(int stage, int level, std::string* error = nullptr);

}  // namespace ds
