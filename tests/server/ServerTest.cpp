/*
 * Runs the server program as a child process and checks it from outside, through its HTTP answers,
 * the purchase log on disk, its stderr and its exit codes. Ordinary requests go through Post,
 * which drives the net client on the test's own thread. Half-sent, pipelined or malformed ones are
 * written by hand to sockets from Connect or ConnectFrom, and the test has to close those itself.
 * Answers are then read by ReadUntilClosed, or by AnsweredOrClosed where it only matters whether
 * the server has reacted yet. Waits on the server have a time cap, so a missing answer shows up as
 * a failed check.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "ServerApp.h"
#include "platform/net/Http.h"
#include "platform/sdk/Sdk.h"
#include "services/PurchaseController.h"
#include "state/ServiceHooks.h"
#include "support/Ports.h"
#include "support/ServerProcess.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::kServer;
using test::ReadFile;
using test::ServerProcess;

// Pumps net::Poll on this thread until the request is done or 8 seconds have passed. The request
// is returned either way, so after a timeout the caller sees `done` still false and must not take
// a returned pointer for an answer.
std::shared_ptr<net::Request> Post(const std::string& url, const net::Form& form) {
  auto req = net::PostForm(url, form);
  const auto until = std::chrono::steady_clock::now() + 8s;
  while (!req->done && std::chrono::steady_clock::now() < until) {
    net::Poll();
    std::this_thread::sleep_for(2ms);
  }
  return req;
}

// Returns a connected blocking socket that the caller closes, or -1 when nothing accepts on the
// loopback port. The with-server test relies on that -1 to show that the server has gone.
int Connect(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads until the server closes the connection, `stopAt` arrives or `cap` passes.
std::string ReadUntilClosed(int fd, std::chrono::milliseconds cap, bool* closed, const std::string& stopAt = "") {
  std::string got;
  *closed = false;
  const auto until = std::chrono::steady_clock::now() + cap;
  while (std::chrono::steady_clock::now() < until) {
    // Waiting in slices of 20 ms brings the loop back to the `cap` check even when the peer stays
    // silent; a plain blocking recv could sit past it.
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    char buf[512];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    // 0 is an orderly close and a negative value an error such as a reset; both count as closed.
    if (n <= 0) {
      *closed = true;
      break;
    }
    got.append(buf, static_cast<size_t>(n));
    // The search covers everything received so far, so a `stopAt` split over two reads is still
    // found. Leaving here keeps `*closed` false, as does running out of time.
    if (!stopAt.empty() && got.find(stopAt) != std::string::npos) break;
  }
  return got;
}

// Month and day in the local time zone as four digits, for example "0307" on 7 March.
std::string LocalMMdd() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[8];
  std::strftime(buf, sizeof buf, "%m%d", &tm);
  return buf;
}

TEST(Server, DateAnswersTheLocalMonthAndDay) {
  ServerProcess server;
  ASSERT_GT(server.port, 0);
  // The day is taken on both sides of the request, because midnight may pass in between; either
  // value is then a right answer.
  const std::string before = LocalMMdd();
  auto req = Post(server.Url("/date"), {{"test", "test"}});
  const std::string after = LocalMMdd();
  ASSERT_TRUE(req->ok) << req->error;
  EXPECT_EQ(req->text.size(), 4u);
  EXPECT_TRUE(req->text == before || req->text == after) << req->text;
}

TEST(Server, PurchaseLogAppendsOneEscapedLinePerValueAndKeepsThem) {
  ServerProcess server;
  ASSERT_GT(server.port, 0);
  auto first = Post(server.Url("/App/QB/W_data.php"),
                    {{"dataWrite", "2026.03.07.02.15.00 [Default]\nProcessPurchase: PASS. Product: 'gold_100_pack'\n"}});
  ASSERT_TRUE(first->ok) << first->error;
  EXPECT_EQ(first->text, "OK");
  // Holds a typed backslash followed by n as well as a real CR LF. In the log the typed backslash
  // is doubled and the line break becomes \r\n in letters, so the two stay distinguishable and one
  // value cannot pass for two log lines.
  auto forged = Post(server.Url("/App/QB/W_data.php"), {{"dataWrite", "a\\nb\r\nforged line\x01"}});
  ASSERT_TRUE(forged->ok);
  // Read while the server is still running: the line has to be in the file by the time the OK
  // arrives.
  EXPECT_EQ(ReadFile(server.logFile),
            "2026.03.07.02.15.00 [Default]\\nProcessPurchase: PASS. Product: 'gold_100_pack'\\n\n"
            "a\\\\nb\\r\\nforged line\\x01\n");
  // A line sent again (its sender never saw the answer) is answered and kept once.
  auto repeat = Post(server.Url("/App/QB/W_data.php"), {{"dataWrite", "a\\nb\r\nforged line\x01"}});
  ASSERT_TRUE(repeat->ok);
  EXPECT_EQ(repeat->text, "OK");
  // A restarted server appends to the same file, and still knows what it holds.
  const fs::path log = server.logFile;
  // Exit code 0 means an orderly stop. The first server has to be gone before the second one opens
  // the same log.
  EXPECT_EQ(server.Stop(), 0);
  ServerProcess again({"--log-file", log.string()});
  ASSERT_TRUE(Post(again.Url("/App/QB/W_data.php"), {{"dataWrite", "third"}})->ok);
  ASSERT_TRUE(Post(again.Url("/App/QB/W_data.php"), {{"dataWrite", "third"}})->ok);
  ASSERT_TRUE(Post(again.Url("/App/QB/W_data.php"),
                   {{"dataWrite", "2026.03.07.02.15.00 [Default]\nProcessPurchase: PASS. Product: 'gold_100_pack'\n"}})
                  ->ok);
  const std::string all = ReadFile(log);
  // Three lines are left: the purchase, the forged one and "third". The second "third" tests a
  // repeat within one run, the purchase sent last a repeat from before the restart; had that been
  // appended, "third" would not be the final line.
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 3);
  EXPECT_TRUE(all.ends_with("\nthird\n"));
}

TEST(Server, RejectsWhatItDoesNotServe) {
  ServerProcess server;
  ASSERT_GT(server.port, 0);
  struct Case {
    const char* name;
    std::string path;
    net::Form form;
    long status;
  } cases[] = {
      {"date without its field", "/date", {{"x", "1"}}, 400},
      {"date with another value", "/date", {{"test", "other"}}, 400},
      {"log without dataWrite", "/App/QB/W_data.php", {{"data", "x"}}, 400},
      {"body far over the limit", "/App/QB/W_data.php", {{"dataWrite", std::string(70 * 1024, 'a')}}, 413},
      // "dataWrite=" is 10 bytes: one past the stated limit.
      {"body one byte over", "/App/QB/W_data.php", {{"dataWrite", std::string(dsserver::kMaxBodyBytes - 9, 'a')}}, 413},
      {"unknown path", "/App/QB/other.php", {{"dataWrite", "x"}}, 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto req = Post(server.Url(c.path), c.form);
    // Post also returns a request that timed out, with `ok` false. Asking for `done` and the exact
    // status keeps a silent server from passing as one that refused.
    EXPECT_TRUE(req->done);
    EXPECT_FALSE(req->ok);
    EXPECT_EQ(req->status, c.status);
  }
  // A request line that is not HTTP at all.
  int fd = Connect(server.port);
  ASSERT_GE(fd, 0);
  const std::string junk = "NOT A REQUEST\r\n\r\n";
  ASSERT_EQ(::send(fd, junk.data(), junk.size(), 0), static_cast<ssize_t>(junk.size()));
  bool closed = false;
  // rfind(text, 0) == 0 means "starts with". Stopping at the blank line after the headers makes
  // the check independent of when the server closes.
  EXPECT_EQ(ReadUntilClosed(fd, 3s, &closed, "\r\n\r\n").rfind("HTTP/1.1 400", 0), 0u);
  ::close(fd);
  // Stopped first, so that both files are final when read. The empty log shows that none of the
  // refused requests left a line.
  server.Stop();
  EXPECT_EQ(ReadFile(server.logFile), "");
  // One request line each on stderr.
  const std::string err = ReadFile(server.errFile);
  EXPECT_NE(err.find("POST /date 400"), std::string::npos) << err;
  EXPECT_NE(err.find("POST /App/QB/W_data.php 413"), std::string::npos) << err;
  // The oversized bodies were long runs of 'a'; a hundred of them in a row on stderr would mean
  // that request bodies are copied there.
  EXPECT_EQ(err.find(std::string(100, 'a')), std::string::npos);
}

TEST(Server, ASlowSenderIsDroppedAndOthersAreStillServed) {
  ServerProcess server({"--timeout", "1"});
  ASSERT_GT(server.port, 0);
  int fd = Connect(server.port);
  ASSERT_GE(fd, 0);
  // Announces 100 body bytes and sends only the 10 of "dataWrite=", so the server is left waiting
  // for 90 more.
  const std::string partial = "POST /App/QB/W_data.php HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\ndataWrite=";
  ::send(fd, partial.data(), partial.size(), 0);
  EXPECT_TRUE(Post(server.Url("/date"), {{"test", "test"}})->ok);
  bool closed = false;
  // Without a `stopAt` this reads past any answer up to the close itself. The 4 second cap leaves
  // room beyond the server's timeout of 1 second.
  ReadUntilClosed(fd, 4s, &closed);
  EXPECT_TRUE(closed);
  ::close(fd);
  EXPECT_EQ(ReadFile(server.logFile), "");
}

TEST(Server, APurchaseIsLoggedThroughTheRealEndpoint) {
  ServerProcess server;
  ASSERT_GT(server.port, 0);
  test::TestEngine t;
  net::InstallNet(*t.engine);
  sdk::InstallSdk(*t.engine);
  Hooks().localTime = [] {
    // tm counts years from 1900 and months from 0, so 126 and 11 are December 2026. The hour is 21
    // on purpose: the log line below shows it as 09, on a twelve-hour clock.
    std::tm tm{};
    tm.tm_year = 126;
    tm.tm_mon = 11;
    tm.tm_mday = 24;
    tm.tm_hour = 21;
    tm.tm_min = 30;
    return tm;
  };
  Hooks().gainGold = [](int) { return true; };
  PurchaseController::logEndpoint = PurchaseController::EndpointFromOption("http://127.0.0.1:" + std::to_string(server.port));
  PurchaseController* shop = nullptr;
  t.Start([&](Scene& s) { shop = &s.CreateNode("Shop").Add<PurchaseController>(); });
  // Lets the shop run just past its settle time before anything is bought.
  t.Seconds(PurchaseController::kSettleSeconds + 0.1);
  shop->BuyProductID("gold_35");
  t.Frames(1);
  sdk::BuyOnPurchaseSheet();
  t.Frames(1);
  // The transaction id is made during the purchase, so it is read back here to build the expected
  // log line.
  const auto orders = PurchaseController::StoredOrders();
  ASSERT_EQ(orders.size(), 1u);
  const auto until = std::chrono::steady_clock::now() + 8s;
  // The answer comes from another process in real time, so frames are run until the save is
  // reported, for at most 8 seconds.
  while (!t.Logged("Data Save..") && std::chrono::steady_clock::now() < until) {
    t.Frames(1);
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_TRUE(t.Logged("Data Save..OK"));
  // The sender's two line feeds, after the bracket and after the product, appear as \n in letters;
  // only the last one is the server's own line end.
  EXPECT_EQ(ReadFile(server.logFile), "2026.12.24.09.30.00 [" + orders[0].transactionId +
                                          "]\\nProcessPurchase: PASS. Product: 'gold_35'\\n\n");
  // Once the server has answered OK, no order may be left waiting to be logged.
  EXPECT_EQ(PurchaseController::UnloggedOrders(), 0);
  sdk::RemoveSdk(*t.engine);
  net::RemoveNet(*t.engine);
}

TEST(Server, WithServerRunsTheCommandBesideItAndStopsItAfter) {
  const fs::path root = fs::path(DS_TEST_DATA).parent_path().parent_path();
  const fs::path dir = fs::temp_directory_path() / ("ds-with-server-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The port is picked beforehand because the wrapper and the probe command must both be told the
  // same one.
  const int port = test::ClosedPort();
  // The command asks for the date and exits with 7; the wrapper hands that code back.
  const std::string probe = "exec 3<>/dev/tcp/127.0.0.1/" + std::to_string(port) +
                            " && printf 'POST /date HTTP/1.1\\r\\nHost: x\\r\\nContent-Type: "
                            "application/x-www-form-urlencoded\\r\\nContent-Length: 9\\r\\nConnection: "
                            "close\\r\\n\\r\\ntest=test' >&3 && cat <&3 > '" + (dir / "answer").string() + "'; exit 7";
  // The probe sits inside double quotes for bash -c, so it may hold single quotes but no double
  // quotes. Its backslash sequences reach printf untouched, which turns them into the CR LF of the
  // request.
  const std::string cmd = "DS_SERVER_BIN='" + kServer + "' DS_SERVER_PORT=" + std::to_string(port) +
                          " XDG_DATA_HOME='" + dir.string() + "' '" + (root / "scripts/with-server").string() +
                          "' bash -c \"" + probe + "\" >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  // The probe ends in "; exit 7", which runs even if the request failed. This checks only that the
  // code is passed on; the saved answer below proves that the server was reachable.
  EXPECT_EQ(WEXITSTATUS(status), 7);
  const std::string answer = ReadFile(dir / "answer");
  EXPECT_NE(answer.find("200 OK"), std::string::npos) << answer;
  EXPECT_TRUE(answer.ends_with(LocalMMdd())) << answer;
  // Gone once the command ended.
  EXPECT_LT(Connect(port), 0);
  fs::remove_all(dir);
}

TEST(Server, BadOptionsExitWithTwoAndSayWhy) {
  const std::vector<std::vector<std::string>> cases = {
      {"--port", "http"}, {"--port", "70000"}, {"--port"}, {"--bogus"}, {"--timeout", "0"}, {"--bind", "my host"},
      {"--log-file", "/nonexistent-dir/for/sure/log.txt"},
  };
  // The output is read until the program ends, so each case must be one that makes it exit by
  // itself.
  for (const auto& extra : cases) {
    SCOPED_TRACE(extra[0] + (extra.size() > 1 ? " " + extra[1] : ""));
    std::string cmd = kServer;
    // The single quotes keep "my host" one argument, so it is the value that gets refused and not
    // a stray extra word.
    for (auto& a : extra) cmd += " '" + a + "'";
    // popen hands over stdout only; the message is expected on stderr, so the two are joined.
    cmd += " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int status = ::pclose(p);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(out.rfind("deadstock-server: ", 0), 0u) << out;
  }
}

// A connection from a chosen loopback address (127.0.0.0/8 is all loopback), so that a test can
// play many clients; -1 when it fails.
int ConnectFrom(const std::string& source, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The source port stays 0, which lets the system choose a free one; only the address is fixed by
  // the bind.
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
  return fd;
}

// Builds a complete request whose Content-Length is taken from `body`, which must already be
// form-encoded. With `close` false no Connection header is sent, and HTTP/1.1 then keeps the
// connection open for further requests.
std::string FormRequest(const std::string& path, const std::string& body, bool close = true) {
  return "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
         std::to_string(body.size()) + (close ? "\r\nConnection: close" : "") + "\r\n\r\n" + body;
}

// True when the peer closed the connection (or sent something) within `cap`.
bool AnsweredOrClosed(int fd, std::chrono::milliseconds cap, std::string* got = nullptr) {
  // A `cap` of 0 only looks at the present state. Without `got` nothing is read, so an answer
  // stays in the socket and a later call reports it again.
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(cap.count())) <= 0) return false;
  if (got) {
    char buf[512];
    // `got` is left as it was when the peer closed without sending. Otherwise it receives at most
    // one read of 512 bytes, enough for a status line.
    const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) got->assign(buf, static_cast<size_t>(n));
  }
  return true;
}

// 200 clients that open a request and never finish it, each address within its cap: they are all
// held, none of them holds up anyone else, and each is dropped at its deadline.
TEST(Server, TwoHundredSlowClientsDoNotHoldUpANormalRequest) {
  // The timeout has two sides: the slow clients must still be held when they are counted, and must
  // all be dropped soon enough for the waits at the end.
  ServerProcess server({"--timeout", "3"});
  ASSERT_GT(server.port, 0);
  std::vector<int> slow;
  for (int i = 0; i < 200; ++i) {
    const int fd = ConnectFrom("127.0.1." + std::to_string(1 + i / 8), server.port);  // 8 per address
    ASSERT_GE(fd, 0) << i;
    // The blank line that ends the headers is left out, so even the longer half never becomes a
    // full request.
    const std::string part = "POST /App/QB/W_data.php HTTP/1.1\r\nHost: x\r\nContent-Length: 40\r\n";
    ::send(fd, part.data(), i % 2 ? part.size() : 5, MSG_NOSIGNAL);  // half send a little, half most headers
    slow.push_back(fd);
  }
  // Only the normal request is timed. The bound below is half the 3 second timeout, so a request
  // that had to wait for the slow clients to expire would exceed it.
  const auto start = std::chrono::steady_clock::now();
  auto req = Post(server.Url("/date"), {{"test", "test"}});
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_TRUE(req->ok) << req->error;
  // Before, the worker pool was full and this waited for the slow ones' timeouts; the figure for
  // the notes comes from bench/server_latency.sh, not from this bound.
  EXPECT_LT(took.count(), 1500) << "a normal request waited behind the slow clients";
  std::cout << "normal request with 200 slow clients: " << took.count() << " ms\n";
  int held = 0;
  for (int fd : slow)
    if (!AnsweredOrClosed(fd, 0ms)) ++held;
  EXPECT_EQ(held, 200) << "slow clients within their caps are not refused";
  // Each one is dropped once its request did not arrive in time.
  int dropped = 0;
  // The deadlines run side by side, so the first wait takes up nearly all the time and the later
  // sockets have mostly been dropped already.
  for (int fd : slow) {
    if (AnsweredOrClosed(fd, 6s)) ++dropped;
    ::close(fd);
  }
  EXPECT_EQ(dropped, 200);
  EXPECT_EQ(ReadFile(server.logFile), "");
}

TEST(Server, OneAddressMayHoldOnlyAFewConnections) {
  ServerProcess server;
  ASSERT_GT(server.port, 0);
  std::vector<int> fds;
  int refused = 0;
  for (int i = 0; i < 20; ++i) {
    const int fd = ConnectFrom("127.0.2.1", server.port);
    ASSERT_GE(fd, 0);
    std::string got;
    // A held connection stays silent and a refused one gets its 503 at once, so silence for 100 ms
    // counts as held.
    if (AnsweredOrClosed(fd, 100ms, &got)) {
      EXPECT_EQ(got.rfind("HTTP/1.1 503", 0), 0u) << got;
      ++refused;
    }
    // Every socket stays open until the count is done; closing one early would free a slot and let
    // a later client in.
    fds.push_back(fd);
  }
  // Eight of the twenty are held, so twelve are refused.
  EXPECT_EQ(refused, 20 - 8);
  // Another address is served, and a freed slot is given again.
  EXPECT_TRUE(Post(server.Url("/date"), {{"test", "test"}})->ok);
  for (int fd : fds) ::close(fd);
  // Gives the server time to notice the closed sockets and free their slots before the same
  // address tries again.
  std::this_thread::sleep_for(200ms);
  const int again = ConnectFrom("127.0.2.1", server.port);
  // Asks for Connection: close, so the read below ends with the answer and does not run to its
  // cap.
  const std::string date = FormRequest("/date", "test=test");
  ::send(again, date.data(), date.size(), MSG_NOSIGNAL);
  bool closed = false;
  EXPECT_EQ(ReadUntilClosed(again, 3s, &closed).rfind("HTTP/1.1 200", 0), 0u);
  ::close(again);
}

TEST(Server, AKeptAliveConnectionIsAnsweredRequestAfterRequest) {
  ServerProcess server;
  ASSERT_GT(server.port, 0);
  const int fd = ConnectFrom("127.0.0.1", server.port);
  ASSERT_GE(fd, 0);
  // Two pipelined in one send, then three more one by one: five answers on one connection.
  const std::string one = FormRequest("/date", "test=test", false);
  const std::string two = one + FormRequest("/App/QB/W_data.php", "dataWrite=kept", false);
  ::send(fd, two.data(), two.size(), MSG_NOSIGNAL);
  for (int i = 0; i < 3; ++i) ::send(fd, one.data(), one.size(), MSG_NOSIGNAL);
  std::string all;
  const auto until = std::chrono::steady_clock::now() + 3s;
  // Counts over the whole text on each call, so a status line split between two reads is counted
  // once its rest has arrived.
  auto count = [&] {
    size_t n = 0;
    for (size_t at = all.find("HTTP/1.1 200"); at != std::string::npos; at = all.find("HTTP/1.1 200", at + 1)) ++n;
    return n;
  };
  while (count() < 5 && std::chrono::steady_clock::now() < until) {
    char buf[2048];
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) > 0) {
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      all.append(buf, static_cast<size_t>(n));
    }
  }
  EXPECT_EQ(count(), 5u) << all;
  ::close(fd);
  // The log request was the second of the pipelined pair, so its body was cut exactly where the
  // next request began.
  EXPECT_EQ(ReadFile(server.logFile), "kept\n");
  // A client that sends its request and closes its side (as `nc` does) still gets its answer.
  const int half = ConnectFrom("127.0.0.1", server.port);
  // Sent without Connection: close, so the close checked below has to follow from the client
  // having shut its sending side.
  const std::string date = FormRequest("/date", "test=test", false);
  ::send(half, date.data(), date.size(), MSG_NOSIGNAL);
  ::shutdown(half, SHUT_WR);
  bool closed = false;
  EXPECT_EQ(ReadUntilClosed(half, 3s, &closed).rfind("HTTP/1.1 200", 0), 0u);
  EXPECT_TRUE(closed);
  ::close(half);
}

TEST(Server, TheStatedBodyLimitIsTheOneTaken) {
  ServerProcess server;
  ASSERT_GT(server.port, 0);
  // The counterpart of the "one byte over" case above: 10 bytes of field name plus this value make
  // exactly kMaxBodyBytes, and one more is answered 413.
  const std::string value(dsserver::kMaxBodyBytes - 10, 'x');  // "dataWrite=" + value: exactly the limit
  auto req = Post(server.Url("/App/QB/W_data.php"), {{"dataWrite", value}});
  EXPECT_TRUE(req->ok) << req->status;
  EXPECT_EQ(ReadFile(server.logFile), value + "\n");
}

// A disk that fills up part-way through a line: the line is taken out again and answered 500,
// and the next line that fits is whole, on a line of its own. (A file size limit on the server
// plays the full disk; the log starts nearly full so that the server's own stderr stays below it.)
TEST(Server, AFullDiskLeavesOnlyWholeLines) {
  const fs::path dir = fs::temp_directory_path() / ("ds-server-full-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path log = dir / "purchases.log";
  constexpr long kLimit = 4096;
  std::string expected;
  // 39 lines of 99 bytes make 3861, which leaves 235 bytes below the limit of 4096.
  for (int i = 0; i < 39; ++i) expected += std::string(98, 'o') + "\n";
  std::ofstream(log, std::ios::binary) << expected;
  {
    ServerProcess server({"--log-file", log.string()}, kLimit);
    ASSERT_GT(server.port, 0);
    int ok = 0, failed = 0;
    for (int i = 0; i < 5; ++i) {
      // The leading digit makes each line different; equal ones would count as repeats, answered
      // OK without being written. With its line end each takes 99 bytes, so two fit (4059) and the
      // third would reach 4158.
      const std::string line = std::to_string(i) + std::string(97, 'a');
      auto req = Post(server.Url("/App/QB/W_data.php"), {{"dataWrite", line}});
      if (req->ok) {
        ++ok;
        expected += line + "\n";
      } else {
        EXPECT_EQ(req->status, 500);
        ++failed;
      }
    }
    EXPECT_EQ(ok, 2);
    EXPECT_EQ(failed, 3);
    EXPECT_EQ(ReadFile(log), expected);
    // Fills the file to the last byte: 4096 - 4059 - 1 gives 36 characters, and the line end is
    // the 37th. It fits only if the failed lines left nothing behind.
    const std::string fits(static_cast<size_t>(kLimit) - expected.size() - 1, 'b');
    ASSERT_TRUE(Post(server.Url("/App/QB/W_data.php"), {{"dataWrite", fits}})->ok);
    EXPECT_EQ(ReadFile(log), expected + fits + "\n");
    server.Stop();
    EXPECT_NE(ReadFile(server.errFile).find("the line was taken out again"), std::string::npos);
  }
  fs::remove_all(dir);
}

TEST(Server, ALogThatEndsInsideALineIsClosedFirst) {
  const fs::path dir = fs::temp_directory_path() / ("ds-server-cut-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path log = dir / "purchases.log";
  // The temporary stream is closed at the end of this statement, so the cut-off text is on disk
  // before the server opens the log.
  std::ofstream(log, std::ios::binary) << "whole\nhalf a li";
  {
    ServerProcess server({"--log-file", log.string()});
    ASSERT_GT(server.port, 0);
    ASSERT_TRUE(Post(server.Url("/App/QB/W_data.php"), {{"dataWrite", "next"}})->ok);
  }
  // The old fragment stays as it was and only gets its missing line end; otherwise "next" would be
  // glued to it.
  EXPECT_EQ(ReadFile(log), "whole\nhalf a li\nnext\n");
  fs::remove_all(dir);
}

TEST(Server, OtherMachinesAreLetInOnlyWithPublic) {
  // Returns the exit code with stdout and stderr joined. A program ended by a signal gives -1,
  // which matches neither of the codes expected below.
  auto run = [](const std::string& args) {
    FILE* p = ::popen((kServer + " " + args + " 2>&1").c_str(), "r");
    std::string out;
    char buf[256];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int status = ::pclose(p);
    return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, out);
  };
  // --help after the options: they are checked, nothing is bound.
  for (const char* loopback : {"127.0.0.1", "127.9.9.9", "::1", "::ffff:127.0.0.1", "localhost"}) {
    SCOPED_TRACE(loopback);
    EXPECT_EQ(run(std::string("--bind ") + loopback + " --help").first, 0);
  }
  for (const char* other : {"0.0.0.0", "::", "10.0.0.1", "::ffff:10.0.0.1", "128.0.0.1"}) {
    SCOPED_TRACE(other);
    const auto refused = run(std::string("--bind ") + other + " --help");
    EXPECT_EQ(refused.first, 2);
    EXPECT_NE(refused.second.find("add --public"), std::string::npos) << refused.second;
    EXPECT_EQ(run(std::string("--bind ") + other + " --public --help").first, 0);
  }
  // With --public it listens, and says plainly what that means.
  ServerProcess server({"--bind", "0.0.0.0", "--public"});
  server.Stop();
  EXPECT_NE(ReadFile(server.errFile).find("warning: listening on 0.0.0.0"), std::string::npos)
      << ReadFile(server.errFile);
}

}  // namespace
}  // namespace ds
