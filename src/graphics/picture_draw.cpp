// The drawing entry points of CPicture: argument checks and clipping (one step, PrepareDraw, for all
// of them but the stretch and the whole-screen fades), then the blitter that holds the pixel rule. Nothing is drawn
// outside the target's clip rectangle or read outside the picture.
#include <algorithm>
#include <cstdint>

#include "graphics/all_picture.h"
#include "graphics/picture.h"

namespace qvx {
namespace {

// Per byte: ((S * M) >> 8) + ((D * (255 - M)) >> 8), the weights of the raster put.
uint32_t RasterBlendPixel(uint32_t s, uint32_t d, uint32_t m) {
  // The two terms add up to at most (255 * m + 255 * (255 - m)) >> 8 worth, which is below 256, so
  // no byte carries into its neighbour. Example: s red 0xFF, d red 0, m 128 gives 127.
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t sb = (s >> shift) & 0xFF, db = (d >> shift) & 0xFF;
    out |= (((sb * m) >> 8) + ((db * (255 - m)) >> 8)) << shift;
  }
  return out;
}

// Writes the six values back only when both sizes are positive; on false the outputs are left
// unchanged.
bool NarrowBack(int64_t dstX, int64_t dstY, int64_t srcX, int64_t srcY, int64_t w, int64_t h, int* oDstX, int* oDstY,
                int* oSrcX, int* oSrcY, int* oW, int* oH) {
  if (w <= 0 || h <= 0) return false;
  *oDstX = static_cast<int>(dstX);
  *oDstY = static_cast<int>(dstY);
  *oSrcX = static_cast<int>(srcX);
  *oSrcY = static_cast<int>(srcY);
  *oW = static_cast<int>(w);
  *oH = static_cast<int>(h);
  return true;
}

// What an entry point needs of the picture before it clips (CPicture::PrepareDraw).
enum DrawNeeds : unsigned {
  // Bit flags, combined with | in each entry point's call to PrepareDraw.
  kNeedValid = 1,  // the picture holds an image
  kNeed32Bit = 2,  // not an 8-bit picture
  kNeedMask = 4,   // has a mask
  // Clip to the picture's bounds only, not to its valid rectangle (a dissolve must reach the
  // second picture's pixels outside the first one's visible part).
  kWholePicture = 8,
};

}  // namespace

// Works in 64 bits so the shifts cannot overflow int. The left and top edges move the source and
// destination together; the right and bottom edges only shorten the size. Example: validLeft_ 10,
// srcX 4, dstX 100, w 20 gives srcX 10, dstX 106, w 14; with validRight_ 20, w then drops to 10.
// On failure the arguments are not written.
bool CPicture::ClipToValidRect(int* dstX, int* dstY, int* srcX, int* srcY, int* w, int* h) const {
  int64_t dx = *dstX, dy = *dstY, sx = *srcX, sy = *srcY, ww = *w, hh = *h;
  if (sx < validLeft_) {
    const int64_t d = validLeft_ - sx;
    sx += d;
    dx += d;
    ww -= d;
    if (ww <= 0) return false;
  }
  if (sy < validTop_) {
    const int64_t d = validTop_ - sy;
    sy += d;
    dy += d;
    hh -= d;
    if (hh <= 0) return false;
  }
  if (sx + ww > validRight_) ww = validRight_ - sx;
  if (ww <= 0) return false;
  if (sy + hh > validBottom_) hh = validBottom_ - sy;
  if (hh <= 0) return false;
  return NarrowBack(dx, dy, sx, sy, ww, hh, dstX, dstY, srcX, srcY, w, h);
}

