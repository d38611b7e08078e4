/*
 * Holds the storage, sizing and screen-copy side of CPicture. Pixel, mask and palette storage each
 * live in a zeroed block owned by a ZeroedBytes member, while a raw pointer into that block, moved
 * up to a 64-byte boundary, is what the rest of the class reads; Release drops blocks and pointers
 * together. Create and the sized constructor go through Resize, which grows storage only when it
 * is too small and resets the valid rectangle to the whole picture. The screen copies walk rows by
 * index because the picture's stride is its own width, not the screen's, and PutOpaque and
 * PutBlend clip against ScreenTarget before marking the changed area with AddDirtyRect.
 */
#include "graphics/picture.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "graphics/dwq_format.h"
#include "graphics/screen.h"
#include "platform/log.h"

namespace qvx {
namespace {

// AlignUp's bit mask only works because this is a power of two; every block is allocated this many
// bytes larger to absorb the rounding.
constexpr size_t kAlign = 64;
constexpr size_t kPixelLead = 128;  // addressable bytes in front of the first pixel
// After AlignUp moves the start by at most 63 bytes, at least 1024 bytes remain, room for 256
// uint32_t palette entries.
constexpr size_t kPaletteBlockBytes = 1088;

// Rounds p up to the next multiple of kAlign: address 0x1005 becomes 0x1040, while 0x1040 stays as
// it is, so the result is never more than kAlign - 1 bytes past p.
uint8_t* AlignUp(uint8_t* p) {
  uintptr_t v = reinterpret_cast<uintptr_t>(p);
  return reinterpret_cast<uint8_t*>((v + kAlign - 1) & ~(uintptr_t{kAlign} - 1));
}

}  // namespace

CPicture::CPicture() = default;

CPicture::CPicture(const char* name, bool keep8Bit) {
  if (name != nullptr) LoadDWQ(name, keep8Bit, nullptr);
}

// Mask storage is asked for only after Create succeeded; if it cannot be had, the picture stays
// valid and simply has no mask.
CPicture::CPicture(int width, int height, bool withMask) {
  if (!Create(width, height)) return;
  if (withMask && EnsureMaskCapacity(static_cast<size_t>(width) * static_cast<size_t>(height))) hasMask_ = true;
}

CPicture::~CPicture() = default;

// Keeps the current block whenever it already holds `bytes`; otherwise the new block holds bytes +
// lead + kAlign, so the lead and the bytes still fit after aligning. The old block is replaced
// only after the new allocation succeeds, so a failure keeps the old pixels and capacity. Old
// contents are never copied into a grown block.
bool CPicture::EnsurePixelCapacity(size_t bytes) {
  if (pixels_ != nullptr && pixelCapacity_ >= bytes) return true;
  ZeroedBytes block = AllocateZeroedBytes(bytes + kPixelLead + kAlign);
  if (!block) return false;
  pixels_ = AlignUp(block.get()) + kPixelLead;
  pixelBlock_ = std::move(block);
  pixelCapacity_ = bytes;
  return true;
}

// Same scheme as the pixel storage, but without the lead in front.
bool CPicture::EnsureMaskCapacity(size_t bytes) {
  if (mask_ != nullptr && maskCapacity_ >= bytes) return true;
  ZeroedBytes block = AllocateZeroedBytes(bytes + kAlign);
  if (!block) return false;
  mask_ = AlignUp(block.get());
  maskBlock_ = std::move(block);
  maskCapacity_ = bytes;
  return true;
}

// Allocated once and kept; Release does not free the palette.
bool CPicture::EnsurePalette() {
  if (palette_ != nullptr) return true;
  ZeroedBytes block = AllocateZeroedBytes(kPaletteBlockBytes);
  if (!block) return false;
  palette_ = reinterpret_cast<uint32_t*>(AlignUp(block.get()));
  paletteBlock_ = std::move(block);
  return true;
}

void CPicture::SetWholeValidRect() {
  validLeft_ = 0;
  validTop_ = 0;
  validRight_ = width_;
  validBottom_ = height_;
}

// Only a 32-bit picture that has mask storage and the has-mask flag gets a rectangle from the
// mask; otherwise the current rectangle stays.
void CPicture::ComputeValidRect() {
  if (is8Bit_ || !hasMask_ || mask_ == nullptr) return;
  dwq::ValidRect r = dwq::ComputeMaskValidRect(mask_, width_, height_);
  validLeft_ = r.left;
  validTop_ = r.top;
  validRight_ = r.right;
  validBottom_ = r.bottom;
}

void CPicture::GetSize(int* width, int* height) const {
  if (width != nullptr) *width = width_;
  if (height != nullptr) *height = height_;
}

int CPicture::Resize(int width, int height) {
  if (!dwq::IsAcceptableSize(width, height)) {
    LogError("picture size refused: %s", dwq::DescribeSizeRefusal(width, height).c_str());
    return 0;
  }
  // Example: 640 x 480 at 32 bits needs 307200 * 4 + 64 = 1228864 bytes, the 64 being slack past
  // the last pixel.
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  const size_t needed = count * (is8Bit_ ? 1 : 4) + 64;
  if (pixels_ == nullptr || pixelCapacity_ < needed) {
    if (!EnsurePixelCapacity(needed)) {
      LogError("no memory for a %d x %d picture", width, height);
      return 0;
    }
    // The mask grows only together with the pixel storage, and its result is not checked here; the
    // has-mask test below catches a short mask.
    EnsureMaskCapacity(count);
  }
  // Has mask survives only when the mask storage covers one byte per pixel of the new size.
  if (hasMask_ && (mask_ == nullptr || maskCapacity_ < count)) hasMask_ = false;
  width_ = width;
  height_ = height;
  SetWholeValidRect();
  return 1;
}

bool CPicture::Create(int width, int height) {
  if (!dwq::IsAcceptableSize(width, height)) {
    LogError("picture size refused: %s", dwq::DescribeSizeRefusal(width, height).c_str());
    Release();
    return false;
  }
  // Cleared before Resize so that the needed byte count uses 4 bytes per pixel.
  is8Bit_ = false;
  hasMask_ = false;
  // Remembered so that, after Resize, a reused block (same address) can be told from a freshly
  // zeroed one.
  const uint8_t* oldBlock = pixelBlock_.get();
  if (!Resize(width, height)) {
    Release();
    return false;
  }
  // A new block is zero already (and left untouched until drawn on); a reused one is cleared.
  if (pixelBlock_.get() == oldBlock) {
    std::memset(pixels_, 0, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  }
  valid_ = true;
  name_.clear();
  path_.clear();
  return true;
}

void CPicture::Release() {
  pixelBlock_.reset();
  pixels_ = nullptr;
  pixelCapacity_ = 0;
  maskBlock_.reset();
  mask_ = nullptr;
  maskCapacity_ = 0;
  // 1 x 1 matches a default-constructed picture.
  width_ = 1;
  height_ = 1;
  SetWholeValidRect();
  hasMask_ = false;
  is8Bit_ = false;
  valid_ = false;
  name_.clear();
  path_.clear();
}

void CPicture::Fill(int r, int g, int b) {
  if (pixels_ == nullptr || is8Bit_) return;
  // Each channel keeps only its low 8 bits, so 0x1FF gives 0xFF and 256 gives 0; the top byte is
  // always zero.
  const uint32_t color = (static_cast<uint32_t>(r & 0xFF) << 16) | (static_cast<uint32_t>(g & 0xFF) << 8) |
                         static_cast<uint32_t>(b & 0xFF);
  std::fill_n(GetPixels(), static_cast<size_t>(width_) * static_cast<size_t>(height_), color);
}

// Neither size changes: only the overlap of the two top-left corners is copied, so an 800 x 600
// picture under a 640 x 480 screen gets its top-left 640 x 480 overwritten and keeps the rest. The
// valid flag is not touched.
void CPicture::CaptureScreen() {
  const uint32_t* screen = GetScreenBuffer();
  if (screen == nullptr || pixels_ == nullptr || is8Bit_) return;
  const int w = std::min(width_, GetScreenWidth());
  const int h = std::min(height_, GetScreenHeight());
  for (int row = 0; row < h; ++row) {
    std::memcpy(GetPixels() + static_cast<size_t>(row) * width_, screen + static_cast<size_t>(row) * GetScreenWidth(),
                static_cast<size_t>(w) * sizeof(uint32_t));
  }
  name_.clear();
  path_.clear();
}

int CPicture::GrabScreen() {
  const uint32_t* screen = GetScreenBuffer();
  if (screen == nullptr) return 0;
  const int sw = GetScreenWidth(), sh = GetScreenHeight();
  // A picture already at least as large as the screen keeps its size; only its top-left sw x sh
  // area is overwritten, rows stepping by width_. The has-mask flag is left as it was.
  if (pixels_ == nullptr || is8Bit_ || width_ < sw || height_ < sh) {
    is8Bit_ = false;
    if (!Resize(sw, sh)) return 0;
  }
  for (int row = 0; row < sh; ++row) {
    std::memcpy(GetPixels() + static_cast<size_t>(row) * width_, screen + static_cast<size_t>(row) * sw,
                static_cast<size_t>(sw) * 4);
  }
  valid_ = true;
  name_.clear();
  path_.clear();
  return 1;
}

int CPicture::GrabScreenRect(int x, int y, int w, int h) {
  const uint32_t* screen = GetScreenBuffer();
  if (screen == nullptr || pixels_ == nullptr || is8Bit_) return 0;
  if (w == -1) w = width_;
  if (h == -1) h = height_;
  if (w <= 0 || h <= 0 || w > width_ || h > height_) return 0;
  const int sw = GetScreenWidth(), sh = GetScreenHeight();
  // Screen columns [left, right) and rows [top, bottom) that exist; picture offsets follow them.
  const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + w, sw), bottom = std::min<int64_t>(int64_t{y} + h, sh);
  if (right <= left || bottom <= top) return 0;
  for (int64_t row = top; row < bottom; ++row) {
    std::memcpy(GetPixels() + static_cast<size_t>(row - y) * width_ + static_cast<size_t>(left - x),
                screen + static_cast<size_t>(row) * sw + static_cast<size_t>(left),
                static_cast<size_t>(right - left) * 4);
  }
  hasMask_ = false;
  name_.clear();
  path_.clear();
  return 1;
}

int CPicture::IsHit(int x, int y, int refX, int refY) const {
  if (pixels_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const size_t at = static_cast<size_t>(y) * width_ + static_cast<size_t>(x);
  // The reference point is the caller's; keep it inside the picture.
  const size_t ref = static_cast<size_t>(std::clamp(refY, 0, height_ - 1)) * width_ +
                     static_cast<size_t>(std::clamp(refX, 0, width_ - 1));
  if (is8Bit_) return pixels_[at] != pixels_[ref] ? 1 : 0;
  // The mask decides only when the last load's header declared one and the mask is still in use.
  if (fileHasMask_ && hasMask_ && mask_ != nullptr) return mask_[at] != 0 ? 1 : 0;
  return GetPixels()[at] != GetPixels()[ref] ? 1 : 0;
}

void CPicture::PutOpaque(int x, int y) const {
  BlitTarget target = ScreenTarget();
  if (target.pixels == nullptr || pixels_ == nullptr) return;
  int dstX = x, dstY = y, srcX = 0, srcY = 0, w = width_, h = height_;
  if (!ClipToTarget(target, &dstX, &dstY, &srcX, &srcY, &w, &h)) return;
  BlitRect r{dstX, dstY, srcX, srcY, w, h};
  if (is8Bit_) {
    if (palette_ != nullptr) CBlt256Beta().Draw(r, Source(), target);
  } else {
    CBltBeta().Draw(r, Source(), target);
  }
  AddDirtyRect(dstX, dstY, w, h);
}

void CPicture::PutBlend(const CPicture& to, int percent) const {
  uint32_t* screen = GetScreenBuffer();
  if (screen == nullptr || pixels_ == nullptr || to.pixels_ == nullptr || is8Bit_ || to.is8Bit_ ||
      to.width_ != width_ || to.height_ != height_) {
    return;
  }
  percent = std::clamp(percent, 0, 100);
  BlitTarget target = ScreenTarget();
  int dstX = 0, dstY = 0, srcX = 0, srcY = 0, w = width_, h = height_;
  if (!ClipToTarget(target, &dstX, &dstY, &srcX, &srcY, &w, &h)) return;
  // The two weights always sum to 256. Percent 30 gives weightTo = 7680 / 100 = 76 and weightFrom
  // = 180.
  const uint32_t weightTo = static_cast<uint32_t>(percent) * 256 / 100;
  const uint32_t weightFrom = 256 - weightTo;
  const int stride = GetScreenWidth();
  for (int row = 0; row < h; ++row) {
    const uint32_t* a = GetPixels() + static_cast<size_t>(srcY + row) * width_ + srcX;
    const uint32_t* b = to.GetPixels() + static_cast<size_t>(srcY + row) * width_ + srcX;
    uint32_t* out = screen + static_cast<size_t>(dstY + row) * stride + dstX;
    for (int col = 0; col < w; ++col) {
      // Red and blue are blended in one multiply: each weighted lane is at most 0xFF * 256, so it
      // stays inside its own 16 bits and cannot carry into the other. The & 0xFF00FF after the
      // shift drops red's fraction bits; the top byte of the result stays zero.
      uint32_t rb = ((a[col] & 0xFF00FF) * weightFrom + (b[col] & 0xFF00FF) * weightTo) >> 8;
      uint32_t g = ((a[col] & 0x00FF00) * weightFrom + (b[col] & 0x00FF00) * weightTo) >> 8;
      out[col] = (rb & 0xFF00FF) | (g & 0x00FF00);
    }
  }
  AddDirtyRect(dstX, dstY, w, h);
}

// The mask pointer is passed whenever mask storage exists, even when has mask is false;
// SourceWithMaskIfAny is the variant that hides it.
BlitSource CPicture::Source() const {
  BlitSource s;
  s.pixels = pixels_;
  s.mask = mask_;
  s.width = width_;
  s.height = height_;
  s.palette = palette_;
  return s;
}

}  // namespace qvx
