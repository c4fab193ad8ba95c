/*
 * Opens the path once and makes every check on that descriptor, so the file that was checked is
 * the file that is read. A refusal comes back as a short reason in the result, and text is kept
 * only when ok is true. Once the open has succeeded, all outcomes pass through the single close at
 * the end.
 */
#include "platform/core/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ds {
namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

}  // namespace

FileReadResult ReadTextFile(const std::string& path, std::size_t maxBytes) {
  FileReadResult r;
  // Non-blocking, so that opening a FIFO nobody writes to returns instead of waiting.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // ENOTDIR counts as missing too: a parent in the path is not a directory, so nothing can exist
    // below it.
    r.missing = errno == ENOENT || errno == ENOTDIR;
    r.error = std::strerror(errno);
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    r.error = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    r.error = std::string("it is ") + KindOf(st.st_mode) + ", not a file";
  } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    r.error = "it is " + std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes) +
              " allowed";
  } else {
    // The file may grow while it is read: never take more than the cap.
    r.text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    for (;;) {
      // A full buffer must grow before the next read, since a read of zero bytes would look like
      // the end of the file. It may reach one byte past the cap: with a cap of 10, a tenth byte
      // followed by end of file is accepted, while an eleventh proves the file too long.
      if (done == r.text.size()) {
        if (r.text.size() > maxBytes) break;
        r.text.resize(std::min(maxBytes + 1, r.text.size() + 4096));
      }
      const ssize_t n = ::read(fd, r.text.data() + done, r.text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        r.error = std::strerror(errno);
        break;
      }
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (r.error.empty() && done > maxBytes)
      r.error = "it grew past the " + std::to_string(maxBytes) + " bytes allowed while it was read";
    r.text.resize(std::min(done, r.text.size()));
    r.ok = r.error.empty();
    if (!r.ok) r.text.clear();
  }
  ::close(fd);
  return r;
}

}  // namespace ds
