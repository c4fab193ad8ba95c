/*
 * Hooks up the stop signals, drives one session from start to exit code, and supplies the quoting
 * used for JSON text. The signal handler goes no further than the session's stop flag, so an
 * interrupted run still reaches its normal finish and report.
 */
#include "app/App.h"

#include <csignal>
#include <cstdio>

#include "app/AppSession.h"

namespace ds {
namespace {
void OnSignal(int) { AppSession::RequestStop(); }
}  // namespace

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

int RunApp(const std::vector<std::string>& args) {
  AppSession session;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  if (!session.Start(args)) return session.exitCode();
  session.Run();
  return session.Finish();
}

}  // namespace ds
