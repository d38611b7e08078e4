/*
 * Builds a version 4 UUID from kernel random bytes, filling a local buffer until it is complete,
 * so a short or interrupted getrandom call never leaves `out` half written.
 */
#include "platform/random_source.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "platform/log.h"

namespace qvx {

bool RandomUuid(uint8_t out[16]) {
  uint8_t bytes[16];
  size_t filled = 0;
  while (filled < sizeof bytes) {
    ssize_t got = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      LogWarning("no random bytes for a UUID: %s", NativeText(std::strerror(errno)).c_str());
      return false;
    }
    filled += static_cast<size_t>(got);
  }
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  std::memcpy(out, bytes, sizeof bytes);
  return true;
}

}  // namespace qvx
