/*
 * Four translucent blitters. Each converts the percent to 256ths and walks the already-clipped
 * rectangle row by row with one kernel from FastRowKernels: the plain trans kernel for
 * CTransLucentBlt and CTransLucentBlt0, the keyed kernel with the picture's colour key for
 * CTransLucentBlt2, and the mask kernel for CTransLucentBlt3.
 */
#include "graphics/translucent_blitters.h"

#include "graphics/blit_rows.h"

namespace qvx {
namespace {

// Walks the rectangle with one row loop.
void WalkRows(RowKernel row, RowArgs a, const BlitRect& r, const BlitSource& s, const BlitTarget& t, bool withMask) {
  // Each row call gets fresh source, mask and target row pointers. The e and key values set by the
  // caller stay fixed for the whole rectangle.
  a.n = r.w;
  for (int y = 0; y < r.h; ++y) {
    a.src = SourceRow32(s, r.srcY + y, r.srcX);
    if (withMask) a.mask = SourceRow8(s.mask, s, r.srcY + y, r.srcX);
    a.dst = TargetRow(t, r.dstY + y, r.dstX);
    row(a);
  }
}

}  // namespace

void CTransLucentBlt::Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t, int percent) const {
  RowArgs a;
  a.e = PercentTo256(percent);
  WalkRows(FastRowKernels().trans, a, r, s, t, false);
}

void CTransLucentBlt0::Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t, int percent) const {
  RowArgs a;
  a.e = PercentTo256(percent);
  WalkRows(FastRowKernels().trans, a, r, s, t, false);
}

void CTransLucentBlt2::Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t, int percent) const {
  RowArgs a;
  a.e = PercentTo256(percent);
  a.key = ColorKeyOf(s);
  WalkRows(FastRowKernels().transKey, a, r, s, t, false);
}

void CTransLucentBlt3::Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t, int percent) const {
  RowArgs a;
  a.e = PercentTo256(percent);
  WalkRows(FastRowKernels().transMask, a, r, s, t, true);
}

}  // namespace qvx
