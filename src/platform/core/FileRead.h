#pragma once
// Reading a small text file that someone else may have put there (the config, the level files):
// it must be a regular file no larger than the cap, which is checked on the opened file before
// any byte is read. A device (/dev/zero, /dev/urandom), a FIFO, a socket or a directory is
// refused at once instead of read without end or waited on.
#include <cstddef>
#include <string>

namespace ds {

inline constexpr std::size_t kMaxTextFileBytes = 1 << 20;  // 1 MiB

struct FileReadResult {
  bool ok = false;
  bool missing = false;  // there is nothing at the path (the error says so too)
  std::string text;
  std::string error;     // e.g. "it is a directory, not a file"; never the content
};

FileReadResult ReadTextFile(const std::string& path, std::size_t maxBytes = kMaxTextFileBytes);

}  // namespace ds
