// The engine's PNG reader for picture payloads: libpng decodes the stream (read straight from the
// picture source) into the reader's own buffer, rows padded to 4 bytes; the picture then takes its
// pixels and, when the PNG carries transparency, its mask from there. One process-wide instance
// lives with the picture resources; its buffers grow and never shrink.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/zeroed_memory.h"
#include "graphics/picture_source.h"

namespace qvx {

struct PngPayloadInfo {
  int width = 0;
  int height = 0;
  int colorType = 0;
  int bitDepth = 0;
  bool transparency = false;  // alpha channel, or a tRNS chunk
};

class PngReader {
 public:
  PngReader();
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  // Decodes the PNG at the source's position. Grey, RGB and their alpha forms at depth 8 or 16,
  // palette images at depth 8; sizes within the picture limits. False with a reason.
  bool Decode(PictureSource& source, std::string* error);
  const PngPayloadInfo& info() const { return info_; }

  // Pixels of the last decoded image as 0x00RRGGBB, width x height.
  void ConvertPixels(uint32_t* out) const;
  // Its mask (only meaningful when info().transparency), width x height bytes.
  void BuildMask(uint8_t* out) const;

  size_t bufferCapacity() const { return image_.size(); }

 private:
  int Samples() const;
  const uint8_t* Row(int y) const { return image_.data() + static_cast<size_t>(y) * rowBytes_; }

  std::vector<uint8_t, ZeroedAllocator<uint8_t>> image_;  // mapped in as rows are decoded into it
  std::vector<uint8_t*> rows_;
  size_t rowBytes_ = 0;
  PngPayloadInfo info_;
  uint32_t palette_[256] = {};
  int paletteSize_ = 0;
  uint8_t trnsAlpha_[256] = {};
  int trnsCount_ = 0;
  uint16_t trnsGrey_ = 0, trnsRed_ = 0, trnsGreen_ = 0, trnsBlue_ = 0;
};

}  // namespace qvx
