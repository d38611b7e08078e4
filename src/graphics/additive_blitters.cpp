/*
 * Implements the additive blitters. CAddBlt hands each clipped row to the fast add row kernel.
 * CColorAddBlt walks the pixels itself: it builds each offset pixel with ColorOffsetPixel and then
 * picks, per pixel, a mask blend, a colour-key skip or a plain write.
 */
#include "graphics/additive_blitters.h"

#include <algorithm>

#include "graphics/blit_rows.h"

namespace qvx {
namespace {

// Only one of up and down is nonzero, so the result is min(255, b + offset) for a positive offset
// and max(0, b + offset) for a negative one: b = 250 gives 255 with +10 and 240 with -10.
uint32_t OffsetByte(uint32_t b, int offset) {
  const int up = std::max(offset, 0), down = std::max(-offset, 0);
  return static_cast<uint32_t>(std::max(0, std::min(255, static_cast<int>(b) + up) - down));
}

}  // namespace

uint32_t ColorOffsetPixel(uint32_t s, int red, int green, int blue) {
  // Held to +-255 first: a larger offset saturates the same way and cannot overflow.
  red = std::clamp(red, -255, 255);
  green = std::clamp(green, -255, 255);
  blue = std::clamp(blue, -255, 255);
  // Blue is the low byte, green the next and red the third; the top byte passes through unmoved.
  return OffsetByte(s & 0xFF, blue) | OffsetByte((s >> 8) & 0xFF, green) << 8 |
         OffsetByte((s >> 16) & 0xFF, red) << 16 | (s & 0xFF000000u);
}

void CAddBlt::Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t) const {
  const RowKernel row = FastRowKernels().add;
  RowArgs a;
  a.n = r.w;
  for (int y = 0; y < r.h; ++y) {
    a.src = SourceRow32(s, r.srcY + y, r.srcX);
    a.dst = TargetRow(t, r.dstY + y, r.dstX);
    row(a);
  }
}

void CColorAddBlt::Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t, bool useTransparency, int red,
                        int green, int blue) const {
  const uint32_t key = ColorKeyOf(s);
  const bool withMask = useTransparency && s.mask != nullptr;
  for (int y = 0; y < r.h; ++y) {
    const uint32_t* src = SourceRow32(s, r.srcY + y, r.srcX);
    const uint8_t* mask = withMask ? SourceRow8(s.mask, s, r.srcY + y, r.srcX) : nullptr;
    uint32_t* dst = TargetRow(t, r.dstY + y, r.dstX);
    for (int x = 0; x < r.w; ++x) {
      if (withMask) {
        const uint32_t m = mask[x];
        if (m == 0) continue;
        const uint32_t o = ColorOffsetPixel(src[x], red, green, blue);
        if (m == 255) {
          dst[x] = o;
          continue;
        }
        // All four bytes are blended, the top byte included: with m = 128, an o byte of 200 and a
        // d byte of 100, (25600 + 12700) >> 8 = 149.
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          const uint32_t ob = (o >> shift) & 0xFF, db = (dst[x] >> shift) & 0xFF;
          out |= ((ob * m + db * (255 - m)) >> 8) << shift;
        }
        dst[x] = out;
      } else if (useTransparency && src[x] == key) {
        continue;
      } else {
        dst[x] = ColorOffsetPixel(src[x], red, green, blue);
      }
    }
  }
}

}  // namespace qvx
