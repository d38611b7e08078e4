#include "graphics/picture.h"

#include <algorithm>
#include <cstring>

#include "graphics/screen.h"
#include "platform/log.h"

namespace qvx {
namespace {

constexpr int kMaxPictureSide = 16384;

// The part of a w x h picture at (x, y) that lies on the screen.
struct Clipped {
  int srcX, srcY, dstX, dstY, w, h;
};

bool ClipToScreen(int x, int y, int w, int h, Clipped* out) {
  const int32_t* clip = GetClipRect();
  int64_t left = std::max<int64_t>(x, clip[0]);
  int64_t top = std::max<int64_t>(y, clip[1]);
  int64_t right = std::min<int64_t>(static_cast<int64_t>(x) + w, clip[2]);
  int64_t bottom = std::min<int64_t>(static_cast<int64_t>(y) + h, clip[3]);
  if (right <= left || bottom <= top) return false;
  *out = {static_cast<int>(left - x), static_cast<int>(top - y), static_cast<int>(left), static_cast<int>(top),
          static_cast<int>(right - left), static_cast<int>(bottom - top)};
  return true;
}

}  // namespace

bool CPicture::Create(int width, int height) {
  if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) {
    LogError("picture size %d x %d refused", width, height);
    Release();
    return false;
  }
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  mask_.clear();
  return true;
}

void CPicture::Release() {
  width_ = 0;
  height_ = 0;
  pixels_ = {};
  mask_ = {};
}

void CPicture::Fill(int r, int g, int b) {
  uint32_t color = (static_cast<uint32_t>(r & 0xFF) << 16) | (static_cast<uint32_t>(g & 0xFF) << 8) |
                   static_cast<uint32_t>(b & 0xFF);
  std::fill(pixels_.begin(), pixels_.end(), color);
}

void CPicture::CaptureScreen() {
  const uint32_t* screen = GetScreenBuffer();
  if (screen == nullptr || pixels_.empty()) return;
  int w = std::min(width_, GetScreenWidth());
  int h = std::min(height_, GetScreenHeight());
  for (int row = 0; row < h; ++row) {
    std::memcpy(&pixels_[static_cast<size_t>(row) * width_], screen + static_cast<size_t>(row) * GetScreenWidth(),
                static_cast<size_t>(w) * sizeof(uint32_t));
  }
}

void CPicture::PutOpaque(int x, int y) const {
  uint32_t* screen = GetScreenBuffer();
  Clipped c;
  if (screen == nullptr || pixels_.empty() || !ClipToScreen(x, y, width_, height_, &c)) return;
  const int stride = GetScreenWidth();
  for (int row = 0; row < c.h; ++row) {
    std::memcpy(screen + static_cast<size_t>(c.dstY + row) * stride + c.dstX,
                &pixels_[static_cast<size_t>(c.srcY + row) * width_ + c.srcX], static_cast<size_t>(c.w) * 4);
  }
  AddDirtyRect(c.dstX, c.dstY, c.w, c.h);
}

void CPicture::PutBlend(const CPicture& to, int percent) const {
  uint32_t* screen = GetScreenBuffer();
  if (screen == nullptr || pixels_.empty() || to.width_ != width_ || to.height_ != height_) return;
  percent = std::clamp(percent, 0, 100);
  Clipped c;
  if (!ClipToScreen(0, 0, width_, height_, &c)) return;
  const uint32_t weightTo = static_cast<uint32_t>(percent) * 256 / 100;
  const uint32_t weightFrom = 256 - weightTo;
  const int stride = GetScreenWidth();
  for (int row = 0; row < c.h; ++row) {
    const uint32_t* a = &pixels_[static_cast<size_t>(row) * width_];
    const uint32_t* b = &to.pixels_[static_cast<size_t>(row) * width_];
    uint32_t* out = screen + static_cast<size_t>(row) * stride;
    for (int col = 0; col < c.w; ++col) {
      uint32_t rb = ((a[col] & 0xFF00FF) * weightFrom + (b[col] & 0xFF00FF) * weightTo) >> 8;
      uint32_t g = ((a[col] & 0x00FF00) * weightFrom + (b[col] & 0x00FF00) * weightTo) >> 8;
      out[col] = (rb & 0xFF00FF) | (g & 0x00FF00);
    }
  }
  AddDirtyRect(0, 0, c.w, c.h);
}

}  // namespace qvx
