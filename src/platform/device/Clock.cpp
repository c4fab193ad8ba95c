#include "platform/device/Clock.h"

#include <cstdio>
#include <ctime>

#include "platform/core/Engine.h"
#include "platform/core/ProcessState.h"

namespace ds::DeviceClock {
namespace {

bool g_set = false;
std::time_t g_base = 0;  // the set local time as a calendar count (timegm keeps it zone-free)
double g_offset = 0;     // seconds run on since it was set

const bool g_reg = ProcessState::Register([] {
  g_set = false;
  g_base = 0;
  g_offset = 0;
});

LocalTime FromTm(const std::tm& tm) {
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Advances the set clock by the real duration of every frame.
class ClockSystem : public EngineSystem {
 public:
  void FrameStart(Scene&, Time& time) override { Advance(time.realDeltaTime); }
};

}  // namespace

std::tm ToTm(const LocalTime& t) {
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  return tm;
}

LocalTime Now() {
  std::tm tm{};
  if (g_set) {
    const std::time_t t = g_base + static_cast<std::time_t>(g_offset);
    gmtime_r(&t, &tm);
  } else {
    const std::time_t t = std::time(nullptr);
    localtime_r(&t, &tm);
  }
  return FromTm(tm);
}

void Set(const LocalTime& t) {
  std::tm tm = ToTm(t);
  g_base = timegm(&tm);
  g_offset = 0;
  g_set = true;
}

bool Parse(const std::string& text, LocalTime& out) {
  LocalTime t;
  int used = 0;
  if (text.size() != 19 ||
      std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                  &t.second, &used) != 6 ||
      used != 19)
    return false;
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 || t.minute > 59 || t.second > 59 || t.hour < 0 ||
      t.minute < 0 || t.second < 0 || t.year < 1970)
    return false;
  // A day past the month's end (02-30) would roll over: refuse it.
  std::tm tm = ToTm(t);
  const std::time_t c = timegm(&tm);
  std::tm back{};
  gmtime_r(&c, &back);
  if (FromTm(back).day != t.day) return false;
  out = t;
  return true;
}

bool SetFromText(const std::string& text) {
  LocalTime t;
  if (!Parse(text, t)) return false;
  Set(t);
  return true;
}

void Advance(double seconds) {
  if (g_set && seconds > 0) g_offset += seconds;
}

bool IsSet() { return g_set; }

void UseSystem() { g_set = false; }

void Attach(Engine& engine) {
  static ClockSystem system;  // stateless: one serves every engine, which keeps no duplicates
  engine.AddSystem(&system);
}

int StampMMddHHmmss(const LocalTime& t) {
  return t.month * 100000000 + t.day * 1000000 + t.hour * 10000 + t.minute * 100 + t.second;
}

int StampMMdd(const LocalTime& t) { return t.month * 100 + t.day; }

}  // namespace ds::DeviceClock