// clip holds left, top, right, bottom, with right and bottom exclusive. The target's left and top
// edges are applied first, then a negative source start pushes the destination right or down,
// which keeps it inside the clip. Only then are the right and bottom limits of both the target and
// the picture applied. Example: dstX -5, srcX 0, w 20 with clip left 0 gives dstX 0, srcX 5, w 15.
bool CPicture::ClipToTarget(const BlitTarget& target, int* dstX, int* dstY, int* srcX, int* srcY, int* w,
                            int* h) const {
  int64_t dx = *dstX, dy = *dstY, sx = *srcX, sy = *srcY, ww = *w, hh = *h;
  const int64_t left = target.clip[0], top = target.clip[1], right = target.clip[2], bottom = target.clip[3];
  auto fail = [&] {
    *w = 0;
    *h = 0;
    return false;
  };
  // Every failure zeroes w and h, so a caller ignoring the result still draws nothing.
  if (target.pixels == nullptr || ww <= 0 || hh <= 0) return fail();
  if (dx + ww <= left || dy + hh <= top || dx >= right || dy >= bottom) return fail();
  if (dx < left) {
    const int64_t d = left - dx;
    dx += d;
    sx += d;
    ww -= d;
  }
  if (dy < top) {
    const int64_t d = top - dy;
    dy += d;
    sy += d;
    hh -= d;
  }
  // A source starting left of or above the picture moves in, the destination with it.
  if (sx < 0) {
    dx -= sx;
    ww += sx;
    sx = 0;
  }
  if (sy < 0) {
    dy -= sy;
    hh += sy;
    sy = 0;
  }
  if (dx + ww > right) ww = right - dx;
  if (dy + hh > bottom) hh = bottom - dy;
  if (sx + ww > width_) ww = width_ - sx;
  if (sy + hh > height_) hh = height_ - sy;
  if (ww <= 0 || hh <= 0 || sx >= width_ || sy >= height_) return fail();
  return NarrowBack(dx, dy, sx, sy, ww, hh, dstX, dstY, srcX, srcY, w, h);
}

bool CPicture::ClipToScreen(int* dstX, int* dstY, int* srcX, int* srcY, int* w, int* h) const {
  return ClipToTarget(ScreenTarget(), dstX, dstY, srcX, srcY, w, h);
}

// The picture and target pixel checks hold whatever `needs` says. The valid rectangle is clipped
// before the target, and r is updated in place so the blitter gets the final rectangle.
bool CPicture::PrepareDraw(const BlitTarget& target, unsigned needs, BlitRect* r) const {
  if (pixels_ == nullptr || target.pixels == nullptr) return false;
  if ((needs & kNeedValid) && !valid_) return false;
  if ((needs & kNeed32Bit) && is8Bit_) return false;
  if ((needs & kNeedMask) && (!hasMask_ || mask_ == nullptr)) return false;
  if (!(needs & kWholePicture) && !ClipToValidRect(&r->dstX, &r->dstY, &r->srcX, &r->srcY, &r->w, &r->h)) {
    return false;
  }
  return ClipToTarget(target, &r->dstX, &r->dstY, &r->srcX, &r->srcY, &r->w, &r->h);
}

BlitSource CPicture::SourceWithMaskIfAny() const {
  BlitSource s = Source();
  // Mask storage can exist without the has-mask flag (Resize allocates it), so the pointer is
  // hidden here.
  if (!hasMask_) s.mask = nullptr;
  return s;
}

// The cases are tried in order: 8-bit first, then mask, then colour key, then opaque. A missing
// blitter returns 0 even though clipping already succeeded.
int CPicture::PutTo(const BlitTarget& target, int dstX, int dstY, int srcX, int srcY, int w, int h,
                    bool useTransparency) {
  BlitRect r{dstX, dstY, srcX, srcY, w, h};
  if (!PrepareDraw(target, kNeedValid, &r)) return 0;
  const PictureBlitters& blitters = GetPictureBlitters();
  const BlitSource s = Source();
  if (is8Bit_) {
    // 8-bit pictures always go through their palette (a mask, if any, is not used for them).
    if (palette_ == nullptr) return 0;
    if (useTransparency) {
      if (blitters.colorKey256 == nullptr) return 0;
      blitters.colorKey256->Draw(r, s, target);
    } else {
      if (blitters.opaque256 == nullptr) return 0;
      blitters.opaque256->Draw(r, s, target);
    }
  } else if (useTransparency && hasMask_ && mask_ != nullptr) {
    if (blitters.mask == nullptr) return 0;
    blitters.mask->Draw(r, s, target);
  } else if (useTransparency) {
    if (blitters.colorKey == nullptr) return 0;
    blitters.colorKey->Draw(r, s, target);
  } else {
    if (blitters.opaque == nullptr) return 0;
    blitters.opaque->Draw(r, s, target);
  }
  return 1;
}

