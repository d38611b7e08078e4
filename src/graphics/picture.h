// The one image type: 0x00RRGGBB pixels, rows top to bottom, stride equal to the width, and an
// optional one-byte mask per pixel (0 transparent .. 255 opaque).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvx {

class CPicture {
 public:
  CPicture() = default;
  CPicture(int width, int height) { Create(width, height); }
  virtual ~CPicture() = default;

  // Sizes are bounded (1..16384 each side); false leaves the picture empty.
  bool Create(int width, int height);
  void Release();
  bool IsEmpty() const { return pixels_.empty(); }

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  uint32_t* GetPixels() { return pixels_.data(); }
  const uint32_t* GetPixels() const { return pixels_.data(); }
  bool HasMask() const { return !mask_.empty(); }
  uint8_t* GetMask() { return mask_.data(); }
  const uint8_t* GetMask() const { return mask_.data(); }

  void Fill(int r, int g, int b);
  // Copies the screen buffer (from its top-left corner) into the picture.
  void CaptureScreen();
  // Draws the whole picture at (x, y) without transparency, clipped to the screen, and marks the
  // changed rectangle.
  void PutOpaque(int x, int y) const;
  // Draws this picture blended toward `to`: percent 0 shows this picture, 100 shows `to`.
  // Both must have the same size; drawn at (0, 0) of the screen.
  void PutBlend(const CPicture& to, int percent) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
  std::vector<uint8_t> mask_;
};

}  // namespace qvx
