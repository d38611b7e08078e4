/*
 * Keeps the game's screen in a width×height vector of pixels that Create sizes and zeroes.
 * CopyToSurface copies either the whole buffer or each given rectangle, clipped to the screen, row
 * by row at the same offset in both buffers, and records the clipped rectangles it copied.
 */
#include <algorithm>
#include <cstring>

#include "platform/presenter.h"

namespace qvx {

bool MemoryPresenter::Create(int width, int height) {
  if (width < 1 || height < 1) return false;
  width_ = width;
  height_ = height;
  image_.assign(static_cast<size_t>(width) * height, 0);
  return true;
}

void MemoryPresenter::Release() {
  image_.clear();
  width_ = 0;
  height_ = 0;
}

void MemoryPresenter::CopyToSurface(const uint32_t* screen, const PresentRect* rects, int count, bool full) {
  // Cleared first so LastRects reports only this call, even when nothing is copied.
  lastRects_.clear();
  if (screen == nullptr || image_.empty()) return;
  if (full) {
    std::memcpy(image_.data(), screen, image_.size() * sizeof(uint32_t));
    lastRects_.push_back({0, 0, width_, height_});
    return;
  }
  for (int i = 0; i < count; ++i) {
    PresentRect r = rects[i];
    // In 64 bits: x + w must not wrap for any values handed in.
    int64_t left = std::max<int64_t>(r.x, 0), top = std::max<int64_t>(r.y, 0);
    int64_t right = std::min<int64_t>(int64_t{r.x} + r.w, width_);
    int64_t bottom = std::min<int64_t>(int64_t{r.y} + r.h, height_);
    // A rectangle wholly outside, or of zero or negative size, copies nothing and is not recorded;
    // e.g. x=-5, w=10 clips to left 0, width 5.
    if (right <= left || bottom <= top) continue;
    for (int64_t y = top; y < bottom; ++y) {
      size_t offset = static_cast<size_t>(y) * width_ + left;
      std::memcpy(&image_[offset], screen + offset, static_cast<size_t>(right - left) * sizeof(uint32_t));
    }
    lastRects_.push_back({static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                          static_cast<int>(bottom - top)});
  }
}

}  // namespace qvx
