#pragma once
// Plain log lines to stderr, an optional file, and a capture list for tests.
#include <sstream>
#include <string>
#include <vector>

namespace ds::Log {

enum class Level { Debug = 0, Info, Warn, Error, Off };

void SetLevel(Level level);
Level GetLevel();
bool OpenFile(const std::string& path);  // appends; false when it cannot be opened
void CloseFile();
// While a capture list is set every line is also appended to it (tests read what was logged).
void SetCapture(std::vector<std::string>* lines);
void Write(Level level, const std::string& line);

template <class... A>
std::string Str(const A&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}
template <class... A> void Debug(const A&... a) { if (GetLevel() <= Level::Debug) Write(Level::Debug, Str(a...)); }
template <class... A> void Info(const A&... a) { if (GetLevel() <= Level::Info) Write(Level::Info, Str(a...)); }
template <class... A> void Warn(const A&... a) { if (GetLevel() <= Level::Warn) Write(Level::Warn, Str(a...)); }
template <class... A> void Error(const A&... a) { if (GetLevel() <= Level::Error) Write(Level::Error, Str(a...)); }

}  // namespace ds::Log
