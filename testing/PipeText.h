// What a child process wrote into a pipe, for tests that fork or start one.
#pragma once

#include <unistd.h>

#include <string>

namespace hollis::test {

// Reads `fd` until every writer has closed it, then closes it.
inline std::string ReadToEnd(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
  close(fd);
  return text;
}

}  // namespace hollis::test
