/*
 * Implements the opaque, colour-key, 256-colour and mask blitters over a rectangle the caller has
 * already clipped. It also provides ScreenTarget, which copies the screen buffer pointer, size and
 * clip rectangle into a BlitTarget. CBlt and CMaskBlt hand rows to the fast row kernels; the other
 * blitters loop themselves.
 */
#include "graphics/basic_blitters.h"

#include <cstring>

#include "graphics/blit_rows.h"
#include "graphics/screen.h"

namespace qvx {

BlitTarget ScreenTarget() {
  BlitTarget t;
  t.pixels = GetScreenBuffer();
  t.width = GetScreenWidth();
  t.height = GetScreenHeight();
  // The clip rectangle is copied by value, so a later clip change does not reach a target made
  // earlier.
  std::memcpy(t.clip, GetClipRect(), sizeof t.clip);
  return t;
}

void CBltBeta::Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t) const {
  // A full-width rectangle from column 0 onto a target of the same stride is one block.
  if (r.srcX == 0 && r.dstX == 0 && r.w == s.width && r.w == t.width) {
    std::memcpy(TargetRow(t, r.dstY, 0), SourceRow32(s, r.srcY, 0), static_cast<size_t>(r.w) * r.h * 4);
    return;
  }
  for (int y = 0; y < r.h; ++y) {
    std::memcpy(TargetRow(t, r.dstY + y, r.dstX), SourceRow32(s, r.srcY + y, r.srcX), static_cast<size_t>(r.w) * 4);
  }
}

void CBlt::Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t) const {
  const RowKernel row = FastRowKernels().colorKey;
  RowArgs a;
  a.n = r.w;
  // The key comes from the source's first pixel, not from the rectangle's origin.
  a.key = *reinterpret_cast<const uint32_t*>(s.pixels);
  for (int y = 0; y < r.h; ++y) {
    a.src = SourceRow32(s, r.srcY + y, r.srcX);
    a.dst = TargetRow(t, r.dstY + y, r.dstX);
    row(a);
  }
}

void CBlt256Beta::Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t) const {
  for (int y = 0; y < r.h; ++y) {
    const uint8_t* src = SourceRow8(s.pixels, s, r.srcY + y, r.srcX);
    uint32_t* dst = TargetRow(t, r.dstY + y, r.dstX);
    for (int x = 0; x < r.w; ++x) dst[x] = s.palette[src[x]];
  }
}

void CBlt256::Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t) const {
  // The 8-bit key is the picture's first index; pixels with that index are skipped and take no
  // palette entry.
  const uint8_t key = s.pixels[0];
  for (int y = 0; y < r.h; ++y) {
    const uint8_t* src = SourceRow8(s.pixels, s, r.srcY + y, r.srcX);
    uint32_t* dst = TargetRow(t, r.dstY + y, r.dstX);
    for (int x = 0; x < r.w; ++x) {
      if (src[x] != key) dst[x] = s.palette[src[x]];
    }
  }
}

void CMaskBlt::Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t) const {
  const RowKernel row = FastRowKernels().mask;
  RowArgs a;
  a.n = r.w;
  for (int y = 0; y < r.h; ++y) {
    a.src = SourceRow32(s, r.srcY + y, r.srcX);
    a.mask = SourceRow8(s.mask, s, r.srcY + y, r.srcX);
    a.dst = TargetRow(t, r.dstY + y, r.dstX);
    row(a);
  }
}

}  // namespace qvx
