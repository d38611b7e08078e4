/*
 * Paints source pictures onto a 32-bit target through three blitters: a flat colour cut out by a
 * mask, a grey copy, and a luminance transfer that moves one pixel's brightness onto another's
 * colour. Each Draw walks r.h rows of r.w pixels, fetches the source, mask and target rows at r's
 * offsets, and writes each chosen target pixel in place. The small helpers at the top do the
 * per-byte arithmetic they share. CYUVChangeBlt builds its reciprocal table once, in its
 * constructor, and every Draw reads it.
 */
#include "graphics/colour_blitters.h"

#include <algorithm>

namespace qvx {
namespace {

uint32_t Byte(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

// Copies g into the red, green and blue bytes, so g must be 0..255 or it spills into the next
// byte; g = 200 gives 0xC8C8C8.
uint32_t Grey(uint32_t g) { return g << 16 | g << 8 | g; }

// Per byte (G * M + D * (255 - M)) >> 8.
uint32_t Mix255(uint32_t g, uint32_t d, uint32_t m) {
  uint32_t out = 0;
  // Runs over all four bytes, the top one included, and divides by 256 rather than 255: with g = d
  // = 255 and m = 255 it gives 254, and g = 200, d = 100, m = 128 gives (25600 + 12700) >> 8 =
  // 149.
  for (int shift = 0; shift < 32; shift += 8) out |= ((Byte(g, shift) * m + Byte(d, shift) * (255 - m)) >> 8) << shift;
  return out;
}

int32_t Luma(uint32_t p) {
  // The three weights add up to 32768, so white (255 in each byte) gives 255 * 32768 >> 15 = 255.
  const int32_t y = static_cast<int32_t>((3736 * Byte(p, 0) + 19234 * Byte(p, 8) + 9798 * Byte(p, 16)) >> 15);
  return std::clamp(y, 0, 255);
}

}  // namespace

void CShapeBlt::Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t, int red, int green, int blue) const {
  const uint32_t colour = static_cast<uint32_t>(std::clamp(red, 0, 255)) << 16 |
                          static_cast<uint32_t>(std::clamp(green, 0, 255)) << 8 |
                          static_cast<uint32_t>(std::clamp(blue, 0, 255));
  // The top-left mask byte counts as background, so a pixel is left whenever its mask byte equals
  // it, whatever that value is.
  const uint8_t background = s.mask[0];
  for (int y = 0; y < r.h; ++y) {
    const uint8_t* mask = SourceRow8(s.mask, s, r.srcY + y, r.srcX);
    uint32_t* dst = TargetRow(t, r.dstY + y, r.dstX);
    for (int x = 0; x < r.w; ++x) {
      if (mask[x] != background) dst[x] = colour;
    }
  }
}

void CGreyBlt::Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t, bool useTransparency,
                    bool eightBit) const {
  if (eightBit) {
    // The key is the first index of the whole pixel array, not of the row at r.srcY.
    const uint8_t key = s.pixels[0];
    for (int y = 0; y < r.h; ++y) {
      const uint8_t* src = SourceRow8(s.pixels, s, r.srcY + y, r.srcX);
      uint32_t* dst = TargetRow(t, r.dstY + y, r.dstX);
      for (int x = 0; x < r.w; ++x) {
        if (useTransparency && src[x] == key) continue;
        // Only the green byte of the palette entry becomes the grey value.
        dst[x] = Grey(Byte(s.palette[src[x]], 8));
      }
    }
    return;
  }
  const uint32_t key = ColorKeyOf(s);
  for (int y = 0; y < r.h; ++y) {
    const uint32_t* src = SourceRow32(s, r.srcY + y, r.srcX);
    uint32_t* dst = TargetRow(t, r.dstY + y, r.dstX);
    if (s.mask != nullptr) {
      const uint8_t* mask = SourceRow8(s.mask, s, r.srcY + y, r.srcX);
      for (int x = 0; x < r.w; ++x) {
        const uint32_t m = mask[x];
        // In the masked path useTransparency is not consulted; the mask alone decides which pixels
        // are written.
        if (m == 0) continue;
        const uint32_t p = src[x];
        // These weights add up to 255, so white gives 255 * 255 >> 8 = 254.
        const uint32_t g = Grey((29 * Byte(p, 0) + 150 * Byte(p, 8) + 76 * Byte(p, 16)) >> 8);
        dst[x] = m == 255 ? g : Mix255(g, dst[x], m);
      }
      continue;
    }
    for (int x = 0; x < r.w; ++x) {
      if (useTransparency && src[x] == key) continue;
      dst[x] = Grey(Byte(src[x], 8));
    }
  }
}

CYUVChangeBlt::CYUVChangeBlt() {
  // Index 0 gets the same value as index 1, so a black colour donor avoids a division by zero.
  reciprocal_[0] = 32767;
  for (int i = 1; i < 256; ++i) reciprocal_[i] = 32767 / i;
}

void CYUVChangeBlt::Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t, bool swap, int level) const {
  const uint32_t constantLevel = static_cast<uint32_t>(std::clamp(level, 0, 255));
  for (int y = 0; y < r.h; ++y) {
    const uint32_t* src = SourceRow32(s, r.srcY + y, r.srcX);
    const uint8_t* mask = s.mask != nullptr ? SourceRow8(s.mask, s, r.srcY + y, r.srcX) : nullptr;
    uint32_t* dst = TargetRow(t, r.dstY + y, r.dstX);
    for (int x = 0; x < r.w; ++x) {
      // A mask byte, when there is one, takes the place of the level argument for that pixel.
      const uint32_t l = mask != nullptr ? mask[x] : constantLevel;
      if (l == 0) continue;
      const uint32_t d = dst[x];
      const uint32_t colourDonor = swap ? src[x] : d;
      const uint32_t lumaDonor = swap ? d : src[x];
      // The ratio is about Y(luminance donor) / Y(colour donor) in 1/128 units: luminance Y 128
      // and colour Y 64 give reciprocal 511, so ratio = 128 * 511 >> 8 = 255, and a colour byte of
      // 64 becomes 64 * 255 >> 7 = 127.
      const int64_t ratio = (int64_t{Luma(lumaDonor)} * reciprocal_[Luma(colourDonor)]) >> 8;
      uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        // A byte may pass 255 here (a dark colour donor lit to a bright level); it enters the level
        // mix as it is and is clamped only at the end, so a bright result stays bright when mixed.
        int64_t v = (Byte(colourDonor, shift) * ratio) >> 7;
        // Each side of the mix is halved once by the >> 7 on a 255 weight and then by the >> 1, so
        // this takes a weighted average of the result and the screen byte.
        if (l != 255) v = (((v * l) >> 7) + ((int64_t{Byte(d, shift)} * (255 - l)) >> 7)) >> 1;
        out |= static_cast<uint32_t>(std::clamp<int64_t>(v, 0, 255)) << shift;
      }
      dst[x] = out;
    }
  }
}

}  // namespace qvx
