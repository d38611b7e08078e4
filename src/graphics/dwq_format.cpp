/*
 * Reads and writes the .dwq picture container. Each writer reserves the 64-byte header first, then
 * appends the payload: a bitmap made of headers, palette and rows, or a raw JPEG or PNG stream. It
 * records the payload size before it appends any mask section, and calls FinishHeader last,
 * because WriteHeader overwrites the first 64 bytes. EncodeRows and RowDecoder share one row code:
 * zero runs over each row XORed with the row above it. This code is used both for mask sections
 * and for kind '3' bodies.
 */
#include "graphics/dwq_format.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace qvx::dwq {
namespace {

// Assembles a little-endian 32-bit value, so a negative height written by WriteI32 reads back
// negative.
int32_t ReadI32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void WriteI32(uint8_t* p, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

void WriteU16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

// The 14-byte file header and 40-byte info header of a bitmap payload or mask section.
void AppendBitmapHeaders(int width, int height, int bitCount, int paletteEntries, size_t bodyBytes,
                         std::vector<uint8_t>* out) {
  size_t at = out->size();
  // The new bytes are zero-filled, so every field not written below stays zero.
  out->resize(at + kBitmapHeadersSize, 0);
  uint8_t* file = out->data() + at;
  file[0] = 'B';
  file[1] = 'M';
  // The pixel-data offset is 54 plus 4 bytes per palette entry: 256 entries give 1078, and a
  // 24-bit body gives 54.
  const size_t headers = kBitmapHeadersSize + static_cast<size_t>(paletteEntries) * kPaletteEntrySize;
  WriteI32(file + 2, static_cast<int32_t>(headers + bodyBytes));
  WriteI32(file + 10, static_cast<int32_t>(headers));
  uint8_t* info = file + kFileHeaderSize;
  WriteI32(info, static_cast<int32_t>(kInfoHeaderSize));
  WriteI32(info + kInfoWidthOffset, width);
  WriteI32(info + kInfoHeightOffset, height);
  // Planes field, always 1.
  WriteU16(info + 12, 1);
  WriteU16(info + kInfoBitCountOffset, static_cast<uint16_t>(bitCount));
  WriteI32(info + kInfoColorsUsedOffset, paletteEntries);
}

void AppendPalette(const std::vector<uint32_t>& palette, std::vector<uint8_t>* out) {
  for (uint32_t color : palette) {
    // Writes blue, green, red and a zero byte, the order PaletteEntryToPixel reads back.
    out->push_back(static_cast<uint8_t>(color));
    out->push_back(static_cast<uint8_t>(color >> 8));
    out->push_back(static_cast<uint8_t>(color >> 16));
    out->push_back(0);
  }
}

void FinishHeader(uint8_t kind, int width, int height, int32_t payloadSize, const WriteOptions& options,
                  std::vector<uint8_t>* file) {
  Header header;
  header.kind = kind;
  header.width = width;
  // With negativeHeight only the stored value is negated; the rows keep their order.
  header.height = options.negativeHeight ? -height : height;
  header.payloadSize = payloadSize;
  if (options.rect) {
    header.rectMark = true;
    header.validTop = options.rect->top;
    header.validLeft = options.rect->left;
    // Right and bottom are stored as margins from the far edges: width 100 with a right edge at 90
    // stores 10.
    header.rightMargin = width - options.rect->right;
    header.bottomMargin = height - options.rect->bottom;
  }
  // Needs the file to start with kHeaderSize bytes, which each writer reserves before it appends
  // anything.
  WriteHeader(header, file->data());
}

}  // namespace

bool IsAcceptableSize(int64_t width, int64_t height) {
  // The product is taken only after both sides pass the 16384 check, so int64 cannot overflow;
  // 16384 x 16384 passes the side check but fails the pixel limit.
  return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

std::string DescribeSizeRefusal(int64_t width, int64_t height) {
  if (IsAcceptableSize(width, height)) return std::string();
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width < 1 || height < 1) return size + " has no pixels";
  return size + " is too large: at most " + std::to_string(kMaxSide) + " pixels a side and " +
         std::to_string(kMaxPixels >> 20) + " Mi pixels (" + std::to_string(kMaxPixels) + ")";
}

Header ParseHeader(const uint8_t* bytes) {
  Header h;
  h.validTop = ReadI32(bytes + kValidTopOffset);
  h.validLeft = ReadI32(bytes + kValidLeftOffset);
  h.rightMargin = ReadI32(bytes + kRightMarginOffset);
  h.bottomMargin = ReadI32(bytes + kBottomMarginOffset);
  h.payloadSize = ReadI32(bytes + kPayloadSizeOffset);
  h.width = ReadI32(bytes + kWidthOffset);
  h.height = ReadI32(bytes + kHeightOffset);
  h.kind = bytes[kKindOffset];
  // Any byte other than 'A' means no rectangle.
  h.rectMark = bytes[kRectMarkOffset] == kRectMark;
  return h;
}

void WriteHeader(const Header& header, uint8_t* bytes) {
  std::memset(bytes, 0, kHeaderSize);
  std::memcpy(bytes, "QVX picture", 11);  // not read back: a hint for people looking at the file
  WriteI32(bytes + kValidTopOffset, header.validTop);
  WriteI32(bytes + kValidLeftOffset, header.validLeft);
  WriteI32(bytes + kRightMarginOffset, header.rightMargin);
  WriteI32(bytes + kBottomMarginOffset, header.bottomMargin);
  WriteI32(bytes + kPayloadSizeOffset, header.payloadSize);
  WriteI32(bytes + kWidthOffset, header.width);
  WriteI32(bytes + kHeightOffset, header.height);
  bytes[kKindOffset] = header.kind;
  bytes[kRectMarkOffset] = header.rectMark ? kRectMark : 0;
}

KindFlags FlagsOfKind(uint8_t kind) {
  KindFlags f;
  // Kinds not listed, kKindPlain among them, leave every flag false.
  switch (kind) {
    case kKindPlainMasked:
      f.maskSection = true;
      f.rectAllowed = true;
      break;
    case kKindRowCoded:
      f.rowCoded = true;
      f.maskSection = true;
      f.rectAllowed = true;
      break;
    case kKindJpeg:
      f.jpeg = true;
      break;
    case kKindJpegMasked:
      f.jpeg = true;
      f.maskSection = true;
      f.rectAllowed = true;
      break;
    case kKindPng:
      f.png = true;
      f.rectAllowed = true;
      break;
    default:
      break;
  }
  return f;
}

BitmapInfo ParseInfoHeader(const uint8_t* info) {
  BitmapInfo b;
  b.width = ReadI32(info + kInfoWidthOffset);
  b.height = ReadI32(info + kInfoHeightOffset);
  b.bitCount = ReadU16(info + kInfoBitCountOffset);
  b.colorsUsed = static_cast<uint32_t>(ReadI32(info + kInfoColorsUsedOffset));
  return b;
}

int64_t PaletteEntries(const BitmapInfo& info) {
  // A colours-used value of 0 stands for a full 256-entry palette.
  return info.colorsUsed == 0 ? kMaxPaletteEntries : static_cast<int64_t>(info.colorsUsed);
}

// Width 5 at 24 bits gives 15 + 3 = 18, rounded down to 16; width 3 gives 12. bitCount / 8
// truncates, so counts below 8 give 0.
int64_t BitmapStride(int bitCount, int64_t width) { return (bitCount / 8 * width + 3) & ~int64_t{3}; }

uint32_t PaletteEntryToPixel(const uint8_t* entry) {
  return static_cast<uint32_t>(entry[2]) << 16 | static_cast<uint32_t>(entry[1]) << 8 | entry[0];
}

// The previous row starts as zeros, so the first row decodes without any XOR change; a negative
// width gives an empty row.
RowDecoder::RowDecoder(int width) : previous_(static_cast<size_t>(std::max(width, 0)), 0) {}

// *pos moves on and previous_ changes only on success; on failure `row` may be partly written.
bool RowDecoder::DecodeRow(const uint8_t** pos, const uint8_t* end, uint8_t* row) {
  const uint8_t* p = *pos;
  const size_t width = previous_.size();
  size_t x = 0;
  while (x < width) {
    if (p >= end) return false;
    uint8_t b = *p++;
    if (b != 0) {
      row[x++] = b;
      continue;
    }
    if (p >= end) return false;
    size_t n = *p++;
    // x < width holds here, so width - x cannot wrap. A count of 0 is accepted, uses two bytes and
    // writes nothing.
    if (n > width - x) return false;  // a run may not pass the row end
    std::memset(row + x, 0, n);
    x += n;
  }
  // Undoes the row-to-row XOR and keeps the decoded row as the reference for the next one.
  for (size_t i = 0; i < width; ++i) {
    row[i] ^= previous_[i];
    previous_[i] = row[i];
  }
  *pos = p;
  return true;
}

// With a previous row {5,5,5} and a row {5,7,5}, the deltas are 0, 2, 0 and the output is 0 1, 2,
// 0 1.
void EncodeRows(const uint8_t* rows, int width, int height, std::vector<uint8_t>* out) {
  std::vector<uint8_t> previous(static_cast<size_t>(width), 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = rows + static_cast<size_t>(y) * width;
    int x = 0;
    while (x < width) {
      uint8_t delta = row[x] ^ previous[x];
      if (delta != 0) {
        out->push_back(delta);
        ++x;
        continue;
      }
      int run = 0;
      while (x + run < width && run < 255 && (row[x + run] ^ previous[x + run]) == 0) ++run;
      out->push_back(0);
      out->push_back(static_cast<uint8_t>(run));
      x += run;
    }
    // The next row is XORed against this raw row, not against its deltas.
    std::memcpy(previous.data(), row, static_cast<size_t>(width));
  }
}

std::optional<Picture8> ToPalette(const Picture32& picture) {
  Picture8 out;
  out.width = picture.width;
  out.height = picture.height;
  out.mask = picture.mask;
  out.indexes.resize(picture.pixels.size());
  std::unordered_map<uint32_t, uint8_t> known;
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    // The top byte is dropped, so pixels that differ only there share one index.
    uint32_t color = picture.pixels[i] & 0xFFFFFF;
    auto it = known.find(color);
    if (it == known.end()) {
      // A 257th distinct colour ends the conversion.
      if (out.palette.size() == kMaxPaletteEntries) return std::nullopt;
      it = known.emplace(color, static_cast<uint8_t>(out.palette.size())).first;
      out.palette.push_back(color);
    }
    out.indexes[i] = it->second;
  }
  // A picture with no pixels still gets one palette entry.
  if (out.palette.empty()) out.palette.push_back(0);
  return out;
}

