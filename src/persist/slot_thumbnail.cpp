#include "persist/slot_thumbnail.h"

#include <algorithm>

namespace qvx {
namespace {

// How much of source cell i (i * to .. (i + 1) * to) lies inside target cell j (j * from .. (j + 1) *
// from), on a scale where both rows span from * to units.
int64_t Overlap(int64_t i, int64_t j, int64_t from, int64_t to) {
  const int64_t low = std::max(i * to, j * from);
  const int64_t high = std::min((i + 1) * to, (j + 1) * from);
  return std::max<int64_t>(0, high - low);
}

}  // namespace

SlotThumbnail ScaleThumbnail(const SlotThumbnail& source, int width, int height) {
  SlotThumbnail out;
  out.width = std::clamp(width, 0, slotfile::kMaxThumbnailSide);
  out.height = std::clamp(height, 0, slotfile::kMaxThumbnailSide);
  out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
  const int64_t sw = source.width;
  const int64_t sh = source.height;
  if (sw <= 0 || sh <= 0 || source.pixels.size() != static_cast<size_t>(sw * sh)) return out;
  if (sw == out.width && sh == out.height) return source;
  const int64_t dw = out.width;
  const int64_t dh = out.height;
  // Target pixel (x, y) covers source columns x * sw / dw .. (x + 1) * sw / dw and rows likewise; its
  // weights add up to sw * sh.
  const uint64_t total = static_cast<uint64_t>(sw * sh);
  for (int64_t y = 0; y < dh; ++y) {
    const int64_t rowFirst = y * sh / dh;
    const int64_t rowLast = std::min(sh - 1, ((y + 1) * sh - 1) / dh);
    for (int64_t x = 0; x < dw; ++x) {
      const int64_t columnFirst = x * sw / dw;
      const int64_t columnLast = std::min(sw - 1, ((x + 1) * sw - 1) / dw);
      uint64_t sums[4] = {0, 0, 0, 0};
      for (int64_t row = rowFirst; row <= rowLast; ++row) {
        const uint64_t wy = static_cast<uint64_t>(Overlap(row, y, sh, dh));
        if (wy == 0) continue;
        for (int64_t column = columnFirst; column <= columnLast; ++column) {
          const uint64_t weight = wy * static_cast<uint64_t>(Overlap(column, x, sw, dw));
          const uint32_t pixel = source.pixels[static_cast<size_t>(row * sw + column)];
          for (int channel = 0; channel < 4; ++channel) sums[channel] += weight * ((pixel >> (8 * channel)) & 0xFF);
        }
      }
      uint32_t pixel = 0;
      for (int channel = 0; channel < 4; ++channel) {
        pixel |= static_cast<uint32_t>((sums[channel] + total / 2) / total) << (8 * channel);
      }
      out.pixels[static_cast<size_t>(y * dw + x)] = pixel;
    }
  }
  return out;
}

}  // namespace qvx
