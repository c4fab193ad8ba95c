// deadstock-tool: maintenance commands on maps, codecs, the profile and the level files.
#include <iostream>
#include <string>
#include <vector>

#include "tools/ToolCommand.h"

namespace ds::tool {
namespace {
// A local static, because commands in other files register during static initialisation, possibly
// before anything defined here is ready.
std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}
}  // namespace
// Returns true so that a file can register by initialising a namespace-scope constant.
bool Register(Command command) {
  Registry().push_back(std::move(command));
  return true;
}
const std::vector<Command>& All() { return Registry(); }
}  // namespace ds::tool

namespace {
int Usage(std::ostream& out, int code) {
  out << "usage: deadstock-tool COMMAND [ARGS]\ncommands:\n";
  for (auto& c : ds::tool::All()) out << "  " << c.usage << "\n";
  return code;
}
}  // namespace

// The exit code is the command's own. A missing or unknown command gives 2 with the usage on
// standard error, while asking for help prints it on standard output and gives 0.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage(std::cerr, 2);
  if (args[0] == "--help" || args[0] == "help") return Usage(std::cout, 0);
  if (args[0] == "--version") {
    std::cout << "deadstock-tool " << DS_VERSION << "\n";
    return 0;
  }
  for (auto& c : ds::tool::All())
    if (c.name == args[0]) return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
  std::cerr << "deadstock-tool: unknown command '" << args[0] << "'\n";
  return Usage(std::cerr, 2);
}