int CPicture::Put(int dstX, int dstY, int srcX, int srcY, int w, int h, bool useTransparency) {
  return PutTo(ScreenTarget(), dstX, dstY, srcX, srcY, w, h, useTransparency);
}

// Still clipped to the valid rectangle, so only the visible part is drawn.
int CPicture::PutAll(int x, int y, bool useTransparency) { return Put(x, y, 0, 0, width_, height_, useTransparency); }

int CPicture::PutOnto(CPicture& target, int dstX, int dstY, int srcX, int srcY, int w, int h, bool useTransparency) {
  // Drawing into itself is refused. The target needs storage and 32 bits, but not the valid flag.
  if (&target == this || target.pixels_ == nullptr || target.is8Bit_) return 0;
  BlitTarget t;
  t.pixels = target.GetPixels();
  t.width = target.width_;
  t.height = target.height_;
  // The target's clip is its whole picture on the right and bottom; left and top stay as
  // BlitTarget sets them.
  t.clip[2] = target.width_;
  t.clip[3] = target.height_;
  return PutTo(t, dstX, dstY, srcX, srcY, w, h, useTransparency);
}

int CPicture::MaskPut(int dstX, int dstY, int srcX, int srcY, int w, int h) {
  const CMaskBlt* blitter = GetPictureBlitters().mask;
  const BlitTarget target = ScreenTarget();
  BlitRect r{dstX, dstY, srcX, srcY, w, h};
  // The valid flag is not required, only 32 bits and a mask.
  if (blitter == nullptr || !PrepareDraw(target, kNeed32Bit | kNeedMask, &r)) return 0;
  blitter->Draw(r, Source(), target);
  return 1;
}

// Does its own clipping, not PrepareDraw, and never clips to the valid rectangle, because each row
// lands at its own x.
int CPicture::RasterPut(const int* rowOffsets, int baseX, int dstY, int srcX, int srcY, int w, int h,
                        bool useTransparency) {
  if (rowOffsets == nullptr || !valid_ || pixels_ == nullptr || is8Bit_ || w <= 0 || h <= 0) return 0;
  if (useTransparency && (!hasMask_ || mask_ == nullptr)) return 0;
  const BlitTarget target = ScreenTarget();
  if (target.pixels == nullptr) return 0;
  // The source rectangle is held inside the picture; rows cut at its top advance the table.
  int64_t sx = srcX, sy = srcY, ww = w, hh = h, first = 0;
  // Columns cut on the left move the row start right: srcX -4 with baseX 10 gives baseX 14, w
  // reduced by 4, source column 0.
  if (sx < 0) {
    ww += sx;
    baseX = static_cast<int>(int64_t{baseX} - sx);
    sx = 0;
  }
  // Rows cut at the top are skipped by starting the loop at `first`, so rowOffsets[r] still
  // belongs to the same original row. Example: srcY -2, h 10, height 5 gives first 2 and hh =
  // min(10, 2 + 5) = 7, so rows r = 2..6 read source rows 0..4.
  if (sy < 0) {
    first = -sy;
    sy = 0;
  }
  ww = std::min<int64_t>(ww, width_ - sx);
  hh = std::min<int64_t>(hh, first + (height_ - sy));
  if (ww <= 0 || sx >= width_ || sy >= height_) return 0;
  const int64_t left = target.clip[0], top = target.clip[1], right = target.clip[2], bottom = target.clip[3];
  const uint32_t* pixels = GetPixels();
  int drawn = 0;
  for (int64_t r = first; r < hh; ++r) {
    const int64_t y = int64_t{dstY} + r;
    if (y < top || y >= bottom) continue;
    const int64_t rowSrcY = sy + (r - first);
    int64_t x0 = int64_t{baseX} + rowOffsets[r];
    int64_t from = 0, to = ww;  // source columns relative to sx
    // Per row, from and to are narrowed to the target's clip columns, so a row entirely off the
    // target is skipped.
    if (x0 < left) from = left - x0;
    if (x0 + to > right) to = right - x0;
    if (from >= to) continue;
    const uint32_t* src = pixels + rowSrcY * width_ + sx;
    // target.width is the target's row stride.
    uint32_t* rowStart = target.pixels + y * target.width;  // column x lands at x0 + x
    if (!useTransparency) {
      std::copy(src + from, src + to, rowStart + (x0 + from));
      drawn = 1;
      continue;
    }
    const uint8_t* mask = mask_ + rowSrcY * width_ + sx;
    for (int64_t x = from; x < to; ++x) {
      const uint32_t m = mask[x];
      // Mask 0 leaves the target pixel, 255 copies the source, anything between blends.
      if (m == 0) continue;
      uint32_t& d = rowStart[x0 + x];
      d = m == 255 ? src[x] : RasterBlendPixel(src[x], d, m);
    }
    drawn = 1;
  }
  // 1 only when at least one row survived the clipping.
  return drawn;
}

