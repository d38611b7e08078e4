/*
 * Blends pictures in two ways. Fade passes whole target rows to the fade kernel from
 * FastRowKernels, with two 256ths weights made from one percentage; the COverrapBlt methods only
 * choose which rows count as picture A. CChangeTransLucentBlt instead blends two masked pictures
 * with the screen per pixel, using weights in 1/16384 units that add up to one.
 */
#include "graphics/cross_fade_blitters.h"

#include <algorithm>

#include "graphics/blit_rows.h"

namespace qvx {
namespace {

// Per byte (A * wA + B * wB) >> 8 over the whole target; wA + wB <= 256 keeps each byte in range.
void Fade(const uint32_t* aBase, int aStride, const uint32_t* bBase, int bStride, int percent, const BlitTarget& t) {
  const RowKernel row = FastRowKernels().fade;
  RowArgs r;
  // Picture A is weighted by 100 - percent and picture B by percent, and both are turned into
  // 256ths by PercentTo256.
  r.e = PercentTo256(100 - std::clamp(percent, 0, 100));
  r.e2 = PercentTo256(percent);
  // The region is always the whole target; the strides are the widths of the source pictures,
  // which is why each window has to lie inside its picture.
  r.n = t.width;
  for (int y = 0; y < t.height; ++y) {
    r.src = aBase + static_cast<size_t>(y) * aStride;
    r.src2 = bBase + static_cast<size_t>(y) * bStride;
    r.dst = TargetRow(t, y, 0);
    row(r);
  }
}

uint32_t Dissolve256(int percent) {
  // Rounds to the nearest 256th: 50 % gives (12800 + 50) / 100 = 128, and 100 % gives 256.
  const uint32_t f = (static_cast<uint32_t>(std::clamp(percent, 0, 100)) * 256 + 50) / 100;
  return std::min<uint32_t>(f, 256);
}

// Weight in 1/16384 units of a picture with mask byte m and fraction f (256ths).
int32_t DissolveWeight(uint32_t m, uint32_t f) {
  if (m == 0) return 0;
  // A full mask byte gives the whole fraction: f = 256 gives 16384, which is weight 1. A partial
  // byte scales it, so m = 128 and f = 256 give 8192.
  if (m == 255) return static_cast<int32_t>(f * 64);
  return static_cast<int32_t>(m * f / 4);
}

}  // namespace

void COverrapBlt::CrossFade(const BlitSource& a, int ax, int ay, const BlitSource& b, int bx, int by, int percent,
                            const BlitTarget& t) const {
  Fade(SourceRow32(a, ay, ax), a.width, SourceRow32(b, by, bx), b.width, percent, t);
}

void COverrapBlt::ScreenFade(const BlitSource& b, int bx, int by, int percent, const BlitTarget& t) const {
  // Picture A is the target itself, so the kernel reads and writes the same rows in place.
  Fade(t.pixels, t.width, SourceRow32(b, by, bx), b.width, percent, t);
}

void CChangeTransLucentBlt::Draw(const BlitRect& r, const BlitSource& a, const BlitSource& b, int bx, int by,
                                 const BlitTarget& t, int percentA, int percentB) const {
  const uint32_t fA = Dissolve256(percentA), fB = Dissolve256(percentB);
  for (int y = 0; y < r.h; ++y) {
    const uint32_t* srcA = SourceRow32(a, r.srcY + y, r.srcX);
    const uint8_t* maskA = SourceRow8(a.mask, a, r.srcY + y, r.srcX);
    const uint32_t* srcB = SourceRow32(b, by + y, bx);
    const uint8_t* maskB = SourceRow8(b.mask, b, by + y, bx);
    uint32_t* dst = TargetRow(t, r.dstY + y, r.dstX);
    for (int x = 0; x < r.w; ++x) {
      if (maskA[x] == 0 && maskB[x] == 0) continue;
      const int32_t wA = DissolveWeight(maskA[x], fA), wB = DissolveWeight(maskB[x], fB);
      // The screen keeps whatever weight is left: wA = 8192 and wB = 4096 leave wD = 4096, and any
      // sum above 16384 leaves 0.
      const int32_t wD = std::max(16384 - wA - wB, 0);
      uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const int32_t sa = (srcA[x] >> shift) & 0xFF, sb = (srcB[x] >> shift) & 0xFF, d = (dst[x] >> shift) & 0xFF;
        // (byte * 4 * w) >> 16 equals byte * w / 16384, so sa = 200 at full weight contributes
        // 200.
        const int32_t v = ((sa * 4 * wA) >> 16) + ((sb * 4 * wB) >> 16) + ((d * 4 * wD) >> 16);
        out |= static_cast<uint32_t>(std::clamp(v, 0, 255)) << shift;
      }
      dst[x] = out;
    }
  }
}

}  // namespace qvx
