// Reads arbitrary bytes as a standalone PNG file (what the tools take as picture sources). A picture
// that is read must be within the picture limits with a colour and an alpha value per pixel, and
// must come back the same through the PNG writer and the reader again.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "graphics/dwq_format.h"
#include "graphics/png_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qvx;
  fuzz::Quiet();
  RgbaImage image;
  std::string error;
  if (!DecodePngToRgba(std::span<const uint8_t>(data, size), &image, &error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (image.width < 1 || image.height < 1 || !dwq::IsAcceptableSize(image.width, image.height)) __builtin_trap();
  const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  if (image.pixels.size() != count || image.alpha.size() != count) __builtin_trap();
  for (uint32_t pixel : image.pixels) {
    if ((pixel >> 24) != 0) __builtin_trap();
  }
  if (!image.hasAlpha) {
    for (uint8_t a : image.alpha) {
      if (a != 255) __builtin_trap();
    }
  }

  // Small pictures go round the writer: the same pixels, and the same alpha when it is written.
  if (count > 256 * 256) return 0;
  const std::vector<uint8_t> encoded =
      EncodePng(image.pixels.data(), image.width, image.height, image.hasAlpha ? image.alpha.data() : nullptr);
  RgbaImage again;
  if (!DecodePngToRgba(encoded, &again, &error)) __builtin_trap();
  if (again.width != image.width || again.height != image.height || again.pixels != image.pixels ||
      again.alpha != image.alpha || again.hasAlpha != image.hasAlpha) {
    __builtin_trap();
  }
  return 0;
}
