#pragma once
// deadstock-server: the game's two web endpoints on one small HTTP server.
//   POST /date               form test=test      → the server's local date "MMdd"
//   POST /App/QB/W_data.php  form dataWrite=...  → the value appended as one line to the log, "OK"
//                                                  (a line the log already holds is kept once)
//
// Connections are read by one event loop, not by the workers: a request is handed to a worker
// only once it has arrived whole, so clients that are slow, idle or never finish cost a socket
// and nothing else. Each request must arrive within the timeout (an idle kept-alive connection
// gets the same), each client address may hold a few connections at once, and past the caps a
// connection is answered 503 and closed.
#include <cstddef>
#include <string>
#include <vector>

namespace dsserver {

struct ServerOptions {
  std::string bind = "127.0.0.1";
  int port = 8787;                       // 0 picks a free port (printed at start)
  std::string logFile = "purchase-log.txt";
  int timeoutSeconds = 5;                // a request must arrive whole within this; idle connections close after it
  bool publicBind = false;               // --public: a non-loopback --bind is allowed
  int maxPerAddress = 8;                 // connections one client address may hold at once
  int maxConnections = 512;              // connections in all
  bool help = false;
};

struct ParsedOptions {
  ServerOptions options;
  std::string error;    // empty when good
  std::string warning;  // said on stderr at start (a public bind)
};

ParsedOptions ParseServerOptions(const std::vector<std::string>& args);
std::string ServerUsage();

// 127.0.0.0/8, ::1, their IPv4-mapped forms and "localhost".
bool IsLoopback(const std::string& address);

// One log line per value: backslashes and control characters are escaped (\\, \n, \r, \t, \xHH),
// so a value can never add lines of its own.
std::string EscapeLogValue(const std::string& value);

// Runs until SIGINT or SIGTERM. Returns the process exit code.
int RunServer(const ServerOptions& options);

// The largest request body taken, form-encoded or not; a larger one is answered 413 before it is
// read. It is the limit of the HTTP library's own form reader, so the two always agree.
constexpr std::size_t kMaxBodyBytes = 8 * 1024;
// The request line and headers together.
constexpr std::size_t kMaxHeaderBytes = 16 * 1024;
constexpr int kListenBacklog = 256;

}  // namespace dsserver
