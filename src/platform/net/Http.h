#pragma once
// HTTP form posts that run in the background. One transfer pool per process, driven once per
// frame by the engine system that InstallNet adds; a routine waits for an answer with
//
//   auto req = net::PostForm(url, {{"test", "test"}});
//   co_await Until([&] { return req->done; });
//
// Capture by reference in the predicate: g++ 12 destroys a co_await operand's temporary closure
// twice, so a closure that owns a shared_ptr drops one reference too many.
//   if (req->ok) use(req->text);
//
// Every post has a connect deadline, a total deadline and a cap on the answer's size, so a
// server that never answers, answers slowly or answers too much ends as a failure, never a hang.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ds {
class Engine;
}

namespace ds::net {

using Form = std::vector<std::pair<std::string, std::string>>;

struct PostOptions {
  double connectSeconds = 5;     // reaching the server
  double totalSeconds = 10;      // the whole exchange
  std::size_t maxBytes = 1 << 20;  // the answer's body
  // https: certificates are always checked; this adds a CA bundle to trust (a private server's).
  std::string caFile;
};

// Filled in by the pool; read it on the main thread only.
struct Request {
  std::string url;
  bool done = false;   // finished, one way or the other
  bool ok = false;     // finished with a 2xx answer read in full
  long status = 0;     // HTTP status, 0 when no answer came
  std::string text;    // the answer's body (also for non-2xx answers, up to the cap)
  std::string error;   // why it is not ok: empty when ok
};

// `application/x-www-form-urlencoded` body: names and values percent-encoded, '&'-joined.
std::string EncodeForm(const Form& fields);

// Starts a POST in the background; only http:// and https:// addresses are accepted (anything
// else finishes at once with an error). The request stays alive in the pool until it finishes,
// whether or not the caller keeps it.
std::shared_ptr<Request> PostForm(const std::string& url, const Form& fields, PostOptions options = {});

// Moves every running transfer on and finishes those that are done. Called once per frame.
void Poll();
// Transfers still running.
std::size_t Pending();
// Ends every running transfer as failed ("cancelled") and frees the pool.
void CancelAll();

// Adds the frame hook that polls the pool to `engine`; RemoveNet takes it away and cancels
// whatever is still running (call it before the engine goes).
void InstallNet(Engine& engine);
void RemoveNet(Engine& engine);

}  // namespace ds::net
