/*
 * Scales a source rectangle into a destination rectangle with 16.16 fixed-point nearest-lower
 * sampling. PlanStretch checks the request, clips the destination to the target's clip rectangle
 * and works out the source position of the first visible pixel and the step per destination pixel.
 * StretchPlain and CStretchBlt::Draw both start from that plan and from the per-pixel weight rule
 * that ModeOf sets up. StretchPlain blends each pixel inline. Draw works out the source columns of
 * each chunk once, gathers every row's pixels and weights into buffers and passes the in-picture
 * run to the weighted row kernel from FastRowKernels.
 */
#include "graphics/stretch_blitter.h"

#include <algorithm>

#include "graphics/blit_rows.h"

namespace qvx {
namespace {

// Integer division rounded toward minus infinity instead of toward zero. For example,
// FloorDiv(-65536, 3): the plain quotient is -21845, the remainder is nonzero and the signs
// differ, so the result is -21846.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Source rectangle start and signed size along one axis against the picture's extent.
bool SourceSpanInside(int64_t start, int64_t size, int64_t extent) {
  // A zero size never draws. A positive size must keep its last element inside the picture: start
  // 10 and size 5 in extent 15 passes, because the last column is 14. A negative size may reach
  // column 0 but not -1: start 4 and size -5 passes, size -6 is refused.
  if (start < 0 || start >= extent || size == 0) return false;
  if (size > 0) return start + size <= extent;
  return start + size >= -1;  // runs backwards from start down to start + size + 1
}

// The weight of one source pixel in the request's mode (see CStretchBlt).
struct StretchMode {
  bool useTransparency = false;
  bool withMask = false;
  bool full = true;  // percent 100
  uint32_t e = 256;
  uint32_t key = 0;

  // Returns kWeightCopy, kWeightSkip or a blend weight. Without transparency every pixel is
  // copied. With a mask, the mask byte alone decides. Without a mask, only a pixel equal to the
  // colour key is skipped.
  uint16_t Weight(uint32_t pixel, const uint8_t* maskByte) const {
    if (!useTransparency) return kWeightCopy;
    if (withMask) {
      const uint32_t m = *maskByte;
      if (m == 0) return kWeightSkip;
      if (full) return m == 255 ? kWeightCopy : static_cast<uint16_t>(m);
      // At a reduced percent the mask byte is scaled by e. For example, e 128 and mask byte 200
      // give (128 * 200) >> 8 = 100.
      return static_cast<uint16_t>((e * m) >> 8);
    }
    if (pixel == key) return kWeightSkip;
    return full ? kWeightCopy : static_cast<uint16_t>(e);
  }
};

// Gathers the per-request state once. The mask counts only when transparency is on and the source
// has one. full is set exactly when the percent converts to 256 256ths, so Weight can copy instead
// of blend.
StretchMode ModeOf(const StretchRequest& q, const BlitSource& s) {
  StretchMode mode;
  mode.useTransparency = q.useTransparency;
  mode.withMask = q.useTransparency && s.mask != nullptr;
  mode.e = PercentTo256(q.percent);
  mode.full = mode.e == 256;
  mode.key = ColorKeyOf(s);
  return mode;
}

}  // namespace

bool PlanStretch(const StretchRequest& q, const BlitSource& s, const BlitTarget& t, StretchPlan* plan) {
  // Rejects missing buffers, an empty picture, a source span outside the picture and non-positive
  // destination sizes, all before any position arithmetic.
  if (s.pixels == nullptr || t.pixels == nullptr || s.width <= 0 || s.height <= 0) return false;
  if (!SourceSpanInside(q.srcX, q.srcW, s.width) || !SourceSpanInside(q.srcY, q.srcH, s.height)) return false;
  if (q.dstW <= 0 || q.dstH <= 0) return false;
  // The edges are widened to 64 bits so that dstX + dstW cannot overflow int. The visible part is
  // the intersection with t.clip, read as left, top, exclusive right, exclusive bottom.
  const int64_t dx0 = q.dstX, dy0 = q.dstY, dx1 = dx0 + q.dstW, dy1 = dy0 + q.dstH;
  const int64_t x0 = std::max<int64_t>(dx0, t.clip[0]), y0 = std::max<int64_t>(dy0, t.clip[1]);
  const int64_t x1 = std::min<int64_t>(dx1, t.clip[2]), y1 = std::min<int64_t>(dy1, t.clip[3]);
  if (x0 >= x1 || y0 >= y1) return false;
  plan->x0 = static_cast<int>(x0);
  plan->y0 = static_cast<int>(y0);
  plan->x1 = static_cast<int>(x1);
  plan->y1 = static_cast<int>(y1);
  // The step is source size over destination size in 16.16. For example, srcW 320 into dstW 640
  // gives 32768, half a source pixel per destination pixel. A negative srcW gives a negative step,
  // which walks leftwards and mirrors the picture.
  plan->stepX = FloorDiv(int64_t{q.srcW} * 65536, q.dstW);
  plan->stepY = FloorDiv(int64_t{q.srcH} * 65536, q.dstH);
  // |step| * cut stays below |source size| * 65536, well inside 64 bits.
  plan->posX = int64_t{q.srcX} * 65536 + plan->stepX * (x0 - dx0);
  plan->posY = int64_t{q.srcY} * 65536 + plan->stepY * (y0 - dy0);
  return true;
}

// The reference path: it evaluates the weight again for every pixel and blends channel by channel.
void StretchPlain(const StretchRequest& q, const BlitSource& s, const BlitTarget& t) {
  StretchPlan p;
  if (!PlanStretch(q, s, t, &p)) return;
  const StretchMode mode = ModeOf(q, s);
  int64_t posY = p.posY;
  for (int y = p.y0; y < p.y1; ++y, posY += p.stepY) {
    const int64_t sy = posY >> 16;  // arithmetic shift: rounds toward minus infinity
    // A sampled row or column outside the picture is skipped, and the destination pixel keeps its
    // value.
    if (sy < 0 || sy >= s.height) continue;
    int64_t posX = p.posX;
    for (int x = p.x0; x < p.x1; ++x, posX += p.stepX) {
      const int64_t sx = posX >> 16;
      if (sx < 0 || sx >= s.width) continue;
      const size_t at = static_cast<size_t>(sy) * s.width + static_cast<size_t>(sx);
      const uint32_t sp = reinterpret_cast<const uint32_t*>(s.pixels)[at];
      // The mask pointer is formed only in mask mode, because Weight reads it only then.
      const uint16_t w = mode.Weight(sp, mode.withMask ? s.mask + at : nullptr);
      uint32_t& d = t.pixels[static_cast<size_t>(y) * t.width + x];
      if (w == kWeightSkip) continue;
      if (w == kWeightCopy) {
        d = sp;
        continue;
      }
      uint32_t out = 0;
      // All four bytes, including the top byte, are blended independently. For example, source
      // byte 200, destination byte 100 and w 128 give (25600 >> 8) + (12700 >> 8) = 100 + 49 =
      // 149.
      for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t sb = (sp >> shift) & 0xFF, db = (d >> shift) & 0xFF;
        out |= (((sb * w) >> 8) + ((db * (255 - w)) >> 8)) << shift;
      }
      d = out;
    }
  }
}

