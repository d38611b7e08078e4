// PNG files through libpng: writing screenshots and pictures as 8-bit RGB (or RGBA with a mask),
// and reading any PNG as 8-bit RGBA for the tools.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qvx {

// Encodes 0x00RRGGBB pixels (stride = width) as an RGB PNG, or RGBA when a mask is given.
// Empty on failure.
std::vector<uint8_t> EncodePng(const uint32_t* pixels, int width, int height, const uint8_t* mask = nullptr);

// Writes 0x00RRGGBB pixels (stride = width) as an RGB PNG, or RGBA when a mask is given.
// The file is written atomically; false on any failure.
bool WritePngFile(const std::string& nativePath, const uint32_t* pixels, int width, int height,
                  const uint8_t* mask = nullptr);

// Any PNG (every colour type and depth) as 0x00RRGGBB pixels plus an alpha byte per pixel.
// `hasAlpha` tells whether the file carries transparency (an alpha channel or a tRNS chunk).
// Sizes are held to the picture limits. False with a reason.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> alpha;
  bool hasAlpha = false;
};
bool DecodePngToRgba(std::span<const uint8_t> bytes, RgbaImage* image, std::string* error);

}  // namespace qvx
