/*
 * Sends form posts through libcurl's multi interface without blocking the frame. PostForm sets up
 * an easy handle and parks a Transfer under it in the one pool; each Poll, called by the frame
 * hook, lets curl move data, which arrives through OnBody, and Finish then hands the outcome to
 * the shared Request. The pool has no lock, so posting, polling and cancelling belong on one
 * thread. An entry leaves the pool through Finish or CancelAll, and both mark its Request done.
 */
#include "platform/net/Http.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace ds::net {
namespace {

// Held by unique_ptr so its address stays put when the map rehashes: curl keeps raw pointers to
// the struct and to errbuf until the easy handle is cleaned up.
struct Transfer {
  std::shared_ptr<Request> req;
  std::string body;
  std::size_t cap = 0;
  bool overCap = false;
  char errbuf[CURL_ERROR_SIZE] = {};
};

struct Pool {
  CURLM* multi = nullptr;
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // A body of exactly cap bytes passes. With a cap of 1000 and 900 held, a chunk of 101 is refused
  // whole, so the 900 stay.
  if (t->body.size() + n > t->cap) {
    // Returning short makes curl stop the transfer with a write error.
    t->overCap = true;
    return 0;
  }
  t->body.append(data, n);
  return n;
}

void Fail(Request& r, std::string why) {
  r.done = true;
  r.ok = false;
  r.error = std::move(why);
}

void Finish(CURL* easy, CURLcode result) {
  Pool& pool = ThePool();
  auto it = pool.transfers.find(easy);
  if (it == pool.transfers.end()) return;
  std::unique_ptr<Transfer> t = std::move(it->second);
  pool.transfers.erase(it);
  curl_multi_remove_handle(pool.multi, easy);

  Request& r = *t->req;
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  r.status = status;
  // Status and text are set before the outcome is judged, so a 404 fails yet keeps its page.
  r.text = std::move(t->body);
  // The flag is tested first because curl reports OnBody's refusal as a plain write error, which
  // would hide the real reason.
  if (t->overCap || result == CURLE_FILESIZE_EXCEEDED) {
    Fail(r, Log::Str("answer larger than ", t->cap, " bytes"));
  } else if (result != CURLE_OK) {
    Fail(r, t->errbuf[0] ? std::string(t->errbuf) : std::string(curl_easy_strerror(result)));
  } else if (status < 200 || status > 299) {
    Fail(r, Log::Str("HTTP status ", status));
  } else {
    r.done = true;
    r.ok = true;
    r.error.clear();
  }
  curl_easy_cleanup(easy);
}

bool SchemeAllowed(const std::string& url) {
  auto starts = [&](const char* p) {
    const std::string prefix = p;
    if (url.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

struct NetSystem : EngineSystem {
  void FrameStart(Scene&, Time&) override { Poll(); }
};
NetSystem g_system;

const bool g_registered = ProcessState::Register([] { CancelAll(); });

}  // namespace

std::string EncodeForm(const Form& fields) {
  static const char* hex = "0123456789ABCDEF";
  auto encode = [](const std::string& s, std::string& out) {
    // Unsigned, so bytes from 0x80 up neither break isalnum nor give a negative index into hex:
    // 0xC3 becomes %C3.
    for (unsigned char c : s) {
      if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
        out += static_cast<char>(c);
      } else if (c == ' ') {
        out += '+';
      } else {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
      }
    }
  };
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += '&';
    encode(fields[i].first, out);
    out += '=';
    encode(fields[i].second, out);
  }
  return out;
}

std::shared_ptr<Request> PostForm(const std::string& url, const Form& fields, PostOptions options) {
  (void)g_registered;
  auto req = std::make_shared<Request>();
  req->url = url;
  if (!SchemeAllowed(url)) {
    Fail(*req, "only http:// and https:// addresses are allowed");
    return req;
  }
  GlobalInit();
  Pool& pool = ThePool();
  if (!pool.multi) pool.multi = curl_multi_init();
  CURL* easy = curl_easy_init();
  if (!pool.multi || !easy) {
    if (easy) curl_easy_cleanup(easy);
    Fail(*req, "the HTTP client could not start");
    return req;
  }
  auto t = std::make_unique<Transfer>();
  t->req = req;
  t->cap = options.maxBytes;
  const std::string body = EncodeForm(fields);
  // curl takes whole milliseconds; adding 0.5 before the truncating cast rounds to nearest, so
  // 0.0126 s gives 13.
  auto ms = [](double s) { return static_cast<long>(s * 1000.0 + 0.5); };

  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is not followed: a 302 ends in Finish as "HTTP status 302".
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // One post per menu visit or purchase: no connection is kept open for later.
  curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  // The size must be set before COPYPOSTFIELDS, which copies that many bytes; the copy is needed
  // because body dies when this function returns, before the transfer runs.
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ms(options.connectSeconds));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms(options.totalSeconds));
  // Stops an answer whose announced length is over the cap; OnBody's count catches those that
  // announce none.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errbuf);
  if (!options.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str());
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "deadstock/" DS_VERSION);

  if (curl_multi_add_handle(pool.multi, easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    Fail(*req, "the HTTP client could not start the transfer");
    return req;
  }
  pool.transfers.emplace(easy, std::move(t));
  return req;
}

void Poll() {
  Pool& pool = ThePool();
  if (!pool.multi || pool.transfers.empty()) return;
  int running = 0;
  curl_multi_perform(pool.multi, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(pool.multi, &left)) {
    // The result is passed by value because removing the handle in Finish invalidates msg.
    if (msg->msg == CURLMSG_DONE) Finish(msg->easy_handle, msg->data.result);
  }
}

std::size_t Pending() { return ThePool().transfers.size(); }

void CancelAll() {
  Pool& pool = ThePool();
  for (auto& [easy, t] : pool.transfers) {
    curl_multi_remove_handle(pool.multi, easy);
    curl_easy_cleanup(easy);
    Fail(*t->req, "cancelled");
  }
  pool.transfers.clear();
  if (pool.multi) curl_multi_cleanup(pool.multi);
  // Null makes the next PostForm create a fresh multi handle, so posting works again after a
  // cancel.
  pool.multi = nullptr;
}

void InstallNet(Engine& engine) {
  GlobalInit();  // at start-up, not in the frame of the first post (about a millisecond)
  engine.AddSystem(&g_system);
}

void RemoveNet(Engine& engine) {
  engine.RemoveSystem(&g_system);
  CancelAll();
}

}  // namespace ds::net
