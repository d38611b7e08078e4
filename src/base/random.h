// The one process-wide random generator: values 0..32767, seedable, so runs can be repeated.
#pragma once

#include <cstdint>

namespace qvx {

void SeedRandom(uint32_t seed);
// 0..32767.
int Random();

}  // namespace qvx
