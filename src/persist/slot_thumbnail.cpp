#include "persist/slot_thumbnail.h"

#include <algorithm>
#include <vector>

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
  // weights add up to sw * sh. The weight of a source pixel is its column's share times its row's
  // share, so each source row is first reduced across to one sum per target column and channel, then
  // the row sums are added up with the row's share.
  std::vector<int64_t> columnFirst(static_cast<size_t>(dw));
  std::vector<int64_t> columnLast(static_cast<size_t>(dw));
  std::vector<size_t> weightStart(static_cast<size_t>(dw));
  std::vector<uint64_t> columnWeights;
  for (int64_t x = 0; x < dw; ++x) {
    const size_t i = static_cast<size_t>(x);
    columnFirst[i] = x * sw / dw;
    columnLast[i] = std::min(sw - 1, ((x + 1) * sw - 1) / dw);
    weightStart[i] = columnWeights.size();
    for (int64_t column = columnFirst[i]; column <= columnLast[i]; ++column) {
      columnWeights.push_back(static_cast<uint64_t>(Overlap(column, x, sw, dw)));
    }
  }
  std::vector<uint64_t> sums(static_cast<size_t>(dw) * 4);
  const uint64_t total = static_cast<uint64_t>(sw * sh);
  for (int64_t y = 0; y < dh; ++y) {
    const int64_t rowFirst = y * sh / dh;
    const int64_t rowLast = std::min(sh - 1, ((y + 1) * sh - 1) / dh);
    std::fill(sums.begin(), sums.end(), 0);
    for (int64_t row = rowFirst; row <= rowLast; ++row) {
      const uint64_t wy = static_cast<uint64_t>(Overlap(row, y, sh, dh));
      if (wy == 0) continue;
      const uint32_t* line = source.pixels.data() + static_cast<size_t>(row * sw);
      for (size_t x = 0; x < static_cast<size_t>(dw); ++x) {
        const uint64_t* weight = columnWeights.data() + weightStart[x];
        uint64_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (int64_t column = columnFirst[x]; column <= columnLast[x]; ++column) {
          const uint64_t w = *weight++;
          const uint32_t pixel = line[column];
          s0 += w * (pixel & 0xFF);
          s1 += w * ((pixel >> 8) & 0xFF);
          s2 += w * ((pixel >> 16) & 0xFF);
          s3 += w * (pixel >> 24);
        }
        sums[4 * x] += wy * s0;
        sums[4 * x + 1] += wy * s1;
        sums[4 * x + 2] += wy * s2;
        sums[4 * x + 3] += wy * s3;
      }
    }
    for (size_t x = 0; x < static_cast<size_t>(dw); ++x) {
      uint32_t pixel = 0;
      for (size_t channel = 0; channel < 4; ++channel) {
        pixel |= static_cast<uint32_t>((sums[4 * x + channel] + total / 2) / total) << (8 * channel);
      }
      out.pixels[static_cast<size_t>(y * dw) + x] = pixel;
    }
  }
  return out;
}

}  // namespace qvx
