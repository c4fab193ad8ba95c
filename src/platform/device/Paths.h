#pragma once
// Where the game keeps its files: the data directory (profile, shared pictures) and the config file.
#include <string>

namespace ds::Paths {

// XDG_DATA_HOME/deadstock, else ~/.local/share/deadstock, unless SetDataDir was called.
std::string DataDir();
void SetDataDir(const std::string& dir);
// XDG_CONFIG_HOME/deadstock, else ~/.config/deadstock.
std::string ConfigDir();
// Creates the folder and its parents; false when it cannot.
bool EnsureDir(const std::string& dir);

}  // namespace ds::Paths