int CPicture::MaskPutRows(int dstX, int dstY, int srcX, int srcY, int w, int h, const int* rowBounds, bool from) {
  if (rowBounds == nullptr) return 0;
  const int firstSrcY = srcY;
  const BlitTarget target = ScreenTarget();
  BlitRect r{dstX, dstY, srcX, srcY, w, h};
  if (!PrepareDraw(target, kNeedValid | kNeed32Bit | kNeedMask, &r)) return 0;
  dstX = r.dstX;
  dstY = r.dstY;
  srcX = r.srcX;
  srcY = r.srcY;
  w = r.w;
  h = r.h;
  // Clipping only moves srcY down, so `skipped` is never negative and rowBounds keeps following
  // the caller's original rows.
  const int64_t skipped = int64_t{srcY} - firstSrcY;  // rows cut at the top
  const uint32_t* pixels = GetPixels();
  int drawn = 0;
  for (int r = 0; r < h; ++r) {
    // Bounds are absolute source columns. Example: srcX 0, w 100, bound 40 draws columns 40..99
    // for From and 0..39 for To.
    const int64_t bound = rowBounds[skipped + r];
    int64_t x0 = srcX, x1 = int64_t{srcX} + w;  // source columns drawn
    if (from) {
      x0 = std::max<int64_t>(x0, bound);
    } else {
      x1 = std::min<int64_t>(x1, bound);
    }
    if (x0 >= x1) continue;
    const size_t row = static_cast<size_t>(srcY + r) * width_;
    uint32_t* dst = target.pixels + static_cast<size_t>(dstY + r) * target.width + dstX;
    for (int64_t x = x0; x < x1; ++x) {
      const uint32_t m = mask_[row + x];
      if (m == 0) continue;
      // Destination column follows the source column's distance from the clipped srcX.
      uint32_t& d = dst[x - srcX];
      d = m == 255 ? pixels[row + x] : MaskBlendPixel(pixels[row + x], d, m);
    }
    drawn = 1;
  }
  return drawn;
}

int CPicture::MaskPutRowsFrom(int dstX, int dstY, int srcX, int srcY, int w, int h, const int* rowBounds) {
  return MaskPutRows(dstX, dstY, srcX, srcY, w, h, rowBounds, true);
}

int CPicture::MaskPutRowsTo(int dstX, int dstY, int srcX, int srcY, int w, int h, const int* rowBounds) {
  return MaskPutRows(dstX, dstY, srcX, srcY, w, h, rowBounds, false);
}

int CPicture::TransPut(int dstX, int dstY, int srcX, int srcY, int w, int h, int percent) {
  // With a mask the whole call, including its needs, is MaskTransPut's.
  if (hasMask_ && mask_ != nullptr) return MaskTransPut(dstX, dstY, srcX, srcY, w, h, percent);
  const CTransLucentBlt2* blitter = GetPictureBlitters().transKey;
  const BlitTarget target = ScreenTarget();
  BlitRect r{dstX, dstY, srcX, srcY, w, h};
  if (blitter == nullptr || !PrepareDraw(target, kNeedValid | kNeed32Bit, &r)) return 0;
  blitter->Draw(r, Source(), target, percent);
  return 1;
}

int CPicture::MaskTransPut(int dstX, int dstY, int srcX, int srcY, int w, int h, int percent) {
  const CTransLucentBlt3* blitter = GetPictureBlitters().transMask;
  const BlitTarget target = ScreenTarget();
  BlitRect r{dstX, dstY, srcX, srcY, w, h};
  if (blitter == nullptr || !PrepareDraw(target, kNeedValid | kNeed32Bit | kNeedMask, &r)) return 0;
  blitter->Draw(r, Source(), target, percent);
  return 1;
}

