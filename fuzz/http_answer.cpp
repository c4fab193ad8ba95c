// Whatever a web endpoint sends back (the fuzz input is the whole raw answer of a loopback
// server), a post ends in time, is ok only for a 2xx answer read in full, keeps no more than its
// size cap and always says why it failed.
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "LoopbackSocket.h"
#include "platform/core/Log.h"
#include "platform/net/Http.h"

namespace {

constexpr std::size_t kCap = 512;

struct AnswerServer {
  int port = 0;
  std::mutex mutex;
  std::string answer;

  AnswerServer() {
    const int listenFd = dsfuzz::ListenAny(port);
    if (listenFd < 0) __builtin_trap();
    std::thread([this, listenFd] {
      for (;;) {
        const int fd = accept(listenFd, nullptr, nullptr);
        if (fd < 0) continue;
        Serve(fd);
        close(fd);
      }
    }).detach();
  }

  void Serve(int fd) {
    dsfuzz::SetTimeouts(fd, 500);
    // Read the request's head and body (the form is short) before answering, as a server would.
    std::string request;
    char buf[2048];
    for (;;) {
      const std::size_t head = request.find("\r\n\r\n");
      if (head != std::string::npos) {
        const std::size_t lenAt = request.find("Content-Length: ");
        const std::size_t want = lenAt == std::string::npos ? 0 : std::stoul(request.substr(lenAt + 16));
        if (request.size() >= head + 4 + want) break;
      }
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      request.append(buf, static_cast<std::size_t>(n));
    }
    std::string reply;
    {
      std::lock_guard<std::mutex> lock(mutex);
      reply = answer;
    }
    dsfuzz::SendAll(fd, reply.data(), reply.size());
    shutdown(fd, SHUT_WR);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (ds::Log::SetLevel(ds::Log::Level::Off), true);
  (void)quiet;
  static AnswerServer server;
  {
    std::lock_guard<std::mutex> lock(server.mutex);
    server.answer.assign(reinterpret_cast<const char*>(data), size);
  }
  ds::net::PostOptions options;
  options.connectSeconds = 1;
  options.totalSeconds = 1;
  options.maxBytes = kCap;
  auto req = ds::net::PostForm("http://127.0.0.1:" + std::to_string(server.port) + "/date", {{"test", "test"}},
                               options);
  const auto start = std::chrono::steady_clock::now();
  while (!req->done) {
    ds::net::Poll();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    // The total deadline plus a generous margin: past it the post hangs.
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(4)) __builtin_trap();
  }
  if (ds::net::Pending() != 0) __builtin_trap();
  if (req->text.size() > kCap) __builtin_trap();
  if (req->ok) {
    if (req->status < 200 || req->status > 299 || !req->error.empty()) __builtin_trap();
  } else if (req->error.empty()) {
    __builtin_trap();
  }
  return 0;
}
