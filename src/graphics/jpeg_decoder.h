// CJpegDecoder: the engine's own decoder for the baseline JPEG streams that picture files carry
// (sequential Huffman-coded 8-bit YCbCr, three components, luma sampled 1x1, 2x1 or 2x2 against
// one chroma block per MCU). It decodes a whole stream held in memory straight into a picture's
// 0x00RRGGBB pixels, one MCU at a time. A stream whose components are red, green and blue (an Adobe
// segment with transform 0, or component identifiers 'R', 'G', 'B' without a JFIF segment, as
// libjpeg decides) is taken the same way without the colour transform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "graphics/jpeg_huffman.h"

namespace qvx {

// The inverse-transform and colour-conversion path, chosen once at start-up.
enum class JpegPath {
  kVector,      // 16-bit fixed point on SSE2 lanes (the default)
  kPlainFixed,  // the same fixed-point arithmetic one sample at a time; identical pixels to kVector
  kFloat,       // single-precision floating point
};

// The path the setting "jpegMMX" selects: 0 = floating point, anything else = vector.
JpegPath JpegPathFromSetting(int jpegMmx);

// What the frame header of a stream says.
struct JpegFrameInfo {
  int width = 0;
  int height = 0;
  int lumaHorizontal = 1;  // luma sampling factors: 1x1, 2x1 or 2x2
  int lumaVertical = 1;
  bool rgb = false;  // the components are R, G, B (no colour transform)
};

// Where a decoded image goes. The decoder calls Resize once it has read and checked a frame header;
// the answer is the picture's pixel storage for width x height pixels (stride = width), or null when
// the picture cannot take that size (the decode then fails).
class JpegOutput {
 public:
  virtual uint32_t* Resize(int width, int height) = 0;

 protected:
  ~JpegOutput() = default;
};

// A JpegOutput over a vector of its own, refusing images of more than `maxPixels` pixels.
class JpegPixelBuffer final : public JpegOutput {
 public:
  explicit JpegPixelBuffer(int64_t maxPixels = int64_t{1} << 26) : maxPixels_(maxPixels) {}
  uint32_t* Resize(int width, int height) override;

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint32_t>& pixels() const { return pixels_; }
  std::vector<uint32_t>& pixels() { return pixels_; }

 private:
  int64_t maxPixels_;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};

class CJpegDecoder {
 public:
  explicit CJpegDecoder(JpegPath path = JpegPath::kVector);
  CJpegDecoder(const CJpegDecoder&) = delete;
  CJpegDecoder& operator=(const CJpegDecoder&) = delete;

  void SetPath(JpegPath path) { path_ = path; }
  JpegPath path() const { return path_; }

  // Decodes the stream data[0..size) into `picture`. The picture is resized to the frame size when
  // the frame header has been read and checked. Returns 1 when the first scan has been decoded to
  // its end; 0 for a stream that is cut short, damaged or of a kind this decoder does not take
  // (MCUs already drawn stay in the picture). Huffman and quantisation tables carry over to later
  // streams that do not define their own; the restart interval does not.
  int DecodeJpeg(const uint8_t* data, size_t size, JpegOutput& picture);

  // Reads the markers up to the first scan without decoding anything: the size and sampling of the
  // frame that scan would be decoded with (the last frame header before it), or nothing when there
  // is no frame header this decoder accepts.
  static std::optional<JpegFrameInfo> ProbeJpeg(const uint8_t* data, size_t size);

 private:
  struct Component {
    int id = 0;
    int horizontal = 1;
    int vertical = 1;
    int quantTable = 0;
    int dcTable = 0;
    int acTable = 0;
  };
  struct Frame {
    int width = 0;
    int height = 0;
    Component components[3];
  };

  static bool ParseFrame(const uint8_t* body, size_t length, Frame* frame);
  bool ReadHuffmanTables(const uint8_t* body, size_t length);
  bool ReadQuantTables(const uint8_t* body, size_t length);
  int DecodeScan(const uint8_t* header, size_t headerLength, const uint8_t* data, const uint8_t* end, uint32_t* pixels);
  void DrawMcu(int mcuX, int mcuY, const int* codedEnds, uint32_t* pixels);

  JpegPath path_;
  int restartInterval_ = 0;
  bool rgb_ = false;  // the current stream's components are R, G, B
  int width_ = 0;
  int height_ = 0;
  Component components_[3];
  uint16_t quant_[4][64] = {};
  jpeg::HuffmanTable huffman_[4];  // DC 0, DC 1, AC 0, AC 1
  int16_t predictors_[3] = {};

  // Per-scan dequantisation, one set per component.
  int32_t fixedMultipliers_[3][64] = {};
  float floatMultipliers_[3][64] = {};
  int32_t unitMultipliers_[64] = {};

  // Work area for one MCU: up to four luma blocks, then Cb and Cr; the samples of the luma blocks
  // as one 16x16 tile, and the two chroma blocks.
  alignas(16) int16_t blocks_[6][64] = {};
  alignas(16) uint8_t lumaSamples_[16 * 16] = {};
  alignas(16) uint8_t cbSamples_[64] = {};
  alignas(16) uint8_t crSamples_[64] = {};
  float lumaFloat_[16 * 16] = {};
  float cbFloat_[64] = {};
  float crFloat_[64] = {};
};

}  // namespace qvx