int CPicture::TransPutAll(int dstX, int dstY, int srcX, int srcY, int w, int h, int percent) {
  const CTransLucentBlt* blitter = GetPictureBlitters().trans;
  const BlitTarget target = ScreenTarget();
  BlitRect r{dstX, dstY, srcX, srcY, w, h};
  if (blitter == nullptr || !PrepareDraw(target, kNeedValid | kNeed32Bit, &r)) return 0;
  blitter->Draw(r, Source(), target, percent);
  return 1;
}

int CPicture::TransPutAll2(int dstX, int dstY, int srcX, int srcY, int w, int h, int percent) {
  const CTransLucentBlt0* blitter = GetPictureBlitters().trans0;
  const BlitTarget target = ScreenTarget();
  BlitRect r{dstX, dstY, srcX, srcY, w, h};
  if (blitter == nullptr || !PrepareDraw(target, kNeedValid | kNeed32Bit, &r)) return 0;
  blitter->Draw(r, Source(), target, percent);
  return 1;
}

int CPicture::AddPut(int dstX, int dstY, int srcX, int srcY, int w, int h) {
  const CAddBlt* blitter = GetPictureBlitters().add;
  const BlitTarget target = ScreenTarget();
  BlitRect r{dstX, dstY, srcX, srcY, w, h};
  if (blitter == nullptr || !PrepareDraw(target, kNeedValid | kNeed32Bit, &r)) return 0;
  blitter->Draw(r, Source(), target);
  return 1;
}

int CPicture::ColorAddPut(int dstX, int dstY, int srcX, int srcY, int w, int h, bool useTransparency, int red,
                          int green, int blue) {
  const CColorAddBlt* blitter = GetPictureBlitters().colorAdd;
  const BlitTarget target = ScreenTarget();
  BlitRect r{dstX, dstY, srcX, srcY, w, h};
  if (blitter == nullptr || !PrepareDraw(target, kNeedValid | kNeed32Bit, &r)) return 0;
  blitter->Draw(r, SourceWithMaskIfAny(), target, useTransparency, red, green, blue);
  return 1;
}

int CPicture::YUVChangePut(int dstX, int dstY, int srcX, int srcY, int w, int h, bool swap, int level) {
  const CYUVChangeBlt* blitter = GetPictureBlitters().yuvChange;
  const BlitTarget target = ScreenTarget();
  BlitRect r{dstX, dstY, srcX, srcY, w, h};
  if (blitter == nullptr || !PrepareDraw(target, kNeedValid | kNeed32Bit, &r)) return 0;
  blitter->Draw(r, SourceWithMaskIfAny(), target, swap, level);
  return 1;
}

int CPicture::GreyPut(int dstX, int dstY, int srcX, int srcY, int w, int h, bool useTransparency) {
  const CGreyBlt* blitter = GetPictureBlitters().grey;
  const BlitTarget target = ScreenTarget();
  BlitRect r{dstX, dstY, srcX, srcY, w, h};
  // Only the valid flag is required, since 8-bit pictures are drawn too.
  if (blitter == nullptr || !PrepareDraw(target, kNeedValid, &r)) return 0;
  if (is8Bit_) {
    if (palette_ == nullptr) return 0;
    // The last argument is true exactly for 8-bit pictures; their source keeps the mask pointer as
    // it is.
    blitter->Draw(r, Source(), target, useTransparency, true);
  } else {
    blitter->Draw(r, SourceWithMaskIfAny(), target, useTransparency, false);
  }
  return 1;
}

int CPicture::ShapePut(int dstX, int dstY, int srcX, int srcY, int w, int h, int red, int green, int blue) {
  const CShapeBlt* blitter = GetPictureBlitters().shape;
  const BlitTarget target = ScreenTarget();
  BlitRect r{dstX, dstY, srcX, srcY, w, h};
  // Needs only a mask: neither the valid flag nor 32 bits is checked.
  if (blitter == nullptr || !PrepareDraw(target, kNeedMask, &r)) return 0;
  blitter->Draw(r, Source(), target, red, green, blue);
  return 1;
}