ValidRect ComputeMaskValidRect(const uint8_t* mask, int width, int height) {
  ValidRect r{0, 0, width, height};
  const size_t w = static_cast<size_t>(width);
  int top = height;
  for (int y = 0; y < height && top == height; ++y) {
    const uint8_t* row = mask + y * w;
    for (size_t x = 0; x < w; ++x) {
      if (row[x] != 0) {
        top = y;
        break;
      }
    }
  }
  r.top = top > 0 ? top - 1 : 0;
  // Columns: which hold any non-zero byte.
  std::vector<uint8_t> used(w, 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = mask + y * w;
    // OR-ing each row into `used` marks every column that holds a non-zero byte in any row.
    for (size_t x = 0; x < w; ++x) used[x] |= row[x];
  }
  int left = width;
  for (int x = 0; x < width; ++x) {
    if (used[static_cast<size_t>(x)] != 0) {
      left = x;
      break;
    }
  }
  r.left = left > 0 ? left - 1 : 0;
  int right = width;
  for (int n = width - 1; n >= 0; --n) {
    if (used[static_cast<size_t>(n)] != 0) break;
    right = n + 1;
  }
  if (right < width - 1) right += 1;
  r.right = right;
  r.bottom = height;
  return r;
}

void AppendMaskSection(const uint8_t* mask, int width, int height, std::vector<uint8_t>* out) {
  std::vector<uint8_t> coded;
  EncodeRows(mask, width, height, &coded);
  // Entry i is grey i (128 gives 0x808080), so each mask byte reads back as its own opacity.
  std::vector<uint32_t> grey(kMaxPaletteEntries);
  for (int i = 0; i < kMaxPaletteEntries; ++i) grey[static_cast<size_t>(i)] = static_cast<uint32_t>(i) * 0x010101u;
  AppendBitmapHeaders(width, height, 8, kMaxPaletteEntries, coded.size(), out);
  AppendPalette(grey, out);
  out->insert(out->end(), coded.begin(), coded.end());
}

