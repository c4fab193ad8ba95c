#pragma once
// deadstock-tool's commands register themselves, one file per group of commands.
#include <functional>
#include <string>
#include <vector>

namespace ds::tool {

struct Command {
  std::string name;
  std::string usage;  // one line: "encda TEXT  encrypts TEXT with the save key"
  std::function<int(const std::vector<std::string>& args)> run;  // exit code; 2 for bad arguments
};

bool Register(Command command);
const std::vector<Command>& All();

}  // namespace ds::tool
