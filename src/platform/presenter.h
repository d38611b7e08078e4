// Shows the game's screen buffer in the window. The engine hands over the rectangles changed this
// frame (or asks for everything); the presenter copies them, then presents the picture scaled to the
// window. The SDL presenter keeps pixels sharp (nearest-neighbour), letterboxed with the aspect kept,
// optionally scaled by whole numbers only; the headless one keeps the picture in memory.
#pragma once

#include <cstdint>
#include <vector>

namespace qvx {

struct PresentRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

class Presenter {
 public:
  virtual ~Presenter() = default;
  // (Re)creates the display side for a game screen of this size, after the window exists.
  virtual bool Create(int width, int height) = 0;
  virtual void Release() = 0;
  // Takes a copy of the given rectangles of the screen buffer (0x00RRGGBB, stride = width), or of the
  // whole buffer when `full`. Rectangles lie inside the screen.
  virtual void CopyToSurface(const uint32_t* screen, const PresentRect* rects, int count, bool full) = 0;
  // Presents what was copied. `waitVSync` waits for the vertical blank.
  virtual void PresentToWindow(bool waitVSync) = 0;
  virtual void SetIntegerScaling(bool enabled) = 0;
  // The picture as last copied (the headless presenter; empty elsewhere).
  virtual const std::vector<uint32_t>* GetImage() const { return nullptr; }
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
};

// Keeps the presented picture in memory: what a test or an automated run looks at.
class MemoryPresenter : public Presenter {
 public:
  bool Create(int width, int height) override;
  void Release() override;
  void CopyToSurface(const uint32_t* screen, const PresentRect* rects, int count, bool full) override;
  void PresentToWindow(bool) override { ++presents_; }
  void SetIntegerScaling(bool) override {}
  const std::vector<uint32_t>* GetImage() const override { return &image_; }
  int GetWidth() const override { return width_; }
  int GetHeight() const override { return height_; }
  int GetPresentCount() const { return presents_; }
  // Rectangles copied by the last CopyToSurface (the whole screen when it was full).
  const std::vector<PresentRect>& LastRects() const { return lastRects_; }

 private:
  int width_ = 0;
  int height_ = 0;
  int presents_ = 0;
  std::vector<uint32_t> image_;
  std::vector<PresentRect> lastRects_;
};

}  // namespace qvx
