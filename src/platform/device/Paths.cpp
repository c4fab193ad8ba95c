/*
 * Works out the game's folders from the environment on each call, with a settable override for the
 * data folder alone. Asking for a path does not create it; EnsureDir does that.
 */
#include "platform/device/Paths.h"

#include <cstdlib>
#include <filesystem>

namespace ds::Paths {
namespace {
std::string g_dataDir;

std::string XdgDir(const char* var, const char* fallback) {
  const char* v = std::getenv(var);
  // A relative value is ignored, as if the variable were unset.
  if (v && *v && v[0] == '/') return std::string(v) + "/deadstock";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/" + fallback + "/deadstock";
}
}  // namespace

std::string DataDir() { return g_dataDir.empty() ? XdgDir("XDG_DATA_HOME", ".local/share") : g_dataDir; }
void SetDataDir(const std::string& dir) { g_dataDir = dir; }
std::string ConfigDir() { return XdgDir("XDG_CONFIG_HOME", ".config"); }

bool EnsureDir(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // create_directories also returns false for a folder that already exists, so the answer comes
  // from looking at the result instead.
  return std::filesystem::is_directory(dir, ec);
}

}  // namespace ds::Paths