// Produces its output row by row through the weighted row kernel instead of blending each pixel
// inline. It returns false exactly when PlanStretch refuses the request.
bool CStretchBlt::Draw(const StretchRequest& q, const BlitSource& s, const BlitTarget& t) const {
  StretchPlan p;
  if (!PlanStretch(q, s, t, &p)) return false;
  const StretchMode mode = ModeOf(q, s);
  const uint32_t* pixels = reinterpret_cast<const uint32_t*>(s.pixels);
  const RowKernel weighted = FastRowKernels().weighted;
  // The weight of every mask byte, so that the sampling loop has no branches.
  uint16_t weightOfMask[256];
  // The table is built only in mask mode. There Weight ignores its pixel argument, so 0 is passed
  // for it.
  if (mode.withMask) {
    for (int m = 0; m < 256; ++m) {
      const uint8_t byte = static_cast<uint8_t>(m);
      weightOfMask[m] = mode.Weight(0, &byte);
    }
  }
  // The source columns are worked out once and serve every row, in chunks of 2048 columns (one
  // chunk for any ordinary screen width, so rows are walked in order). Positions move
  // monotonically, so the columns of a chunk that lie inside the picture form one run.
  constexpr int kChunk = 2048;
  int32_t columns[kChunk];
  uint32_t gathered[kChunk];
  uint16_t weights[kChunk];
  int64_t chunkPosX = p.posX;
  // Chunks cover the visible width 2048 columns at a time. chunkPosX carries the 16.16 position
  // forward, so the next chunk continues exactly where the last step of the previous chunk ended.
  for (int x = p.x0; x < p.x1; x += kChunk) {
    const int n = std::min(kChunk, p.x1 - x);
    // first and last bracket the columns that fall inside the picture. When no column does, they
    // stay n and -1 and the whole chunk is skipped.
    int first = n, last = -1;
    int64_t posX = chunkPosX;
    for (int k = 0; k < n; ++k, posX += p.stepX) {
      const int64_t sx = posX >> 16;
      if (sx < 0 || sx >= s.width) continue;
      columns[k] = static_cast<int32_t>(sx);
      first = std::min(first, k);
      last = k;
    }
    chunkPosX = posX;
    if (last < first) continue;
    int64_t posY = p.posY;
    for (int y = p.y0; y < p.y1; ++y, posY += p.stepY) {
      const int64_t sy = posY >> 16;
      if (sy < 0 || sy >= s.height) continue;
      const uint32_t* srcRow = pixels + static_cast<size_t>(sy) * s.width;
      uint32_t* dstRow = t.pixels + static_cast<size_t>(y) * t.width + x;
      // Opaque mode copies straight through the precomputed columns and does not use the kernel.
      if (!mode.useTransparency) {
        for (int k = first; k <= last; ++k) dstRow[k] = srcRow[columns[k]];
        continue;
      }
      if (mode.withMask) {
        const uint8_t* maskRow = s.mask + static_cast<size_t>(sy) * s.width;
        for (int k = first; k <= last; ++k) {
          gathered[k] = srcRow[columns[k]];
          weights[k] = weightOfMask[maskRow[columns[k]]];
        }
      } else {
        // In colour-key mode the weight for non-key pixels is constant, so it is worked out once
        // per row.
        const uint16_t keyWeight = mode.full ? kWeightCopy : static_cast<uint16_t>(mode.e);
        for (int k = first; k <= last; ++k) {
          gathered[k] = srcRow[columns[k]];
          weights[k] = gathered[k] == mode.key ? kWeightSkip : keyWeight;
        }
      }
      // Only the run from first to last is passed to the kernel, so destination pixels whose
      // sample lies outside the picture are left unchanged.
      RowArgs a;
      a.dst = dstRow + first;
      a.src = gathered + first;
      a.weights = weights + first;
      a.n = last - first + 1;
      weighted(a);
    }
  }
  return true;
}

}  // namespace qvx
