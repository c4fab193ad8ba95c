/*
 * Turns the command line into server options, then hands control to the server. A bad option ends
 * the program with 2 before anything is served; the warning goes to stderr and does not stop the
 * start.
 */
#include <iostream>

#include "ServerApp.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  dsserver::ParsedOptions parsed = dsserver::ParseServerOptions(args);
  if (!parsed.error.empty()) {
    std::cerr << "deadstock-server: " << parsed.error << "\ntry 'deadstock-server --help'\n";
    return 2;
  }
  if (parsed.options.help) {
    std::cout << dsserver::ServerUsage();
    return 0;
  }
  if (!parsed.warning.empty()) std::cerr << "deadstock-server: " << parsed.warning << "\n";
  return dsserver::RunServer(parsed.options);
}
