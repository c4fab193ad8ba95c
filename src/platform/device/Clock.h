#pragma once
// The device's local clock. By default it reads the system's local time; tests and the
// `--clock` option set it to a fixed local time, after which it runs on with the frames the
// engine plays (real frame time), so a headless run stays a pure function of its input.
#include <ctime>
#include <string>

namespace ds {

class Engine;

struct LocalTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

namespace DeviceClock {

LocalTime Now();
// As the C library's broken-down time (no weekday or day of the year filled in).
std::tm ToTm(const LocalTime& t);
inline std::tm NowTm() { return ToTm(Now()); }
// From now on the clock reads `t`, then runs on by Advance (the frame system) or by hand.
void Set(const LocalTime& t);
// "YYYY-MM-DDTHH:MM:SS"; false (and nothing changed) for anything else or an impossible date.
bool Parse(const std::string& text, LocalTime& out);
bool SetFromText(const std::string& text);
// Moves a set clock on; the system clock ignores it.
void Advance(double seconds);
bool IsSet();
// Back to the system clock.
void UseSystem();
// Lets the set clock run on with every frame the engine plays.
void Attach(Engine& engine);

// "MMddHHmmss" and "MMdd" read as decimal integers (the month's leading zero is lost).
int StampMMddHHmmss(const LocalTime& t);
int StampMMdd(const LocalTime& t);
inline int StampNow() { return StampMMddHHmmss(Now()); }

}  // namespace DeviceClock
}  // namespace ds
