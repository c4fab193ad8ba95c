#pragma once
// Text resources by path below one root folder ("Stage2/7" reads Stage2/7 or Stage2/7.txt).
#include <optional>
#include <string>
#include <vector>

namespace ds::Resources {

void SetRoot(const std::string& dir);
// The folder set by SetRoot, else the first folder of DefaultRoots() that exists (else the last
// one, so that messages name where the files were looked for).
const std::string& Root();
// Where an unset root is looked for: beside the program (<bin>/../share/deadstock, which is also
// how a build tree links to the source's resources), then the install prefix.
std::vector<std::string> DefaultRoots();
// Paths are relative and may not climb out of the root; anything else reads as missing. Only a
// regular file of at most 1 MiB is read; anything else there reads as missing, with a warning.
std::optional<std::string> ReadText(const std::string& path);
// The same, saying in `why` what kept it from being read ("missing", or the reason).
std::optional<std::string> ReadText(const std::string& path, std::string& why);

}  // namespace ds::Resources
