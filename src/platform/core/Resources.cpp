/*
 * Turns a relative path into a file below one root folder and returns its text. The root is picked
 * on first use and kept until SetRoot replaces it. A path is checked before the disk is touched,
 * then tried as given and with ".txt" added.
 */
#include "platform/core/Resources.h"

#include <filesystem>

#include "platform/core/FileRead.h"
#include "platform/core/Log.h"

namespace ds::Resources {
namespace fs = std::filesystem;
namespace {
std::string FirstExisting() {
  const std::vector<std::string> roots = DefaultRoots();
  std::error_code ec;
  for (const std::string& r : roots)
    if (fs::is_directory(r, ec)) return r;
  // The install folder is added unconditionally, so the list has a last entry even when the
  // program's own path can't be read.
  return roots.back();
}
std::string& RootRef() {
  static std::string root = FirstExisting();
  return root;
}
// Parts are compared whole: "a..b" passes, while "a/../b" is refused although it would stay
// inside.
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

std::vector<std::string> DefaultRoots() {
  std::vector<std::string> roots;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) roots.push_back((exe.parent_path() / DS_RESOURCES_FROM_BIN).lexically_normal().string());
  roots.push_back(DS_INSTALL_RESOURCES);
  return roots;
}

std::optional<std::string> ReadText(const std::string& path) {
  std::string why;
  return ReadText(path, why);
}

std::optional<std::string> ReadText(const std::string& path, std::string& why) {
  if (!SafeRelative(path)) {
    Log::Warn("resource path refused: ", path);
    why = "refused: the path must stay below the resource folder";
    return std::nullopt;
  }
  // Set once, before the loop, so a missing second candidate doesn't hide why the first one
  // failed. After a success `why` holds no meaningful reason.
  why = "missing";
  for (const std::string& candidate : {path, path + ".txt"}) {
    const fs::path full = fs::path(RootRef()) / candidate;
    FileReadResult file = ReadTextFile(full.string(), kMaxTextFileBytes);
    if (file.ok) return std::move(file.text);
    // Something that is there but cannot be read (a folder, a device, too large) is named.
    if (!file.missing) {
      Log::Warn("resource ", full.string(), " is not read: ", file.error);
      why = "not read (" + file.error + ")";
    }
  }
  return std::nullopt;
}

}  // namespace ds::Resources
