// The purchase log's endpoint down, silent, stopped, answering garbage or far too much: every
// purchase pays its gold once, every post ends within its deadline and no frame waits on it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/sdk/Store.h"
#include "services/PurchaseController.h"
#include "services/ServicesFixture.h"
#include "support/TempFolder.h"

namespace ds {
namespace {

int ListenLoopback(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 8) != 0) return -1;
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  return fd;
}

std::string Url(int port) { return "http://127.0.0.1:" + std::to_string(port) + PurchaseController::kLogPath; }

// Answers every connection with the same bytes once the request has come in, then closes.
struct CannedServer {
  int fd = -1;
  int port = 0;
  std::atomic<bool> stop{false};
  std::thread thread;
  explicit CannedServer(std::string answer) {
    fd = ListenLoopback(port);
    thread = std::thread([this, answer] {
      while (!stop) {
        timeval tv{0, 100000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        const int c = accept(fd, nullptr, nullptr);
        if (c < 0) continue;
        char buf[4096];
        setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        while (recv(c, buf, sizeof buf, 0) > 0) {
        }
        send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
        close(c);
      }
    });
  }
  ~CannedServer() {
    stop = true;
    thread.join();
    close(fd);
  }
};

// The companion server binary on a free port.
struct RealServer {
  pid_t pid = -1;
  int port = 0;
  std::string logFile;
  explicit RealServer(const std::string& dir) {
    logFile = dir + "/purchase-log.txt";
    int out[2];
    if (pipe(out) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(out[1], 1);
      std::freopen("/dev/null", "w", stderr);
      const std::string bin = std::string(DS_BIN_DIR) + "/deadstock-server";
      execl(bin.c_str(), bin.c_str(), "--port", "0", "--log-file", logFile.c_str(), nullptr);
      _exit(127);
    }
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    const auto colon = line.rfind(':');
    if (colon != std::string::npos) port = std::atoi(line.c_str() + colon + 1);
  }
  ~RealServer() {
    if (pid <= 0) return;
    kill(pid, SIGCONT);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
};

TEST(EndpointFaults, NothingIsPaidTwiceAndNothingHangs) {
  test::ServicesFixture f;
  PurchaseController* shop = nullptr;
  f.t.Start([&](Scene& s) { shop = &s.CreateNode("Services").Add<PurchaseController>(); });
  f.t.Frames(2);
  ASSERT_TRUE(PurchaseController::storeController);

  const test::TempFolder folder("ds_endpoint_faults");
  const std::string dir = folder.string();
  std::filesystem::create_directories(dir + "/good");
  RealServer good(dir + "/good");
  std::filesystem::create_directories(dir + "/stopped");
  RealServer stopped(dir + "/stopped");
  ASSERT_GT(good.port, 0);
  ASSERT_GT(stopped.port, 0);
  kill(stopped.pid, SIGSTOP);  // the process is there, the kernel accepts, nobody answers

  int downPort = 0;
  close(ListenLoopback(downPort));  // a port where nothing listens any more
  int silentPort = 0;
  const int silent = ListenLoopback(silentPort);  // connects, never accepted, never answered
  CannedServer garbage("\x16\x03\x01 not an answer at all\r\n\r\n");
  CannedServer huge("HTTP/1.1 200 OK\r\nContent-Length: 5000000\r\n\r\n" + std::string(5000000, 'x'));
  CannedServer error("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5\r\n\r\nERROR");

  const std::string endpoints[] = {Url(downPort), Url(silentPort),  Url(garbage.port), Url(huge.port),
                                   Url(error.port), Url(stopped.port), Url(good.port)};
  for (const std::string& url : endpoints) {
    PurchaseController::logEndpoint = url;
    shop->BuyProductID("gold_50");
    f.t.Frames(1);
  }
  EXPECT_EQ(f.gold, 65 * static_cast<int>(std::size(endpoints)));
  EXPECT_EQ(sdk::StoreReceipts().size(), std::size(endpoints));

  // Every post ends by its 10 s deadline; no frame waits for the network meanwhile.
  const auto start = std::chrono::steady_clock::now();
  double slowestFrame = 0;
  while (net::Pending() > 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
    const auto t0 = std::chrono::steady_clock::now();
    f.t.Frames(1);
    slowestFrame = std::max(slowestFrame, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(net::Pending(), 0u);
  EXPECT_LT(waited, 18.0);  // the deadline plus room for a loaded machine
  EXPECT_LT(slowestFrame, 1.0);  // far below any deadline: nothing blocks a frame
  f.t.Frames(2);
  int saves = 0;
  for (const auto& line : f.t.logLines) saves += line.find("Data Save..") != std::string::npos;
  EXPECT_EQ(saves, static_cast<int>(std::size(endpoints)));
  EXPECT_EQ(f.gold, 65 * static_cast<int>(std::size(endpoints)));  // the failures paid nothing more

  // The working server wrote the one purchase it was sent, on one line.
  std::ifstream in(good.logFile);
  int lines = 0, purchases = 0;
  for (std::string line; std::getline(in, line); ++lines) purchases += line.find("gold_50") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(purchases, 1);
  close(silent);
}

}  // namespace
}  // namespace ds
