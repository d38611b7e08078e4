// Random bytes from the kernel's random source.
#pragma once

#include <cstdint>

namespace qvx {

// Fills `out` with a random (version 4, RFC 4122 variant) UUID. False when the kernel gives no
// random bytes; `out` is then left unchanged.
bool RandomUuid(uint8_t out[16]);

}  // namespace qvx
