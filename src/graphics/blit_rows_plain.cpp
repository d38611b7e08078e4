// The reference row loops: one pixel at a time, each colour byte on its own, written the way the
// rules read. The vector loops are tested against these.
#include <cstring>

#include "graphics/blit_rows.h"

namespace qvx {
namespace {

// Applies f(sourceByte, destinationByte) to each of the four bytes.
template <typename F>
uint32_t PerByte(uint32_t s, uint32_t d, F f) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t sb = (s >> shift) & 0xFF, db = (d >> shift) & 0xFF;
    // The & 0xFF keeps each lambda result inside its own byte, so nothing spills into the
    // neighbouring colour.
    out |= (f(sb, db) & 0xFF) << shift;
  }
  return out;
}

void OpaqueRow(const RowArgs& a) {
  for (int x = 0; x < a.n; ++x) a.dst[x] = a.src[x];
}

void ColorKeyRow(const RowArgs& a) {
  for (int x = 0; x < a.n; ++x) {
    if (a.src[x] != a.key) a.dst[x] = a.src[x];
  }
}

void MaskRow(const RowArgs& a) {
  for (int x = 0; x < a.n; ++x) {
    // M = 0 leaves D and M = 255 copies S. Others blend: M = 128, S = 200, D = 100 gives 100 + 50
    // = 150.
    const uint32_t m = a.mask[x];
    if (m == 0) continue;
    if (m == 255) {
      a.dst[x] = a.src[x];
      continue;
    }
    a.dst[x] =
        PerByte(a.src[x], a.dst[x], [m](uint32_t s, uint32_t d) { return ((s * m) >> 8) + ((d * (256 - m)) >> 8); });
  }
}

uint32_t TransPixel(uint32_t s, uint32_t d, uint32_t e) {
  return PerByte(s, d, [e](uint32_t sb, uint32_t db) {
    // With e in 0..256 the sum is at most 255 * 256, so v stays at or below 255. For example, e =
    // 128, S = 200, D = 100 gives (25600 + 12800) >> 8 = 150.
    const uint32_t v = (sb * e + db * (256 - e)) >> 8;
    return v > 255 ? 255 : v;
  });
}

void TransRow(const RowArgs& a) {
  for (int x = 0; x < a.n; ++x) a.dst[x] = TransPixel(a.src[x], a.dst[x], a.e);
}

void TransKeyRow(const RowArgs& a) {
  for (int x = 0; x < a.n; ++x) {
    if (a.src[x] != a.key) a.dst[x] = TransPixel(a.src[x], a.dst[x], a.e);
  }
}

void TransMaskRow(const RowArgs& a) {
  for (int x = 0; x < a.n; ++x) {
    const uint32_t m = a.mask[x];
    if (m == 0) continue;
    // At M = 255 the translucent rule with 256 - e applies, not the 255 - w form below.
    if (m == 255) {
      a.dst[x] = TransPixel(a.src[x], a.dst[x], a.e);
      continue;
    }
    // Here M = 128 and e = 256 give w = 128, and D weighs 255 - 128 = 127.
    const uint32_t w = (m * a.e) >> 8;
    a.dst[x] = PerByte(a.src[x], a.dst[x], [w](uint32_t s, uint32_t d) { return (s * w + d * (255 - w)) >> 8; });
  }
}

void AddRow(const RowArgs& a) {
  for (int x = 0; x < a.n; ++x) {
    a.dst[x] = PerByte(a.src[x], a.dst[x], [](uint32_t s, uint32_t d) { return s + d > 255 ? 255 : s + d; });
  }
}

void WeightedRow(const RowArgs& a) {
  for (int x = 0; x < a.n; ++x) {
    const uint32_t w = a.weights[x];
    if (w == kWeightSkip) continue;
    // kWeightSkip was taken above, so every weight from 256 to 0xFFFE copies S.
    if (w >= kWeightCopy) {
      a.dst[x] = a.src[x];
      continue;
    }
    a.dst[x] =
        PerByte(a.src[x], a.dst[x], [w](uint32_t s, uint32_t d) { return ((s * w) >> 8) + ((d * (255 - w)) >> 8); });
  }
}

void FadeRow(const RowArgs& a) {
  for (int x = 0; x < a.n; ++x) {
    // src2 may be dst: each pixel is read before its own write, so the aliasing is harmless.
    a.dst[x] = PerByte(a.src[x], a.src2[x], [&a](uint32_t s, uint32_t t) { return (s * a.e + t * a.e2) >> 8; });
  }
}

}  // namespace

const BlitRowKernels& PlainRowKernels() {
  // The order must match the fields of BlitRowKernels, from opaque to fade.
  static const BlitRowKernels kernels{OpaqueRow,    ColorKeyRow, MaskRow,     TransRow, TransKeyRow,
                                      TransMaskRow, AddRow,      WeightedRow, FadeRow};
  return kernels;
}

}  // namespace qvx
