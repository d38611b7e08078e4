// The blitters behind opaque, colour-key and mask drawing: each walks an already clipped rectangle
// of a picture into a 32-bit target (the screen buffer, or another picture) with one rule. The
// entry points of CPicture do the clipping and the argument checks; nothing here checks bounds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qvx {

// Where a blitter draws: 0x00RRGGBB pixels with stride = width, and the clip rectangle (left, top,
// right and bottom exclusive) that the entry points clip to.
struct BlitTarget {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int32_t clip[4] = {0, 0, 0, 0};
};
// The screen buffer with its clip rectangle (pixels null before InitGraphics).
BlitTarget ScreenTarget();

struct BlitRect {
  int dstX = 0;
  int dstY = 0;
  int srcX = 0;
  int srcY = 0;
  int w = 0;
  int h = 0;
};

struct BlitSource {
  const uint8_t* pixels = nullptr;  // 32-bit pixels, or 8-bit indexes for the 256-colour blitters
  const uint8_t* mask = nullptr;
  int width = 0;  // row stride in pixels
  int height = 0;
  const uint32_t* palette = nullptr;
};

// Row starts inside a source and a target (the rectangle is already clipped).
inline const uint32_t* SourceRow32(const BlitSource& s, int y, int x) {
  return reinterpret_cast<const uint32_t*>(s.pixels) + static_cast<size_t>(y) * s.width + x;
}
inline const uint8_t* SourceRow8(const uint8_t* base, const BlitSource& s, int y, int x) {
  return base + static_cast<size_t>(y) * s.width + x;
}
inline uint32_t* TargetRow(const BlitTarget& t, int y, int x) {
  return t.pixels + static_cast<size_t>(y) * t.width + x;
}
// The colour key of a picture without a mask: its first (top-left) pixel.
inline uint32_t ColorKeyOf(const BlitSource& s) { return *reinterpret_cast<const uint32_t*>(s.pixels); }

// D = S.
class CBltBeta {
 public:
  virtual ~CBltBeta() = default;
  void Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t) const;
};

// D = S unless S equals the picture's first (top-left) pixel.
class CBlt {
 public:
  virtual ~CBlt() = default;
  void Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t) const;
};

// D = palette[index].
class CBlt256Beta {
 public:
  virtual ~CBlt256Beta() = default;
  void Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t) const;
};

// D = palette[index] unless the index equals the picture's first index.
class CBlt256 {
 public:
  virtual ~CBlt256() = default;
  void Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t) const;
};

// M = 0 leaves D; M = 255 copies S; otherwise each byte D = ((S * M) >> 8) + ((D * (256 - M)) >> 8).
class CMaskBlt {
 public:
  virtual ~CMaskBlt() = default;
  void Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t) const;
};

// One pixel of the mask blend (shared with the row-bounded puts).
inline uint32_t MaskBlendPixel(uint32_t s, uint32_t d, uint32_t m) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t sb = (s >> shift) & 0xFF, db = (d >> shift) & 0xFF;
    out |= (((sb * m) >> 8) + ((db * (256 - m)) >> 8)) << shift;
  }
  return out;
}

}  // namespace qvx
