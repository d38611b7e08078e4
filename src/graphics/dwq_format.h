// The .dwq picture container: a 64-byte header, then a bitmap, JPEG or PNG payload, and for some
// kinds a row-coded opacity mask. The layout is written here once; the engine's loader reads with
// these helpers and qvxpack writes with the writers at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qvx::dwq {

// Header: 64 bytes, little-endian. Bytes 0-15, 44-56 and 59-63 carry nothing the engine reads.
inline constexpr size_t kHeaderSize = 64;
inline constexpr size_t kValidTopOffset = 16;
inline constexpr size_t kValidLeftOffset = 20;
inline constexpr size_t kRightMarginOffset = 24;   // valid right = width - this
inline constexpr size_t kBottomMarginOffset = 28;  // valid bottom = height - this
inline constexpr size_t kPayloadSizeOffset = 32;
inline constexpr size_t kWidthOffset = 36;
inline constexpr size_t kHeightOffset = 40;  // negative: taken by magnitude
inline constexpr size_t kKindOffset = 57;
inline constexpr size_t kRectMarkOffset = 58;
inline constexpr uint8_t kRectMark = 'A';

// Kinds (header byte 57). Any byte not listed is a plain bitmap without mask; our writer uses '1'.
inline constexpr uint8_t kKindPlain = '1';
inline constexpr uint8_t kKindPlainMasked = '2';
inline constexpr uint8_t kKindRowCoded = '3';
inline constexpr uint8_t kKindJpeg = '5';
inline constexpr uint8_t kKindJpegMasked = '7';
inline constexpr uint8_t kKindPng = '8';

// Bitmap headers inside the payload and in front of a mask section.
inline constexpr size_t kFileHeaderSize = 14;
inline constexpr size_t kInfoHeaderSize = 40;
inline constexpr size_t kBitmapHeadersSize = kFileHeaderSize + kInfoHeaderSize;
inline constexpr size_t kInfoWidthOffset = 4;
inline constexpr size_t kInfoHeightOffset = 8;
inline constexpr size_t kInfoBitCountOffset = 14;  // uint16
inline constexpr size_t kInfoColorsUsedOffset = 32;
inline constexpr size_t kPaletteEntrySize = 4;  // blue, green, red, reserved
inline constexpr int kMaxPaletteEntries = 256;

// Limits the engine holds every picture to, so a damaged size can neither overflow nor ask for
// an absurd allocation: each side at most 16384, at most 16 Mi pixels (64 MiB of pixels).
inline constexpr int kMaxSide = 16384;
inline constexpr int64_t kMaxPixels = int64_t{1} << 24;

bool IsAcceptableSize(int64_t width, int64_t height);
// Why IsAcceptableSize refuses a size, with the limit it hits: "4097 x 4096 is too large: at most
// 16384 pixels a side and 16 Mi pixels (16777216)", "0 x 5 has no pixels". Empty when acceptable.
std::string DescribeSizeRefusal(int64_t width, int64_t height);

struct Header {
  int32_t validTop = 0;
  int32_t validLeft = 0;
  int32_t rightMargin = 0;
  int32_t bottomMargin = 0;
  int32_t payloadSize = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint8_t kind = kKindPlain;
  bool rectMark = false;  // byte 58 is 'A'
};

Header ParseHeader(const uint8_t* bytes);  // kHeaderSize bytes
void WriteHeader(const Header& header, uint8_t* bytes);

// What the kind byte says about the payload.
struct KindFlags {
  bool jpeg = false;
  bool png = false;
  bool rowCoded = false;
  bool maskSection = false;  // a row-coded mask section follows the payload
  bool rectAllowed = false;  // an 'A' mark counts for this kind
};
KindFlags FlagsOfKind(uint8_t kind);

struct BitmapInfo {
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitCount = 0;
  uint32_t colorsUsed = 0;
};
BitmapInfo ParseInfoHeader(const uint8_t* info);  // kInfoHeaderSize bytes
// Palette entries that follow the info header: colours used, or 256 when 0. May exceed 256 in a
// damaged file; the caller refuses that.
int64_t PaletteEntries(const BitmapInfo& info);
// Bytes per stored row: (bitCount / 8 * width + 3) rounded down to a multiple of 4.
int64_t BitmapStride(int bitCount, int64_t width);
// A palette entry (blue, green, red, reserved) as 0x00RRGGBB.
uint32_t PaletteEntryToPixel(const uint8_t* entry);

// Row coding: each row is read as a stream of bytes where a non-zero byte is one entry and a zero
// byte is followed by a count of zero entries; the decoded row is then XORed with the row above.
// The coded stream runs on continuously from one row to the next.
class RowDecoder {
 public:
  explicit RowDecoder(int width);
  // Decodes the next row from [*pos, end) into `row` (width entries). False when the data ends
  // before the row is complete or a run of zeros passes the row end.
  bool DecodeRow(const uint8_t** pos, const uint8_t* end, uint8_t* row);

 private:
  std::vector<uint8_t> previous_;
};
void EncodeRows(const uint8_t* rows, int width, int height, std::vector<uint8_t>* out);

// ---- Writing (qvxpack, tests) ----

struct ValidRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;   // exclusive
  int32_t bottom = 0;  // exclusive
};

// A picture as the writers take it: 0x00RRGGBB pixels, stride = width, optional mask.
struct Picture32 {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> mask;  // empty: no mask
};

// The same picture as palette indexes (at most 256 colours).
struct Picture8 {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> palette;  // 0x00RRGGBB, 1..256 entries
  std::vector<uint8_t> indexes;
  std::vector<uint8_t> mask;  // empty: no mask
};

// Builds the palette form; nullopt when the picture has more than 256 colours.
std::optional<Picture8> ToPalette(const Picture32& picture);

struct WriteOptions {
  bool negativeHeight = false;    // store the header height negated (rows stay top first)
  std::optional<ValidRect> rect;  // written into the header with the 'A' mark
};

// The valid rectangle the engine would compute from a mask (for writers that store it).
ValidRect ComputeMaskValidRect(const uint8_t* mask, int width, int height);

// Plain 24-bit rows: kind '2' with the mask section when the picture has a mask, else kind '1'.
std::vector<uint8_t> WritePlain24(const Picture32& picture, const WriteOptions& options);
// Plain 8-bit rows with palette: kind '2' with a mask, else '1' (animation frames).
std::vector<uint8_t> WritePlain8(const Picture8& picture, const WriteOptions& options);
// Row-coded 8-bit rows, kind '3'. The mask section is always written (all opaque when the
// picture has no mask).
std::vector<uint8_t> WriteRowCoded(const Picture8& picture, const WriteOptions& options);
// A JPEG stream: kind '7' with a mask section when `mask` is given, else '5'.
std::vector<uint8_t> WriteJpeg(std::span<const uint8_t> jpeg, int width, int height, const uint8_t* mask,
                               const WriteOptions& options);
// A PNG stream, kind '8'. The 'A' rectangle is written only when asked; it counts only when the
// PNG carries transparency.
std::vector<uint8_t> WritePng(std::span<const uint8_t> png, int width, int height, const WriteOptions& options);

// Appends a mask section (bitmap headers, a grey palette, row-coded rows).
void AppendMaskSection(const uint8_t* mask, int width, int height, std::vector<uint8_t>* out);

}  // namespace qvx::dwq