std::vector<uint8_t> WritePlain24(const Picture32& picture, const WriteOptions& options) {
  const int w = picture.width, h = picture.height;
  const size_t stride = static_cast<size_t>(BitmapStride(24, w));
  std::vector<uint8_t> file(kHeaderSize, 0);
  AppendBitmapHeaders(w, h, 24, 0, stride * static_cast<size_t>(h), &file);
  // colours used 0 means 256 for 8-bit bodies only; 24-bit bodies carry no palette.
  size_t body = file.size();
  file.resize(body + stride * static_cast<size_t>(h), 0);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = file.data() + body + static_cast<size_t>(y) * stride;
    const uint32_t* src = picture.pixels.data() + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      row[3 * x] = static_cast<uint8_t>(src[x] >> 16);
      row[3 * x + 1] = static_cast<uint8_t>(src[x] >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(src[x]);
    }
  }
  // The payload size leaves out the mask section, which therefore starts at kHeaderSize + payload.
  const int32_t payload = static_cast<int32_t>(file.size() - kHeaderSize);
  const bool masked = !picture.mask.empty();
  if (masked) AppendMaskSection(picture.mask.data(), w, h, &file);
  FinishHeader(masked ? kKindPlainMasked : kKindPlain, w, h, payload, options, &file);
  return file;
}

