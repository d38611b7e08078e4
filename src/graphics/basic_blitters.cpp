#include "graphics/basic_blitters.h"

#include <cstring>

#include "graphics/screen.h"

namespace qvx {
namespace {

const uint32_t* SourceRow32(const BlitSource& s, int y, int x) {
  return reinterpret_cast<const uint32_t*>(s.pixels) + static_cast<size_t>(y) * s.width + x;
}

const uint8_t* SourceRow8(const uint8_t* base, const BlitSource& s, int y, int x) {
  return base + static_cast<size_t>(y) * s.width + x;
}

uint32_t* TargetRow(const BlitTarget& t, int y, int x) { return t.pixels + static_cast<size_t>(y) * t.width + x; }

}  // namespace

BlitTarget ScreenTarget() {
  BlitTarget t;
  t.pixels = GetScreenBuffer();
  t.width = GetScreenWidth();
  t.height = GetScreenHeight();
  std::memcpy(t.clip, GetClipRect(), sizeof t.clip);
  return t;
}

void CBltBeta::Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t) const {
  for (int y = 0; y < r.h; ++y) {
    std::memcpy(TargetRow(t, r.dstY + y, r.dstX), SourceRow32(s, r.srcY + y, r.srcX), static_cast<size_t>(r.w) * 4);
  }
}

void CBlt::Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t) const {
  const uint32_t key = *reinterpret_cast<const uint32_t*>(s.pixels);
  for (int y = 0; y < r.h; ++y) {
    const uint32_t* src = SourceRow32(s, r.srcY + y, r.srcX);
    uint32_t* dst = TargetRow(t, r.dstY + y, r.dstX);
    for (int x = 0; x < r.w; ++x) {
      if (src[x] != key) dst[x] = src[x];
    }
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
  for (int y = 0; y < r.h; ++y) {
    const uint32_t* src = SourceRow32(s, r.srcY + y, r.srcX);
    const uint8_t* mask = SourceRow8(s.mask, s, r.srcY + y, r.srcX);
    uint32_t* dst = TargetRow(t, r.dstY + y, r.dstX);
    for (int x = 0; x < r.w; ++x) {
      const uint32_t m = mask[x];
      if (m == 0) continue;
      dst[x] = m == 255 ? src[x] : MaskBlendPixel(src[x], dst[x], m);
    }
  }
}

}  // namespace qvx
