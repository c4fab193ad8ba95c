/*
 * Tests the daily gold reward, the all-stages notice, the achievement ladders and the choice of
 * the date endpoint. The Rewards fixture points DailyReward at a local DateServer, fixes the local
 * date and counts the gold paid through the myBox link. MenuStart rebuilds the scene while the
 * store and the gold count live on, so calling it again plays a later visit; RunCheck then drives
 * a real HTTP request to its end. Other tests call Connection or the tier functions directly, or
 * send ScoreCheck.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <mutex>
#include <thread>

#include "feedback/Notice.h"
#include "menu/DailyReward.h"
#include "menu/ProgressionLinks.h"
#include "persistence/StoredKeys.h"
#include "platform/device/Config.h"
#include "platform/device/Language.h"
#include "platform/net/Http.h"
#include "platform/ui/Graphic.h"
#include "support/Ports.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

using namespace std::chrono_literals;

// The date endpoint on a loopback port, on its own thread: a small HTTP/1.1 server that reads one
// request a connection (headers, then the body by its Content-Length) and answers what the test
// set, or stalls on the path "/stall". The test binary links no server library, so it speaks the
// protocol itself; the client under test is the game's real one.
class DateServer {
 public:
  DateServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The port stays zero, so the system picks a free one; getsockname then reads it back for Url.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    ::listen(listen_, 8);
    thread_ = std::thread([this] { Serve(); });
  }
  // The flag ends the server's loops, which wait at most 20 ms between looks at it. The socket is
  // closed only after the join, because Serve polls it until then.
  ~DateServer() {
    stop_ = true;
    thread_.join();
    ::close(listen_);
  }
  void Answer(const std::string& text, int status = 200) {
    std::lock_guard<std::mutex> lock(mu_);
    answer_ = text;
    status_ = status;
  }
  int posts() {
    std::lock_guard<std::mutex> lock(mu_);
    return posts_;
  }
  std::string lastBody() {
    std::lock_guard<std::mutex> lock(mu_);
    return lastBody_;
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  bool Wait(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
  }
  void Serve() {
    while (!stop_) {
      if (!Wait(listen_, 20)) continue;
      const int fd = ::accept(listen_, nullptr, nullptr);
      if (fd < 0) continue;
      Handle(fd);
      ::close(fd);
    }
  }
  // Collects bytes until the headers and the announced body are in, since one recv may bring only
  // part of a request. A client that closes early, or a stop, ends it without an answer.
  void Handle(int fd) {
    std::string in;
    char buf[2048];
    size_t headerEnd = std::string::npos;
    size_t need = 0;
    while (!stop_) {
      if (!Wait(fd, 20)) continue;
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      in.append(buf, static_cast<size_t>(n));
      // Searches only until the blank line is found. Adding 4 steps over it, so headerEnd becomes
      // the index of the first body byte.
      if (headerEnd == std::string::npos && (headerEnd = in.find("\r\n\r\n")) != std::string::npos) {
        headerEnd += 4;
        // Header names ignore case, hence the lowered copy. The 15 is the length of
        // "content-length:", and stoul skips the space that follows. For the body "test=test" need
        // becomes 9; without the header it is 0.
        std::string lower = in.substr(0, headerEnd);
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const size_t cl = lower.find("content-length:");
        need = cl == std::string::npos ? 0 : std::stoul(lower.substr(cl + 15));
      }
      if (headerEnd != std::string::npos && in.size() >= headerEnd + need) break;
    }
    if (stop_) return;
    // Cuts out the text between the first two spaces: in "POST /date HTTP/1.1" they are at 4 and
    // 10, which leaves the 5 characters "/date".
    const std::string path = in.substr(in.find(' ') + 1, in.find(' ', in.find(' ') + 1) - in.find(' ') - 1);
    if (path == "/stall") {
      // Holds the connection open past every deadline of the client.
      for (int i = 0; i < 150 && !stop_; ++i) std::this_thread::sleep_for(10ms);
      return;
    }
    std::string body;
    int status = 200;
    {
      // Count and body are recorded before the reply goes out, so a client that has its answer
      // finds posts() and lastBody() up to date. The lock ends with this block and is not held
      // during send.
      std::lock_guard<std::mutex> lock(mu_);
      ++posts_;
      lastBody_ = in.substr(headerEnd);
      body = answer_;
      status = status_;
    }
    const std::string out = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") +
                            "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
                            "\r\nConnection: close\r\n\r\n" + body;
    ::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
  }

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mu_;
  std::string answer_ = "0307";
  int status_ = 200;
  int posts_ = 0;
  std::string lastBody_;
};

// tm counts months from 0 and years from 1900, so 126 is 2026 and Day(3, 7) is 7 March, the "0307"
// the server answers by default.
std::tm Day(int month, int day) {
  std::tm tm{};
  tm.tm_year = 126;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = 12;
  return tm;
}

struct Rewards : ::testing::Test {
  test::TestEngine t;
  DateServer server;
  DailyReward* rewards = nullptr;
  Text* noticeText = nullptr;
  Node* noticeNode = nullptr;
  Text* score = nullptr;
  int gold = 0;
  std::vector<std::string> notices;

  void SetUp() override {
    Language::SetKorean(false);
    net::InstallNet(*t.engine);
    progression::localTime = [] { return Day(3, 7); };
    DailyReward::dateEndpoint = server.Url("/date");
  }
  void TearDown() override { net::RemoveNet(*t.engine); }

  // A menu start: a fresh scene with the rewards on the controller's node.
  void MenuStart() {
    t.Start([this](Scene& s) {
      // Accepts gold only and refuses to go below zero, so gold holds exactly what was paid.
      LinksOf(s).myBox = [this](Money m, int d) {
        if (m != Money::Gold || gold + d < 0) return false;
        gold += d;
        return true;
      };
      Node& canvas = s.CreateNode("Canvas");
      Node& n = s.CreateNode("Notice", &canvas);
      n.Hide();
      noticeNode = &n;
      noticeText = &s.CreateNode("Text", &n).Add<Text>();
      n.Add<Notice>().noticeText = noticeText;
      score = &s.CreateNode("Score", &canvas).Add<Text>();
      Node& menu = s.CreateNode("MenuManager");
      rewards = &menu.Add<DailyReward>();
      rewards->notice = &n;
      rewards->tc = score;
    });
    t.Frames(1);
  }
  // Starts the daily check and steps frames until it has finished (the wall clock bounds it).
  void RunCheck() {
    rewards->node().Send("DailyReward");
    // The answer arrives in real time, not in game time, so each step also sleeps 2 ms to give the
    // server thread a chance. A failed ASSERT leaves only this helper; the calling test goes on.
    const auto until = std::chrono::steady_clock::now() + 8s;
    while (!rewards->checkFinished() && std::chrono::steady_clock::now() < until) {
      t.Frames(1);
      std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(rewards->checkFinished());
    t.Frames(1);
  }
  std::string NoticeShown() { return noticeNode->IsShownSelf() ? noticeText->text : ""; }
};

TEST_F(Rewards, TheFirstConfirmedDayPaysOneGoldAndTheSameDayPaysNothing) {
  MenuStart();
  RunCheck();
  EXPECT_EQ(server.posts(), 1);
  EXPECT_EQ(server.lastBody(), "test=test");
  EXPECT_EQ(gold, 1);
  EXPECT_EQ(t.store.GetInt(keys::kLastLoginDay), 307);
  EXPECT_EQ(NoticeShown(), "Good Day.\nDaily access reward. +1 Gold");

  // Same day, next menu start: nothing paid, but the all-stages check still runs.
  t.store.SetInt(std::string(keys::kStageProgressPrefix) + "4", 15);
  MenuStart();
  RunCheck();
  EXPECT_EQ(gold, 1);
  EXPECT_EQ(NoticeShown(), "Congratulations.\nYou have passed all stages. You can challenge the prestige.");
}

TEST_F(Rewards, TheYearsTurnStillPays) {
  t.store.SetInt(keys::kLastLoginDay, 1231);
  // The new day, 101, is smaller than the stored 1231, so the reward must depend on the day being
  // different, not larger.
  progression::localTime = [] { return Day(1, 1); };
  server.Answer("0101");
  MenuStart();
  RunCheck();
  EXPECT_EQ(gold, 1);
  EXPECT_EQ(t.store.GetInt(keys::kLastLoginDay), 101);
}

TEST_F(Rewards, WrongAnswersFailuresAndHangsPayNothing) {
  struct Case {
    const char* what;
    std::string path;
    std::string answer;
    int status;
  };
  const Case cases[] = {
      {"a line break after the digits", "/date", "0307\n", 200},
      {"another date", "/date", "0308", 200},
      {"an error status with the right digits", "/date", "0307", 500},
      {"an empty answer", "/date", "", 200},
      {"nothing listening", "", "", 200},
      {"an endpoint that stalls", "/stall", "", 200},
      {"an address that is not http", "", "", 200},
  };
  t.store.SetInt(std::string(keys::kStageProgressPrefix) + "4", 15);
  for (const Case& c : cases) {
    server.Answer(c.answer, c.status);
    std::string url = server.Url(c.path);
    // The labels of two rows also select their address here, so rewording them in the table alone
    // would send those rows to the plain server URL.
    if (std::string(c.what) == "nothing listening") url = "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/date";
    if (std::string(c.what) == "an address that is not http") url = "file:///etc/passwd";
    DailyReward::dateEndpoint = url;
    MenuStart();
    // Set after MenuStart, which builds a new DailyReward each time, and well below the 1.5 s the
    // server stalls.
    rewards->deadlineSeconds = 0.5f;
    RunCheck();
    EXPECT_EQ(gold, 0) << c.what;
    EXPECT_EQ(t.store.GetInt(keys::kLastLoginDay), 0) << c.what;
    EXPECT_EQ(rewards->confirmedDay(), -1) << c.what;
    // No all-stages notice in a visit whose check failed.
    EXPECT_EQ(NoticeShown(), "") << c.what;
    EXPECT_EQ(t.store.GetInt(keys::kAllStagesNoticeShown), 0) << c.what;
  }
}

TEST_F(Rewards, TheAllStagesNoticeShowsOnceWithItsSecondHalfLater) {
  t.store.SetInt(std::string(keys::kStageProgressPrefix) + "4", 15);
  t.store.SetInt(keys::kLastLoginDay, 307);
  MenuStart();
  // With 307 already stored no gold is due, which leaves the all-stages check to be seen alone.
  rewards->Connection(307);
  EXPECT_EQ(NoticeShown(), "Congratulations.\nYou have passed all stages. You can challenge the prestige.");
  // The second half replaces the first between 5.4 and 5.6 s, and the shown flag is set with it,
  // not with the first half.
  t.Seconds(5.4);
  EXPECT_EQ(t.store.GetInt(keys::kAllStagesNoticeShown), 0);
  t.Seconds(0.2);
  EXPECT_EQ(NoticeShown(), "Quest boards can continue to challenge.");
  EXPECT_EQ(t.store.GetInt(keys::kAllStagesNoticeShown), 1);
  MenuStart();
  rewards->Connection(307);
  EXPECT_EQ(NoticeShown(), "");
  // Stage 4 at 14 shows nothing either.
  t.store.SetInt(keys::kAllStagesNoticeShown, 0);
  t.store.SetInt(std::string(keys::kStageProgressPrefix) + "4", 14);
  rewards->Connection(307);
  EXPECT_EQ(NoticeShown(), "");
}

TEST(RewardLadders, Tiers) {
  struct Case {
    int value;
    int step, gold;  // step -1: no tier
  };
  // The rows sit around the thresholds, and a round number still belongs to the tier below: 100
  // kills have no tier, 101 reach step 0; 1000 stay there, 1001 reach step 1.
  const Case kills[] = {{0, -1, 0},      {100, -1, 0},     {101, 0, 2},      {1000, 0, 2},
                        {1001, 1, 5},    {10001, 2, 20},   {100000, 2, 20},  {100001, 3, 50},
                        {1000001, 4, 200}};
  for (const Case& c : kills) {
    auto tier = DailyReward::KillTier(c.value);
    EXPECT_EQ(tier ? tier->step : -1, c.step) << c.value;
    if (tier) {
      EXPECT_EQ(tier->gold, c.gold) << c.value;
      EXPECT_EQ(tier->id, c.step == 0 ? 1 : 0) << c.value;
    }
  }
  const Case scores[] = {{100000, -1, 0},   {100001, 0, 1},     {500001, 1, 2},     {1000001, 2, 3},
                         {5000001, 3, 4},   {10000001, 4, 5},   {50000001, 5, 10},  {100000000, 5, 10},
                         {100000001, 6, 20}};
  for (const Case& c : scores) {
    auto tier = DailyReward::ScoreTier(c.value);
    EXPECT_EQ(tier ? tier->step : -1, c.step) << c.value;
    if (tier) {
      EXPECT_EQ(tier->gold, c.gold) << c.value;
    }
  }
  // This ladder matches the exact values 1 to 4; unlike the others it has no tier above its last
  // one.
  const Case third[] = {{0, -1, 0}, {1, 0, 10}, {2, 1, 10}, {3, 2, 20}, {4, 3, 20}, {5, -1, 0}};
  for (const Case& c : third) {
    auto tier = DailyReward::ThirdTier(c.value);
    EXPECT_EQ(tier ? tier->step : -1, c.step) << c.value;
    if (tier) {
      EXPECT_EQ(tier->gold, c.gold) << c.value;
    }
  }
}

TEST_F(Rewards, TheScoreCheckPaysTheTierWhoseStepIsDue) {
  t.store.SetInt(keys::kKillTotal, 150);
  t.store.SetInt(keys::kScoreTotal, 1234567);
  t.store.SetInt(keys::kScoreRewardStep, 2);
  t.store.SetInt(keys::kThirdLadderValue, 3);
  t.store.SetInt(keys::kThirdLadderStep, 1);
  MenuStart();
  rewards->node().Send("ScoreCheck");
  // Payment comes about a second after the message. 150 kills are step 0, the default when none is
  // stored, and pay 2; 1,234,567 points are step 2, as stored, and pay 3; third value 3 is step 2
  // but 1 is stored, so it pays nothing.
  t.Seconds(0.9);
  EXPECT_EQ(gold, 0);
  t.Seconds(0.2);
  EXPECT_EQ(score->text, "Score : 1,234,567");
  // Kills 2 (with the 3D view wording), score 3; the third ladder's step does not match its tier.
  EXPECT_EQ(gold, 5);
  EXPECT_EQ(t.store.GetInt(keys::kKillRewardStep), 1);
  EXPECT_EQ(t.store.GetInt(keys::kScoreRewardStep), 3);
  EXPECT_EQ(t.store.GetInt(keys::kThirdLadderStep), 1);
  EXPECT_EQ(NoticeShown(), "Achievement!\n +3 Gold reward");
  // The same totals at the next start pay nothing.
  MenuStart();
  rewards->node().Send("ScoreCheck");
  t.Seconds(1.2);
  EXPECT_EQ(gold, 5);

  // A skipped tier is never paid: 2,000 kills with step 0.
  t.store.SetInt(keys::kKillTotal, 2000);
  t.store.SetInt(keys::kKillRewardStep, 0);
  // 2,000 kills are step 1 while 0 is stored; the steps must be equal, so nothing is paid and the
  // stored step does not move.
  MenuStart();
  rewards->node().Send("ScoreCheck");
  t.Seconds(1.2);
  EXPECT_EQ(gold, 5);
  EXPECT_EQ(t.store.GetInt(keys::kKillRewardStep), 0);
}

TEST_F(Rewards, TheFirstKillTierAnnouncesTheView) {
  t.store.SetInt(keys::kKillTotal, 150);
  MenuStart();
  rewards->node().Send("ScoreCheck");
  t.Seconds(1.2);
  // No other ladder has a tier due here, so the kill notice stays; in the test above the score
  // notice replaced it.
  EXPECT_EQ(gold, 2);
  EXPECT_EQ(NoticeShown(), "Achievement!\n +2 Gold reward and 3D View unlock.");
}

TEST(DateEndpoint, OptionThenConfigThenTheDefault) {
  test::TestEngine t;
  SetAppConfig(Config());
  EXPECT_EQ(DailyReward::EndpointFrom(""), "http://127.0.0.1:8787/date");
  SetAppConfig(Config::Parse("[net]\ndate_endpoint = https://example.test/date\n"));
  EXPECT_EQ(DailyReward::EndpointFrom(""), "https://example.test/date");
  EXPECT_EQ(DailyReward::EndpointFrom("http://10.0.0.2:9000/date"), "http://10.0.0.2:9000/date");
  // The app config is global, so it is emptied for the tests that follow.
  SetAppConfig(Config());
}

}  // namespace
}  // namespace ds

#include "platform/device/Clock.h"

namespace ds {
namespace {

TEST(RewardClock, TheDateCheckReadsTheDeviceClock) {
  test::TestEngine t;
  DeviceClock::Set({2026, 12, 31, 23, 59, 0});
  const std::tm tm = progression::LocalTime();
  EXPECT_EQ(tm.tm_mon + 1, 12);
  EXPECT_EQ(tm.tm_mday, 31);
  DeviceClock::UseSystem();
}

}  // namespace
}  // namespace ds