std::vector<uint8_t> WritePlain8(const Picture8& picture, const WriteOptions& options) {
  const int w = picture.width, h = picture.height;
  const size_t stride = static_cast<size_t>(BitmapStride(8, w));
  std::vector<uint8_t> file(kHeaderSize, 0);
  AppendBitmapHeaders(w, h, 8, static_cast<int>(picture.palette.size()), stride * static_cast<size_t>(h), &file);
  AppendPalette(picture.palette, &file);
  size_t body = file.size();
  file.resize(body + stride * static_cast<size_t>(h), 0);
  for (int y = 0; y < h; ++y) {
    // Copies w index bytes per row; the stride padding keeps the zeros from the resize.
    std::memcpy(file.data() + body + static_cast<size_t>(y) * stride,
                picture.indexes.data() + static_cast<size_t>(y) * w, static_cast<size_t>(w));
  }
  const int32_t payload = static_cast<int32_t>(file.size() - kHeaderSize);
  const bool masked = !picture.mask.empty();
  if (masked) AppendMaskSection(picture.mask.data(), w, h, &file);
  FinishHeader(masked ? kKindPlainMasked : kKindPlain, w, h, payload, options, &file);
  return file;
}

std::vector<uint8_t> WriteRowCoded(const Picture8& picture, const WriteOptions& options) {
  const int w = picture.width, h = picture.height;
  std::vector<uint8_t> coded;
  EncodeRows(picture.indexes.data(), w, h, &coded);
  std::vector<uint8_t> file(kHeaderSize, 0);
  AppendBitmapHeaders(w, h, 8, static_cast<int>(picture.palette.size()), coded.size(), &file);
  AppendPalette(picture.palette, &file);
  file.insert(file.end(), coded.begin(), coded.end());
  const int32_t payload = static_cast<int32_t>(file.size() - kHeaderSize);
  if (picture.mask.empty()) {
    // Kind '3' always carries a mask section, so a picture without a mask gets a fully opaque one
    // (255 everywhere).
    std::vector<uint8_t> opaque(static_cast<size_t>(w) * static_cast<size_t>(h), 255);
    AppendMaskSection(opaque.data(), w, h, &file);
  } else {
    AppendMaskSection(picture.mask.data(), w, h, &file);
  }
  FinishHeader(kKindRowCoded, w, h, payload, options, &file);
  return file;
}

std::vector<uint8_t> WriteJpeg(std::span<const uint8_t> jpeg, int width, int height, const uint8_t* mask,
                               const WriteOptions& options) {
  std::vector<uint8_t> file(kHeaderSize + jpeg.size(), 0);
  // The copy is skipped for an empty stream, which leaves the file as the header alone.
  if (!jpeg.empty()) std::memcpy(file.data() + kHeaderSize, jpeg.data(), jpeg.size());
  if (mask != nullptr) AppendMaskSection(mask, width, height, &file);
  FinishHeader(mask != nullptr ? kKindJpegMasked : kKindJpeg, width, height, static_cast<int32_t>(jpeg.size()), options,
               &file);
  return file;
}

std::vector<uint8_t> WritePng(std::span<const uint8_t> png, int width, int height, const WriteOptions& options) {
  std::vector<uint8_t> file(kHeaderSize + png.size(), 0);
  if (!png.empty()) std::memcpy(file.data() + kHeaderSize, png.data(), png.size());
  // The PNG kind never gets a mask section; its payload size is the stream length.
  FinishHeader(kKindPng, width, height, static_cast<int32_t>(png.size()), options, &file);
  return file;
}

}  // namespace qvx::dwq
