// The companion server, run in this process on a loopback port, gets the fuzz input as the raw
// bytes of one connection. It must answer or close (never stall a sender that has finished), keep
// serving good requests afterwards, and write only whole escaped lines to its purchase log.
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

#include "LoopbackSocket.h"
#include "ServerApp.h"

namespace {

struct InProcessServer {
  int port = 0;
  std::string logFile;
  std::size_t logChecked = 0;

  InProcessServer() {
    char dir[] = "/tmp/ds_fuzz_server_XXXXXX";
    if (!mkdtemp(dir)) __builtin_trap();
    logFile = std::string(dir) + "/purchase-log.txt";
    // Take a free port, give it back and let the server bind it (nothing else runs here).
    const int probe = dsfuzz::ListenAny(port);
    close(probe);
    dsserver::ServerOptions options;
    options.port = port;
    options.logFile = logFile;
    options.timeoutSeconds = 1;
    // The server writes a line per request to std::cerr; the fuzzer's own reports (on the same
    // file descriptor, through C stdio) stay readable.
    std::cerr.rdbuf(nullptr);
    std::cout.rdbuf(nullptr);
    std::thread([options] { dsserver::RunServer(options); }).detach();
    for (int i = 0; i < 500; ++i) {
      const int fd = dsfuzz::Connect(port, 1000);
      if (fd >= 0) {
        close(fd);
        return;
      }
      usleep(10000);
    }
    __builtin_trap();
  }

  // One connection: send everything, read the answer to the close. A half-closed sender has its
  // request handled without waiting for the read timeout (the server then sends no answer).
  bool Exchange(const std::string& bytes, bool halfClose, std::string& answer) const {
    const int fd = dsfuzz::Connect(port, 3000);
    if (fd < 0) return false;
    dsfuzz::SendAll(fd, bytes.data(), bytes.size());
    if (halfClose) shutdown(fd, SHUT_WR);
    const bool closed = dsfuzz::ReadToEnd(fd, answer);
    close(fd);
    return closed;
  }

  void CheckLog() {
    std::ifstream in(logFile, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(logChecked));
    const std::string added((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!added.empty() && added.back() != '\n') __builtin_trap();
    for (char ch : added) {
      const auto c = static_cast<unsigned char>(ch);
      if (c != '\n' && (c < 0x20 || c == 0x7f)) __builtin_trap();
    }
    logChecked += added.size();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static InProcessServer server;
  std::string answer;
  if (!server.Exchange(std::string(reinterpret_cast<const char*>(data), size), true, answer)) __builtin_trap();
  if (!answer.empty() && answer.rfind("HTTP/1.", 0) != 0) __builtin_trap();
  std::string probe;
  const std::string good =
      "POST /date HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
      "Content-Length: 9\r\nConnection: close\r\n\r\ntest=test";
  if (!server.Exchange(good, false, probe) || probe.rfind("HTTP/1.1 200", 0) != 0) __builtin_trap();
  server.CheckLog();
  return 0;
}
