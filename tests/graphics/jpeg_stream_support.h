// Helpers for the JPEG decoder tests: libjpeg-turbo as encoder and as the reference decoder, a
// synthetic test picture, a splitter that lets a test edit one segment of a stream, and a builder
// for hand-made streams whose entropy-coded data is written symbol by symbol.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qvx::jpegtest {

// A picture with smooth gradients, hard-edged shapes, fine texture and saturated colours, so that
// every transform and clamping path gets used. Pixels are 0x00RRGGBB, stride = width.
std::vector<uint32_t> MakeTestPicture(int width, int height, uint32_t seed = 1);

// How a three-component stream says what its components hold.
enum class StoredColour {
  kYcc,             // YCbCr with a JFIF segment (libjpeg's default)
  kRgbAdobeAndIds,  // RGB: an Adobe segment with transform 0 and identifiers 'R', 'G', 'B'
  kRgbIdsOnly,      // RGB: identifiers 'R', 'G', 'B', no Adobe or JFIF segment
  kRgbAdobeOnly,    // RGB: an Adobe segment with transform 0, identifiers 1, 2, 3
  kYccWithRgbIds,   // YCbCr with a JFIF segment and identifiers 'R', 'G', 'B' (JFIF decides)
};

struct EncodeOptions {
  int quality = 90;
  int lumaHorizontal = 2;  // 1x1 = 4:4:4, 2x1 = 4:2:2, 2x2 = 4:2:0
  int lumaVertical = 2;
  int restartInterval = 0;  // MCUs between restart markers, 0 = none
  bool optimizeCoding = false;
  bool progressive = false;
  bool grey = false;
  bool extraSegments = false;  // an APP1 and a COM segment before the frame
  StoredColour colour = StoredColour::kYcc;
};

// Encodes with libjpeg-turbo.
std::vector<uint8_t> EncodeWithLibjpeg(const std::vector<uint32_t>& pixels, int width, int height,
                                       const EncodeOptions& options);

enum class ReferenceTransform { kIntegerSlow, kIntegerFast, kFloat };

// Decodes with libjpeg-turbo, with plain (replicating) chroma upsampling, as the engine does.
// Returns false when libjpeg refuses the stream.
bool DecodeWithLibjpeg(const std::vector<uint8_t>& jpeg, ReferenceTransform transform, std::vector<uint32_t>* pixels,
                       int* width, int* height);

// Largest difference of one colour channel between two pictures of the same size.
int MaxChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);
// Mean absolute channel difference.
double MeanChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);

// A stream cut into its marker segments. The entropy-coded data of a scan (restart markers
// included) is kept in `scanData` of the SOS segment.
struct Segment {
  uint8_t code = 0;
  std::vector<uint8_t> body;  // without marker and length; empty for standalone markers
  std::vector<uint8_t> scanData;
};
std::vector<Segment> SplitSegments(const std::vector<uint8_t>& jpeg);
std::vector<uint8_t> JoinSegments(const std::vector<Segment>& segments);
// The first segment with `code`, or null.
Segment* FindSegment(std::vector<Segment>& segments, uint8_t code);

// A Huffman code given by (symbol, code length) pairs, assigned canonically.
class HuffmanCode {
 public:
  explicit HuffmanCode(std::vector<std::pair<uint8_t, int>> symbolLengths);
  // The DHT body for this code as table `tableClass` (0 DC, 1 AC), identifier `id`.
  std::vector<uint8_t> DhtBody(int tableClass, int id) const;
  uint32_t code(uint8_t symbol) const;
  int length(uint8_t symbol) const;

 private:
  std::vector<std::pair<uint8_t, int>> ordered_;
  std::map<uint8_t, std::pair<uint32_t, int>> codes_;
};

// The DC code with categories 0..11 and the AC code the hand-made streams use: every symbol a test
// needs (end of block, sixteen zeros, run 0 sizes 1..10, runs 14 and 15 with size 1).
HuffmanCode CraftedDcCode();
HuffmanCode CraftedAcCode();

// Writes entropy-coded data: most significant bit first, 0xFF stuffed, padded with one bits.
class EntropyWriter {
 public:
  void Bits(uint32_t value, int count);
  void Symbol(const HuffmanCode& code, uint8_t symbol);
  // A DC difference or AC value: its category symbol (DC) is written by the caller; this writes
  // the magnitude bits.
  void Magnitude(int value);
  // One block: DC difference, then (zig-zag index, value) pairs in increasing index order, then an
  // end-of-block code when the last index is below 63.
  void Block(const HuffmanCode& dc, const HuffmanCode& ac, int dcDifference,
             const std::vector<std::pair<int, int>>& coefficients);
  // Pads the current byte with one bits and writes the restart marker RST(n % 8).
  void Restart(int n);
  std::vector<uint8_t> Finish();

 private:
  void FlushByte();
  std::vector<uint8_t> bytes_;
  uint32_t accumulator_ = 0;
  int bitCount_ = 0;
};

int Category(int value);

// Segment writers.
void AppendMarker(std::vector<uint8_t>* out, uint8_t code);
void AppendSegment(std::vector<uint8_t>* out, uint8_t code, const std::vector<uint8_t>& body);
// DQT body: one table of 64 entries given in natural order, 8-bit or 16-bit.
std::vector<uint8_t> DqtBody(int id, const std::vector<uint16_t>& natural, bool wide);
// SOF0 body for three components with identifiers 1, 2, 3, luma sampling h x v, chroma 1x1, all on
// quantisation table 0.
std::vector<uint8_t> Sof0Body(int width, int height, int lumaHorizontal, int lumaVertical);
// SOS body for components 1, 2, 3 on DC table 0 and AC table 0.
std::vector<uint8_t> SosBody();

// A complete hand-made stream: quantisation table of all `quant`, the crafted codes, optional DRI,
// SOF0, SOS, `entropy`, EOI.
std::vector<uint8_t> BuildCraftedStream(int width, int height, int lumaHorizontal, int lumaVertical, uint16_t quant,
                                        const std::vector<uint8_t>& entropy, int restartInterval = 0);

}  // namespace qvx::jpegtest
