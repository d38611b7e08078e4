#include "effects/effect_zoom.h"

#include <algorithm>
#include <cstring>

#include "effects/effect_system.h"
#include "graphics/picture.h"
#include "graphics/screen.h"

namespace qvx {
namespace {

struct ScreenPixels {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

ScreenPixels CurrentScreen() { return {GetScreenBuffer(), GetScreenWidth(), GetScreenHeight()}; }

// The layer's picture when it is a 32-bit picture of exactly the screen's size; null otherwise.
const CPicture* ScreenSizedPicture(EffectSystem* system, const EffectLayer& layer, int index,
                                   const ScreenPixels& screen) {
  if (system == nullptr || screen.pixels == nullptr || !layer.HasPicture()) return nullptr;
  const CPicture* picture = system->GetLayerPicture(index);
  if (picture == nullptr || picture->IsEmpty() || picture->Is8Bit()) return nullptr;
  if (picture->GetWidth() != screen.width || picture->GetHeight() != screen.height) return nullptr;
  return picture;
}

void MarkDrawn(int64_t x, int64_t y, int64_t w, int64_t h) {
  if (!IsFullRedraw()) AddDirtyRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}

// A percentage in the progress' units of 1/10000, held to the int range.
int Hundredfold(int32_t percent) {
  return static_cast<int>(std::clamp<int64_t>(int64_t{percent} * 100, INT32_MIN, INT32_MAX));
}

constexpr int kZoomUnit = 10000;  // the zoom factor's unit: 10000 is the whole rectangle
constexpr int kFixedShift = 16;   // 16.16 fixed-point sampling steps

struct SourceWindow {
  int64_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

// The zoom's source window at zoom a: the rectangle's near edges scaled by a, its far edges counted
// back from the screen's far edges, then held to the picture. The words may hold any int, so the
// products take 128 bits.
SourceWindow ZoomWindow(const EffectLayer& layer, int a, int width, int height) {
  const auto scaled = [a](int64_t v) {
    return static_cast<int64_t>((static_cast<__int128>(v) * a + kZoomUnit / 2) / kZoomUnit);
  };
  const int64_t x = layer.Param(2), y = layer.Param(3), w = layer.Param(4), h = layer.Param(5);
  SourceWindow window;
  window.left = std::max<int64_t>(scaled(x), 0);
  window.top = std::max<int64_t>(scaled(y), 0);
  window.right = std::min<int64_t>(scaled(x + w - width - 1) + width, width);
  window.bottom = std::min<int64_t>(scaled(y + h - height - 1) + height, height);
  return window;
}

// ---- The stretch's scaling paths ----

uint32_t Pack(uint32_t red, uint32_t green, uint32_t blue) { return (red << 16) | (green << 8) | blue; }

// The truncated per-channel mean of K x K pixels from `block` on. Red and blue add up side by side
// in one word: 25 x 255 fits the 16 bits between them.
template <int K>
uint32_t BlockMean(const uint32_t* block, int stride) {
  uint32_t redBlue = 0, green = 0;
  for (int r = 0; r < K; ++r, block += stride) {
    for (int c = 0; c < K; ++c) {
      redBlue += block[c] & 0x00FF00FFu;
      green += block[c] & 0x0000FF00u;
    }
  }
  constexpr uint32_t kCount = K * K;
  return Pack((redBlue >> 16) / kCount, (green >> 8) / kCount, (redBlue & 0xFFFFu) / kCount);
}

// The picture reduced by K into the w x h destination: destination pixel (i, j) is the mean of the
// block at (K i, K j).
template <int K>
void ReduceBy(const uint32_t* picture, int stride, uint32_t* out, int outStride, int64_t w, int64_t h) {
  for (int64_t j = 0; j < h; ++j) {
    const uint32_t* block = picture + j * K * stride;
    uint32_t* row = out + j * outStride;
    for (int64_t i = 0; i < w; ++i, block += K) row[i] = BlockMean<K>(block, stride);
  }
}

// Division by a span's pixel count as a multiplication: (sum x ceil(2^40 / count)) >> 40 equals
// sum / count for every sum of at most 255 x count while count < 65536 (255 x count^2 < 2^40); a
// span is at most one side of the screen, at most 16384 pixels.
constexpr int kReciprocalShift = 40;
uint64_t Reciprocal(int64_t count) {
  return ((uint64_t{1} << kReciprocalShift) + static_cast<uint64_t>(count) - 1) / static_cast<uint64_t>(count);
}
uint32_t Mean(uint64_t sum, uint64_t reciprocal) {
  return static_cast<uint32_t>((sum * reciprocal) >> kReciprocalShift);
}

// Division of a short span's sums in 32 bits: for count <= kShortSpan and sum <= 255 x count,
// (sum x ceil(2^24 / count)) >> 24 equals sum / count (255 x count x (count - 1) < 2^24) and the
// product stays below 2^32, so the red-blue and green sums of whole pixels divide without widening.
constexpr int32_t kShortSpan = 256;
constexpr int kShortShift = 24;
uint32_t ShortReciprocal(int32_t count) {
  return ((uint32_t{1} << kShortShift) + static_cast<uint32_t>(count) - 1) / static_cast<uint32_t>(count);
}
// The mean pixel from the red-blue sum (red in the high 16 bits) and the green sum (at bit 8).
uint32_t ShortMean(uint32_t redBlue, uint32_t green, uint32_t reciprocal) {
  return (((redBlue >> 16) * reciprocal) >> kShortShift << 16) | (((green >> 8) * reciprocal) >> kShortShift << 8) |
         (((redBlue & 0xFFFFu) * reciprocal) >> kShortShift);
}

// The truncated per-channel mean of two pixels, without a carry between the channels.
uint32_t Average2(uint32_t a, uint32_t b) { return ((a & b) + (((a ^ b) & 0x00FEFEFEu) >> 1)) & 0x00FFFFFFu; }

// The source pixels destination pixel i of n covers along a side of `size` pixels (n <= size).
CEffectStretch::AreaSpan SpanOf(int64_t i, int64_t n, int64_t size) {
  const int64_t first = std::min(i * size / n, size - 1);
  const int64_t end = std::max((i + 1) * size / n, first + 1);
  const int64_t count = std::min(end, size) - first;
  return {static_cast<int32_t>(first), static_cast<int32_t>(count)};
}

// The general path's passes. Each is a loop of its own, so that each compiles to its own tight
// (vectorised where it can be) loop.

// The means down `count` rows from `source`, one per column, into `line`: two rows by the two-pixel
// mean, up to kShortSpan rows by red-blue and green sums (2 x columns words of `sums`), more rows
// by a sum per channel (3 x columns words).
void MeanDownPairs(const uint32_t* source, size_t columns, uint32_t* line) {
  const uint32_t* below = source + columns;
  for (size_t x = 0; x < columns; ++x) line[x] = Average2(source[x], below[x]);
}

void MeanDownShort(const uint32_t* source, size_t columns, int32_t count, uint32_t* sums, uint32_t* line) {
  uint32_t* redBlue = sums;
  uint32_t* green = sums + columns;
  for (size_t x = 0; x < columns; ++x) {
    redBlue[x] = source[x] & 0x00FF00FFu;
    green[x] = source[x] & 0x0000FF00u;
  }
  for (int32_t r = 1; r < count; ++r) {
    source += columns;
    for (size_t x = 0; x < columns; ++x) {
      redBlue[x] += source[x] & 0x00FF00FFu;
      green[x] += source[x] & 0x0000FF00u;
    }
  }
  const uint32_t reciprocal = ShortReciprocal(count);
  for (size_t x = 0; x < columns; ++x) line[x] = ShortMean(redBlue[x], green[x], reciprocal);
}

void MeanDownLong(const uint32_t* source, size_t columns, int32_t count, uint32_t* sums, uint32_t* line) {
  uint32_t* red = sums;
  uint32_t* green = red + columns;
  uint32_t* blue = green + columns;
  for (size_t x = 0; x < columns; ++x) {
    red[x] = (source[x] >> 16) & 0xFF;
    green[x] = (source[x] >> 8) & 0xFF;
    blue[x] = source[x] & 0xFF;
  }
  for (int32_t r = 1; r < count; ++r) {
    source += columns;
    for (size_t x = 0; x < columns; ++x) {
      red[x] += (source[x] >> 16) & 0xFF;
      green[x] += (source[x] >> 8) & 0xFF;
      blue[x] += source[x] & 0xFF;
    }
  }
  const uint64_t reciprocal = Reciprocal(count);
  for (size_t x = 0; x < columns; ++x) {
    line[x] = Pack(Mean(red[x], reciprocal), Mean(green[x], reciprocal), Mean(blue[x], reciprocal));
  }
}

// The means across spans of one or two columns: the two-pixel mean of each span's first and last.
void MeanAcrossPairs(const uint32_t* line, const int32_t* first, const int32_t* last, int64_t w, uint32_t* row) {
  for (int64_t i = 0; i < w; ++i) row[i] = Average2(line[first[i]], line[last[i]]);
}

// The means across spans of up to kShortSpan columns; reciprocals by span count from `fewest`.
void MeanAcrossShort(const uint32_t* line, const CEffectStretch::AreaSpan* spans, int64_t w,
                     const uint64_t* reciprocals, int32_t fewest, uint32_t* row) {
  for (int64_t i = 0; i < w; ++i) {
    const CEffectStretch::AreaSpan span = spans[i];
    uint32_t redBlue = 0, green = 0;
    for (int32_t c = span.first; c < span.first + span.count; ++c) {
      redBlue += line[c] & 0x00FF00FFu;
      green += line[c] & 0x0000FF00u;
    }
    row[i] = ShortMean(redBlue, green, static_cast<uint32_t>(reciprocals[span.count - fewest]));
  }
}

void MeanAcrossLong(const uint32_t* line, const CEffectStretch::AreaSpan* spans, int64_t w, const uint64_t* reciprocals,
                    int32_t fewest, uint32_t* row) {
  for (int64_t i = 0; i < w; ++i) {
    const CEffectStretch::AreaSpan span = spans[i];
    uint64_t redSum = 0, greenSum = 0, blueSum = 0;
    for (int32_t c = span.first; c < span.first + span.count; ++c) {
      redSum += (line[c] >> 16) & 0xFF;
      greenSum += (line[c] >> 8) & 0xFF;
      blueSum += line[c] & 0xFF;
    }
    const uint64_t reciprocal = reciprocals[span.count - fewest];
    row[i] = Pack(Mean(redSum, reciprocal), Mean(greenSum, reciprocal), Mean(blueSum, reciprocal));
  }
}

}  // namespace

// The general path: the truncated per-channel mean down the rows a destination row covers, per
// picture column, then the truncated mean of those across the columns each destination pixel
// covers. Spans of one or two pixels, all there are while the destination is at least half the
// screen, take the two-pixel mean of whole pixels; spans up to kShortSpan pixels add up red-blue
// and green sums of whole pixels; longer ones add up each channel in its own word.
void CEffectStretch::ScaleByArea(const uint32_t* picture, int width, int height, uint32_t* out, int outStride,
                                 int64_t w, int64_t h) {
  columnSpans_.resize(static_cast<size_t>(w));
  columnFirst_.resize(static_cast<size_t>(w));
  columnLast_.resize(static_cast<size_t>(w));
  int32_t fewest = INT32_MAX, most = 0;
  for (int64_t i = 0; i < w; ++i) {
    const AreaSpan span = SpanOf(i, w, width);
    columnSpans_[static_cast<size_t>(i)] = span;
    columnFirst_[static_cast<size_t>(i)] = span.first;
    columnLast_[static_cast<size_t>(i)] = span.first + span.count - 1;
    fewest = std::min(fewest, span.count);
    most = std::max(most, span.count);
  }
  reciprocals_.resize(static_cast<size_t>(most - fewest + 1));
  for (int32_t c = fewest; c <= most; ++c) {
    reciprocals_[static_cast<size_t>(c - fewest)] = most <= kShortSpan ? ShortReciprocal(c) : Reciprocal(c);
  }
  const size_t columns = static_cast<size_t>(width);
  line_.resize(columns);
  channelSums_.resize(columns * 3);
  for (int64_t j = 0; j < h; ++j) {
    const AreaSpan rows = SpanOf(j, h, height);
    const uint32_t* source = picture + static_cast<int64_t>(rows.first) * width;
    const uint32_t* line = rows.count == 1 ? source : line_.data();
    if (rows.count == 2) {
      MeanDownPairs(source, columns, line_.data());
    } else if (rows.count > 2 && rows.count <= kShortSpan) {
      MeanDownShort(source, columns, rows.count, channelSums_.data(), line_.data());
    } else if (rows.count > kShortSpan) {
      MeanDownLong(source, columns, rows.count, channelSums_.data(), line_.data());
    }
    uint32_t* row = out + j * outStride;
    if (most <= 2) {
      MeanAcrossPairs(line, columnFirst_.data(), columnLast_.data(), w, row);
    } else if (most <= kShortSpan) {
      MeanAcrossShort(line, columnSpans_.data(), w, reciprocals_.data(), fewest, row);
    } else {
      MeanAcrossLong(line, columnSpans_.data(), w, reciprocals_.data(), fewest, row);
    }
  }
}

void CEffectStretch::Draw(EffectLayer& layer, int index) {
  const ScreenPixels screen = CurrentScreen();
  const CPicture* picture = ScreenSizedPicture(system_, layer, index, screen);
  if (picture == nullptr) return;
  const int64_t width = screen.width, height = screen.height;
  // The target rectangle limited to the screen.
  const int64_t x0 = std::clamp<int64_t>(layer.Param(2), 0, width);
  const int64_t y0 = std::clamp<int64_t>(layer.Param(3), 0, height);
  const int64_t x1 = std::clamp<int64_t>(int64_t{layer.Param(2)} + layer.Param(4), x0, width);
  const int64_t y1 = std::clamp<int64_t>(int64_t{layer.Param(3)} + layer.Param(5), y0, height);
  const int64_t d = std::clamp(Progress(layer, 0, 256, layer.Param(7), layer.Param(6)), 0, 256);
  const int64_t left = x0 - x0 * d / 256, top = y0 - y0 * d / 256;
  const int64_t right = x1 + (width - x1) * d / 256, bottom = y1 + (height - y1) * d / 256;
  const int64_t w = right - left, h = bottom - top;
  if (w <= 0 || h <= 0) return;
  const uint32_t* source = picture->GetPixels();
  uint32_t* out = screen.pixels + top * width + left;
  const int stride = screen.width;
  if (w == width && h == height) {
    std::memcpy(out, source, static_cast<size_t>(width * height) * sizeof(uint32_t));
  } else if (w == width / 2 && h == height / 2) {
    ReduceBy<2>(source, stride, out, stride, w, h);
  } else if (w == width / 3 && h == height / 3) {
    ReduceBy<3>(source, stride, out, stride, w, h);
  } else if (w == width / 4 && h == height / 4) {
    ReduceBy<4>(source, stride, out, stride, w, h);
  } else if (w == width / 5 && h == height / 5) {
    ReduceBy<5>(source, stride, out, stride, w, h);
  } else {
    ScaleByArea(source, screen.width, screen.height, out, stride, w, h);
  }
  MarkDrawn(left, top, w, h);
}

void CEffectBGZoomIn::Draw(EffectLayer& layer, int index) {
  const ScreenPixels screen = CurrentScreen();
  const CPicture* picture = ScreenSizedPicture(system_, layer, index, screen);
  if (picture == nullptr) return;
  const int width = screen.width, height = screen.height;
  const int a =
      Progress(layer, Hundredfold(layer.Param(9)), Hundredfold(layer.Param(8)), layer.Param(7), layer.Param(6));
  const SourceWindow window = ZoomWindow(layer, a, width, height);
  if (window.right <= window.left || window.bottom <= window.top) return;
  // Nearest sampling: screen column x reads window column (x x stepX) >> 16, as an accumulator
  // adding stepX per pixel and advancing by its integer part reads it; rows likewise.
  const uint64_t stepX = (static_cast<uint64_t>(window.right - window.left) << kFixedShift) / width;
  const uint64_t stepY = (static_cast<uint64_t>(window.bottom - window.top) << kFixedShift) / height;
  sourceColumns_.resize(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x) {
    sourceColumns_[static_cast<size_t>(x)] = static_cast<int32_t>(window.left + ((x * stepX) >> kFixedShift));
  }
  const bool wholeRows = window.right - window.left == width;
  const uint32_t* source = picture->GetPixels();
  for (int y = 0; y < height; ++y) {
    const int64_t sourceRow = window.top + static_cast<int64_t>((y * stepY) >> kFixedShift);
    const uint32_t* from = source + sourceRow * width;
    uint32_t* to = screen.pixels + static_cast<int64_t>(y) * width;
    if (wholeRows) {
      std::memcpy(to, from, static_cast<size_t>(width) * sizeof(uint32_t));
      continue;
    }
    const int32_t* columns = sourceColumns_.data();
    for (int x = 0; x < width; ++x) to[x] = from[columns[x]];
  }
  MarkDrawn(0, 0, width, height);
}

}  // namespace qvx
