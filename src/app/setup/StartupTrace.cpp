#include "app/setup/StartupTrace.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/core/Log.h"

namespace ds {
namespace {

// The kernel's start time of this process (clock ticks since boot, /proc/self/stat field 22),
// so the time before main (loading the libraries) counts too.
double ProcessStartBoottimeMs() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  unsigned long long start = 0;
  // Fields after the command's closing parenthesis start at field 3.
  if (std::sscanf(stat.c_str() + close + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                  &start) != 1)
    return -1;
  const long ticks = sysconf(_SC_CLK_TCK);
  return ticks > 0 ? static_cast<double>(start) * 1000.0 / static_cast<double>(ticks) : -1;
}

double BoottimeMs() {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

}  // namespace

double MsSinceProcessStart() {
  static const double start = ProcessStartBoottimeMs();
  return start < 0 ? 0 : BoottimeMs() - start;
}

void StartupMark(const char* what) {
  if (Log::GetLevel() > Log::Level::Debug) return;
  Log::Debug("start-up: ", what, " at ", static_cast<int>(MsSinceProcessStart() + 0.5), " ms");
}

}  // namespace ds
