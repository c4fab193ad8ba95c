// The companion server's answer time on loopback: a request on a fresh connection with 0 or 200
// slow clients holding connections open (8 per address, each with half a request), and
// requests one after another on one kept-alive connection. The server binary sits beside this one.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchServer.h"

namespace {

using Server = bench::Server;

Server& TheServer() {
  // Slow clients stay for the whole run.
  static Server server({"--timeout", "300"});
  return server;
}

int ConnectFrom(const std::string& source, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  inet_pton(AF_INET, source.c_str(), &from.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd);
    return -1;
  }
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

const std::string kDate =
    "POST /date HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 9\r\n\r\n"
    "test=test";

// Sends one request and reads its whole answer (the date's body is four digits).
bool Exchange(int fd) {
  if (::send(fd, kDate.data(), kDate.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(kDate.size())) return false;
  std::string got;
  char buf[1024];
  while (got.find("\r\n\r\n") == std::string::npos || got.size() < got.find("\r\n\r\n") + 8) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0) return false;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    got.append(buf, static_cast<size_t>(n));
  }
  return got.rfind("HTTP/1.1 200", 0) == 0;
}

void BM_FreshConnection(benchmark::State& state) {
  Server& server = TheServer();
  if (server.port <= 0) return state.SkipWithError("deadstock-server did not start");
  std::vector<int> slow;
  for (int i = 0; i < state.range(0); ++i) {
    const int fd = ConnectFrom("127.0.3." + std::to_string(1 + i / 8), server.port);
    const std::string part = "POST /App/QB/W_data.php HTTP/1.1\r\nHost: x\r\n";
    if (fd >= 0) ::send(fd, part.data(), part.size(), MSG_NOSIGNAL);
    slow.push_back(fd);
  }
  for (auto _ : state) {
    const int fd = ConnectFrom("127.0.0.1", server.port);
    const bool ok = fd >= 0 && Exchange(fd);
    ::close(fd);
    if (!ok) {
      state.SkipWithError("no answer within 10 s");
      break;
    }
  }
  for (int fd : slow) ::close(fd);
}
BENCHMARK(BM_FreshConnection)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_KeptAlive(benchmark::State& state) {
  Server& server = TheServer();
  if (server.port <= 0) return state.SkipWithError("deadstock-server did not start");
  int fd = -1;
  int used = 0;
  for (auto _ : state) {
    // The server closes a connection after 100 requests; take a new one before that.
    if (fd < 0 || ++used == 100) {
      if (fd >= 0) ::close(fd);
      fd = ConnectFrom("127.0.0.1", server.port);
      used = 1;
    }
    if (!Exchange(fd)) {
      state.SkipWithError("no answer within 10 s");
      break;
    }
  }
  ::close(fd);
}
BENCHMARK(BM_KeptAlive)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
