#pragma once
// Text resources by path below one root folder ("Stage2/7" reads Stage2/7 or Stage2/7.txt).
#include <optional>
#include <string>

namespace ds::Resources {

void SetRoot(const std::string& dir);
const std::string& Root();
// Paths are relative and may not climb out of the root; anything else reads as missing.
std::optional<std::string> ReadText(const std::string& path);

}  // namespace ds::Resources
