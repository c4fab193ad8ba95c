// Any level file text either gives a level the map generator can build (numbers in range,
// six fields or more, no ':' that would break the stageData record) or an error naming the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "persistence/LevelFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ds::LevelFileResult r = ds::ParseLevelText("Stage3/9", text);
  if (!r.file) {
    if (r.error.find("Stage3/9") == std::string::npos) __builtin_trap();
    return 0;
  }
  if (!r.error.empty()) __builtin_trap();
  const ds::LevelFile& f = *r.file;
  if (f.fields.size() < 6) __builtin_trap();
  if (f.zombieCount < 1 || f.width < 1 || f.width > ds::kLargestMapWidth || f.depth < 1 ||
      f.depth > ds::kLargestMapDepth)
    __builtin_trap();
  // The record the stage panel stores splits back into exactly seven fields.
  const std::string record = ds::StageDataFor(3, f);
  int colons = 0;
  for (char c : record) colons += c == ':';
  if (colons != 6) __builtin_trap();
  return 0;
}
