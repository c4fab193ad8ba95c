#pragma once
// Loopback ports for tests of clients and servers.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ds::test {

// A loopback port that nothing listens on right now: the kernel hands out a free one, and the
// socket closes again before anyone could connect. 0 when no socket could be had.
inline int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
  ::close(fd);
  return ok ? ntohs(addr.sin_port) : 0;
}

}  // namespace ds::test
