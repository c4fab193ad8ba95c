// The purchase log's endpoint down, silent, stopped, answering garbage, an error or far too much:
// every purchase pays its gold once, every post ends within its deadline, no frame waits on it,
// and once the endpoint works each line arrives there exactly once.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

TEST(EndpointFaults, NothingIsPaidTwiceNothingHangsAndEveryLineArrivesOnce) {
  test::ServicesFixture f;
  PurchaseController::retrySeconds = 0.1f;
  PurchaseController::maxRetrySeconds = 0.4f;
  PurchaseController::logPost.connectSeconds = 1;
  PurchaseController::logPost.totalSeconds = 2;
  PurchaseController* shop = nullptr;
  f.t.Start([&](Scene& s) { shop = &s.CreateNode("Services").Add<PurchaseController>(); });
  f.t.Seconds(PurchaseController::kSettleSeconds + 0.1);
  ASSERT_TRUE(PurchaseController::storeController);

  const test::TempFolder folder("ds_endpoint_faults");
  const std::string dir = folder.string();
  std::filesystem::create_directories(dir + "/good");
  std::filesystem::create_directories(dir + "/stopped");
  RealServer good(dir + "/good");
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

  // One purchase against each broken endpoint: the gold is there at once, whatever the log does.
  const std::string broken[] = {Url(downPort), Url(silentPort), Url(garbage.port), Url(huge.port),
                                Url(error.port), Url(stopped.port)};
  double slowestFrame = 0;
  auto frame = [&] {
    const auto t0 = std::chrono::steady_clock::now();
    f.t.Frames(1);
    slowestFrame = std::max(slowestFrame, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  };
  int bought = 0;
  for (const std::string& url : broken) {
    SCOPED_TRACE(url);
    PurchaseController::logEndpoint = url;
    const size_t saves = std::count_if(f.t.logLines.begin(), f.t.logLines.end(),
                                       [](const std::string& l) { return l.find("Data Save..") != std::string::npos; });
    shop->BuyProductID("gold_60");
    f.t.Frames(1);
    sdk::BuyOnPurchaseSheet();
    f.t.Frames(1);
    EXPECT_EQ(f.gold, 100 * ++bought);
    // The post against this endpoint ends (failed) within its deadline.
    const auto start = std::chrono::steady_clock::now();
    auto tries = [&] {
      return static_cast<size_t>(std::count_if(f.t.logLines.begin(), f.t.logLines.end(), [](const std::string& l) {
        return l.find("Data Save..") != std::string::npos;
      }));
    };
    while (tries() <= saves && std::chrono::steady_clock::now() - start < std::chrono::seconds(8)) frame();
    EXPECT_GT(tries(), saves);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 6.0);
    EXPECT_EQ(PurchaseController::UnloggedOrders(), bought) << "a failed line stays queued";
  }
  EXPECT_LT(slowestFrame, 1.0);  // far below any deadline: nothing blocks a frame

  // The endpoint works again: every queued line goes, oldest first, each once.
  PurchaseController::logEndpoint = Url(good.port);
  const auto start = std::chrono::steady_clock::now();
  while (PurchaseController::UnloggedOrders() > 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
    frame();
  EXPECT_EQ(PurchaseController::UnloggedOrders(), 0);
  f.t.Frames(5);
  EXPECT_EQ(f.gold, 100 * bought);  // the retries paid nothing more
  std::ifstream in(good.logFile);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), std::size(broken));
  const auto orders = PurchaseController::StoredOrders();
  ASSERT_EQ(orders.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NE(lines[i].find("[" + orders[i].transactionId + "]"), std::string::npos) << lines[i];
    EXPECT_NE(lines[i].find("Product: 'gold_60'"), std::string::npos) << lines[i];
  }
  close(silent);
}

}  // namespace
}  // namespace ds
