#pragma once
// deadstock-server: the game's two web endpoints on one small HTTP server.
//   POST /date               form test=test      → the server's local date "MMdd"
//   POST /App/QB/W_data.php  form dataWrite=...  → the value appended as one line to the log, "OK"
//                                                  (a line the log already holds is kept once)
#include <string>
#include <vector>

namespace dsserver {

struct ServerOptions {
  std::string bind = "127.0.0.1";
  int port = 8787;                       // 0 picks a free port (printed at start)
  std::string logFile = "purchase-log.txt";
  int timeoutSeconds = 5;                // a sender that stalls this long is dropped
  bool help = false;
};

struct ParsedOptions {
  ServerOptions options;
  std::string error;  // empty when good
};

ParsedOptions ParseServerOptions(const std::vector<std::string>& args);
std::string ServerUsage();

// One log line per value: backslashes and control characters are escaped (\\, \n, \r, \t, \xHH),
// so a value can never add lines of its own.
std::string EscapeLogValue(const std::string& value);

// Runs until SIGINT or SIGTERM. Returns the process exit code.
int RunServer(const ServerOptions& options);

constexpr std::size_t kMaxBodyBytes = 64 * 1024;

}  // namespace dsserver
