// PNG files through libpng: writing screenshots and pictures as 8-bit RGB (or RGBA with a mask).
#pragma once

#include <cstdint>
#include <string>

namespace qvx {

// Writes 0x00RRGGBB pixels (stride = width) as an RGB PNG, or RGBA when a mask is given.
// The file is written atomically; false on any failure.
bool WritePngFile(const std::string& nativePath, const uint32_t* pixels, int width, int height,
                  const uint8_t* mask = nullptr);

}  // namespace qvx
