#include "platform/core/Resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace ds::Resources {
namespace fs = std::filesystem;
namespace {
std::string& RootRef() {
  static std::string root = DS_SOURCE_RESOURCES;
  return root;
}
bool SafeRelative(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
  for (const auto& part : fs::path(path)) {
    if (part == "..") return false;
  }
  return true;
}
}  // namespace

void SetRoot(const std::string& dir) { RootRef() = dir; }
const std::string& Root() { return RootRef(); }

std::optional<std::string> ReadText(const std::string& path) {
  if (!SafeRelative(path)) {
    Log::Warn("resource path refused: ", path);
    return std::nullopt;
  }
  for (const std::string& candidate : {path, path + ".txt"}) {
    fs::path full = fs::path(RootRef()) / candidate;
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) continue;
    std::ifstream in(full, std::ios::binary);
    if (!in) continue;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  return std::nullopt;
}

}  // namespace ds::Resources
