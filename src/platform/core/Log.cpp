/*
 * Drops lines below one process-wide level and sends the rest to stderr, to the file if one is
 * open, and to the capture list if one is set.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <fstream>
#include <mutex>

namespace ds::Log {
namespace {
Level g_level = Level::Info;
std::ofstream g_file;
std::vector<std::string>* g_capture = nullptr;
std::mutex g_write;  // start-up work logs from worker threads too
const char* Tag(Level l) {
  switch (l) {
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Warn: return "warn";
    case Level::Error: return "error";
    default: return "";
  }
}
}  // namespace

void SetLevel(Level level) { g_level = level; }
Level GetLevel() { return g_level; }

bool OpenFile(const std::string& path) {
  // An open ofstream refuses a second open, and is_open would still answer true for the old file.
  CloseFile();
  g_file.open(path, std::ios::app);
  return g_file.is_open();
}
void CloseFile() {
  if (g_file.is_open()) g_file.close();
}
void SetCapture(std::vector<std::string>* lines) { g_capture = lines; }

void Write(Level level, const std::string& line) {
  if (level < g_level) return;
  // One lock spans all the outputs, so lines from different threads stay whole and keep the same
  // order in each.
  const std::lock_guard<std::mutex> lock(g_write);
  std::fprintf(stderr, "[%s] %s\n", Tag(level), line.c_str());
  if (g_file.is_open()) {
    g_file << '[' << Tag(level) << "] " << line << '\n';
    // Flushed line by line, so the file is current even if the process dies next.
    g_file.flush();
  }
  if (g_capture) g_capture->push_back(line);
}

}  // namespace ds::Log
