// deadstock-tool: maintenance commands on maps, codecs, the profile and the level files.
#include <iostream>
#include <string>
#include <vector>

namespace {
int Usage(std::ostream& out, int code) {
  out << "usage: deadstock-tool COMMAND [ARGS]\n"
         "commands arrive as the game grows: map, encda, decda, hanconv-en, hanconv-de, profile, levels\n";
  return code;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage(std::cerr, 2);
  if (args[0] == "--help" || args[0] == "help") return Usage(std::cout, 0);
  if (args[0] == "--version") {
    std::cout << "deadstock-tool " << DS_VERSION << "\n";
    return 0;
  }
  std::cerr << "deadstock-tool: unknown command '" << args[0] << "'\n";
  return Usage(std::cerr, 2);
}
