/*
 * Sends form posts to real servers on loopback ports and checks the encoding, the outcome of each
 * kind of failure, cancelling, waiting in a routine and the https certificate check. PostForm
 * returns at once with a shared Request, and the tests then poll until its done flag is set:
 * WaitDone polls directly, while the routine test leaves that to the frame hook added by
 * InstallNet. Only then are ok, status, error and text compared. The pool of transfers is shared
 * by the whole process, so several tests end by checking that nothing is pending.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/net/Http.h"
#include "support/Ports.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

using namespace std::chrono_literals;

// A real HTTP server on a loopback port, run on its own threads for the length of a test.
class LoopbackServer {
 public:
  // The routes are set before the server listens, and the constructor returns only once it is
  // running or about five seconds have passed, so a test can post straight away.
  LoopbackServer() {
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      // Three views of one post in a single string: the content type, the raw body as sent, and
      // the name field as the server decoded it. A wrong escape shows up in the second or the
      // third part.
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body + "|" + req.get_param_value("name"),
                      "text/plain");
    });
    server_.Post("/slow", [](const httplib::Request&, httplib::Response& res) {
      // Longer than the half-second deadline of the failure test, so that request has to give up
      // before any answer exists.
      std::this_thread::sleep_for(1500ms);
      res.set_content("late", "text/plain");
    });
    server_.Post("/huge", [](const httplib::Request&, httplib::Response& res) {
      // set_content announces the length, 262144 bytes, so a client with a cap of 65536 can refuse
      // it from the header alone.
      res.set_content(std::string(256 * 1024, 'x'), "text/plain");
    });
    // No length given up front: the cap has to stop it while it streams.
    server_.Post("/stream", [](const httplib::Request&, httplib::Response& res) {
      // The provider is called again and again with the count of bytes sent so far: 64 chunks of
      // 8192 make the 512 KiB, then done() ends the body. When the client hangs up at its cap,
      // write returns false and that ends the response.
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        if (offset >= 512 * 1024) {
          sink.done();
          return true;
        }
        const std::string chunk(8192, 'y');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    server_.Post("/teapot", [](const httplib::Request&, httplib::Response& res) {
      res.status = 503;
      res.set_content("busy", "text/plain");
    });
    // Binding comes before the thread starts, so the port the system picked is known by the time
    // Url is called.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the listen loop runs would be lost and leave join() waiting for ever.
    for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(1ms);
  }
  ~LoopbackServer() {
    // stop() makes the listen loop return, and join() then waits for it. Destroying a std::thread
    // that is still joinable would end the program.
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// Polls the pool the way the frame hook does, with a hard cap so a fault shows as a failure.
void WaitDone(const std::shared_ptr<net::Request>& req, std::chrono::milliseconds cap = 8000ms) {
  const auto until = std::chrono::steady_clock::now() + cap;
  // Reaching the cap is not reported here, so callers check done themselves before they look at
  // the result.
  while (!req->done && std::chrono::steady_clock::now() < until) {
    net::Poll();
    std::this_thread::sleep_for(2ms);
  }
}

TEST(FormEncoding, EscapesEverythingButUnreservedCharacters) {
  EXPECT_EQ(net::EncodeForm({{"test", "test"}}), "test=test");
  // A space becomes +, which is why a real + has to be sent as %2B, as the next check shows. The &
  // and = inside a value are escaped too, or the server would split the field there.
  EXPECT_EQ(net::EncodeForm({{"a b", "x&y=z"}, {"k", "2026.01.02 [Default]\n"}}),
            "a+b=x%26y%3Dz&k=2026.01.02+%5BDefault%5D%0A");
  // One Korean letter is three bytes in UTF-8, and each byte is escaped on its own.
  EXPECT_EQ(net::EncodeForm({{"u", "\xED\x95\x9C%+"}}), "u=%ED%95%9C%25%2B");
  EXPECT_EQ(net::EncodeForm({}), "");
}

TEST(FormPost, SuccessCarriesTheBodyAndTheFormArrivesDecoded) {
  LoopbackServer server;
  auto req = net::PostForm(server.Url("/echo"), {{"name", "a&b = c\nd"}, {"other", "1"}});
  EXPECT_FALSE(req->done);
  WaitDone(req);
  ASSERT_TRUE(req->done);
  EXPECT_TRUE(req->ok) << req->error;
  EXPECT_EQ(req->status, 200);
  EXPECT_EQ(req->error, "");
  EXPECT_EQ(req->text,
            "application/x-www-form-urlencoded|name=a%26b+%3D+c%0Ad&other=1|a&b = c\nd");
  EXPECT_EQ(net::Pending(), 0u);
}

TEST(FormPost, FailuresEndDoneButNeverOk) {
  LoopbackServer server;
  net::PostOptions quick;
  quick.connectSeconds = 1;
  quick.totalSeconds = 0.5;
  net::PostOptions capped;
  capped.maxBytes = 64 * 1024;
  struct Case {
    const char* name;
    std::string url;
    net::PostOptions options;
    // Zero where no HTTP answer came back. The size-cap rows keep 200, because the status had
    // arrived before the body grew too large: a status of 200 alone does not mean success, ok
    // does.
    long status;
    const char* errorPart;
  } cases[] = {
      {"not found", server.Url("/nothing"), {}, 404, "404"},
      {"server error", server.Url("/teapot"), {}, 503, "503"},
      {"past the deadline", server.Url("/slow"), quick, 0, "timed out"},
      {"past the size cap", server.Url("/huge"), capped, 200, "larger than 65536"},
      {"streamed past the size cap", server.Url("/stream"), capped, 200, "larger than 65536"},
      {"refused", "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/x", {}, 0, ""},
      {"other scheme", "file:///etc/passwd", {}, 0, "only http"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    auto req = net::PostForm(c.url, {{"test", "test"}}, c.options);
    WaitDone(req);
    ASSERT_TRUE(req->done);
    EXPECT_FALSE(req->ok);
    EXPECT_EQ(req->status, c.status);
    EXPECT_NE(req->error, "");
    EXPECT_NE(req->error.find(c.errorPart), std::string::npos) << req->error;
    // Well under the eight seconds WaitDone allows, so a request that ends only after a long stall
    // fails here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
  }
  EXPECT_EQ(net::Pending(), 0u);
}

TEST(FormPost, CancelAllEndsRunningTransfersAsFailed) {
  LoopbackServer server;
  auto req = net::PostForm(server.Url("/slow"), {});
  // One poll gets the transfer going. The answer is 1.5 s away and nothing polls after CancelAll,
  // so the cancelling itself has to mark the request done.
  net::Poll();
  net::CancelAll();
  EXPECT_TRUE(req->done);
  EXPECT_FALSE(req->ok);
  EXPECT_EQ(req->error, "cancelled");
  EXPECT_EQ(net::Pending(), 0u);
}

struct Awaiter : Component {
  std::shared_ptr<net::Request> req;
  std::string seen;
  // The url is taken by value because the routine outlives the call: the caller passes a
  // temporary, and a reference to it would dangle after the first co_await.
  Routine Ask(std::string url) {
    req = net::PostForm(url, {{"name", "routine"}});
    co_await Until([this] { return req->done; });
    // Filled on failure as well, so the loop that waits for seen to be non-empty ends either way
    // and the comparison shows the error.
    seen = req->ok ? req->text : "failed: " + req->error;
  }
};

TEST(FormPost, ARoutineWaitsWhileTheFrameHookPolls) {
  LoopbackServer server;
  test::TestEngine t;
  net::InstallNet(*t.engine);
  Awaiter* a = nullptr;
  t.Start([&](Scene& s) { a = &s.CreateNode("asker").Add<Awaiter>(); });
  a->StartRoutine(a->Ask(server.Url("/echo")));
  const auto until = std::chrono::steady_clock::now() + 8s;
  while (a->seen.empty() && std::chrono::steady_clock::now() < until) {
    t.Frames(1);
    // Frames run much faster than real time here, so the short sleep gives the server thread time
    // to answer.
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(a->seen, "application/x-www-form-urlencoded|name=routine|routine");
  net::RemoveNet(*t.engine);
}

}  // namespace
}  // namespace ds

namespace ds {
namespace {

// https against a loopback server with a certificate made for the test: trusted only when its
// CA is given, never silently accepted.
TEST(FormPost, HttpsChecksTheCertificate) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("ds-net-tls-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
  // Self-signed, so the certificate is its own CA. The address has to be in subjectAltName because
  // the URL names the host by IP, and -nodes leaves the key without a passphrase, which the server
  // could not be asked for.
  const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                          "-addext subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + cert +
                          "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) {
    fs::remove_all(dir);
    GTEST_SKIP() << "no openssl command to make a test certificate";
  }
  httplib::SSLServer server(cert.c_str(), key.c_str());
  server.Post("/date", [](const httplib::Request&, httplib::Response& res) { res.set_content("0307", "text/plain"); });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(1ms);
  const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/date";

  auto untrusted = net::PostForm(url, {{"test", "test"}});
  WaitDone(untrusted);
  EXPECT_TRUE(untrusted->done);
  EXPECT_FALSE(untrusted->ok);
  EXPECT_NE(untrusted->error, "");

  net::PostOptions trusting;
  // The only difference from the refused request above, so the success can come from nothing but
  // the given CA.
  trusting.caFile = cert;
  auto trusted = net::PostForm(url, {{"test", "test"}}, trusting);
  WaitDone(trusted);
  EXPECT_TRUE(trusted->ok) << trusted->error;
  EXPECT_EQ(trusted->text, "0307");

  // Stopped and joined before the directory goes, and before the thread object is destroyed.
  server.stop();
  thread.join();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace ds
