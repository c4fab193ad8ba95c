#pragma once
// Text resources by path below one root folder ("Stage2/7" reads Stage2/7 or Stage2/7.txt).
#include <optional>
#include <string>

namespace ds::Resources {

void SetRoot(const std::string& dir);
const std::string& Root();
// Paths are relative and may not climb out of the root; anything else reads as missing. Only a
// regular file of at most 1 MiB is read; anything else there reads as missing, with a warning.
std::optional<std::string> ReadText(const std::string& path);
// The same, saying in `why` what kept it from being read ("missing", or the reason).
std::optional<std::string> ReadText(const std::string& path, std::string& why);

}  // namespace ds::Resources