int CPicture::StretchPut(int dstX, int dstY, int dstW, int dstH, int srcX, int srcY, int srcW, int srcH, int percent,
                         bool useTransparency) {
  const CStretchBlt* blitter = GetPictureBlitters().stretch;
  // No PrepareDraw here: the request goes unclipped to the blitter, and the result is the
  // blitter's.
  if (blitter == nullptr || pixels_ == nullptr || is8Bit_) return 0;
  const StretchRequest q{dstX, dstY, dstW, dstH, srcX, srcY, srcW, srcH, percent, useTransparency};
  return blitter->Draw(q, SourceWithMaskIfAny(), ScreenTarget()) ? 1 : 0;
}

namespace {

// A window of the target's size at (x, y) inside the picture, which must be a valid 32-bit one.
bool WindowFits(const CPicture& p, int x, int y, const BlitTarget& t) {
  // The window is the target's full width and height; 64-bit sums avoid overflow. Example: a 640 x
  // 480 screen and a 1280 x 480 picture fit at x 640, since 640 + 640 = 1280.
  if (!p.IsValid() || p.IsEmpty() || p.Is8Bit()) return false;
  return x >= 0 && y >= 0 && int64_t{x} + t.width <= p.GetWidth() && int64_t{y} + t.height <= p.GetHeight();
}

}  // namespace

int CPicture::CrossFadePut(const CPicture& second, int percent, int srcX, int srcY, int secondX, int secondY) {
  const COverrapBlt* blitter = GetPictureBlitters().overlap;
  const BlitTarget target = ScreenTarget();
  if (blitter == nullptr || target.pixels == nullptr) return 0;
  // Both windows must fit; one failing means nothing is drawn.
  if (!WindowFits(*this, srcX, srcY, target) || !WindowFits(second, secondX, secondY, target)) return 0;
  blitter->CrossFade(Source(), srcX, srcY, second.Source(), secondX, secondY, percent, target);
  return 1;
}

int CPicture::ScreenFadePut(int percent, int srcX, int srcY) {
  const COverrapBlt* blitter = GetPictureBlitters().overlap;
  const BlitTarget target = ScreenTarget();
  if (blitter == nullptr || target.pixels == nullptr || !WindowFits(*this, srcX, srcY, target)) return 0;
  blitter->ScreenFade(Source(), srcX, srcY, percent, target);
  return 1;
}

int CPicture::ChangeTransPut(int dstX, int dstY, int srcX, int srcY, int w, int h, const CPicture& second, int secondX,
                             int secondY, int percent, int secondPercent) {
  const CChangeTransLucentBlt* blitter = GetPictureBlitters().changeTrans;
  const BlitTarget target = ScreenTarget();
  BlitRect r{dstX, dstY, srcX, srcY, w, h};
  // The second picture is checked before the first is clipped, so a bad second picture returns 0
  // without touching r.
  if (blitter == nullptr || second.pixels_ == nullptr || second.is8Bit_ || !second.hasMask_ ||
      second.mask_ == nullptr) {
    return 0;
  }
  // kWholePicture clips the first picture to its own bounds only, so pixels outside its valid
  // rectangle stay reachable.
  if (!PrepareDraw(target, kNeed32Bit | kNeedMask | kWholePicture, &r)) return 0;
  // The second source moves with the first; then it is held inside the second picture, the first
  // source and the destination moving with it.
  int64_t bx = int64_t{secondX} + (r.srcX - int64_t{srcX}), by = int64_t{secondY} + (r.srcY - int64_t{srcY});
  int64_t ww = r.w, hh = r.h;
  int64_t shiftX = 0, shiftY = 0;
  if (bx < 0) shiftX = -bx;
  if (by < 0) shiftY = -by;
  bx += shiftX;
  by += shiftY;
  ww -= shiftX;
  hh -= shiftY;
  ww = std::min<int64_t>(ww, second.width_ - bx);
  hh = std::min<int64_t>(hh, second.height_ - by);
  if (ww <= 0 || hh <= 0) return 0;
  r.srcX += static_cast<int>(shiftX);
  r.dstX += static_cast<int>(shiftX);
  r.srcY += static_cast<int>(shiftY);
  r.dstY += static_cast<int>(shiftY);
  r.w = static_cast<int>(ww);
  r.h = static_cast<int>(hh);
  blitter->Draw(r, Source(), second.Source(), static_cast<int>(bx), static_cast<int>(by), target, percent,
                secondPercent);
  return 1;
}

}  // namespace qvx
