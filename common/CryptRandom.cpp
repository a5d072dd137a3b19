/*
 * Fills buffers from getrandom, looping because a call may return fewer bytes than asked.
 * Interrupted calls are repeated; a default span has no data pointer and gives 1.
 */
#include "common/CryptRandom.h"

#include <sys/random.h>

#include <cerrno>

int CryptInit() {
  uint8_t probe[8];
  return RandomBytes(probe);
}

void CryptShutdown() {}

int RandomBytes(std::span<uint8_t> buffer) {
  if (buffer.data() == nullptr) return 1;
  size_t filled = 0;
  while (filled < buffer.size()) {
    const ssize_t got = getrandom(buffer.data() + filled, buffer.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    filled += size_t(got);
  }
  return 0;
}
