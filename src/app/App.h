#pragma once
#include <string>
#include <vector>

namespace ds {

// Runs the game with the given command line (without the program name); returns the exit code.
int RunApp(const std::vector<std::string>& args);

}  // namespace ds
