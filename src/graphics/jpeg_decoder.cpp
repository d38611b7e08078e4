#include "graphics/jpeg_decoder.h"

#include <algorithm>
#include <cstring>

#include "graphics/jpeg_transform.h"

namespace qvx {

namespace {

constexpr uint8_t kMarkerPrefix = 0xFF;
constexpr uint8_t kMarkerTem = 0x01;
constexpr uint8_t kMarkerSof0 = 0xC0;
constexpr uint8_t kMarkerDht = 0xC4;
constexpr uint8_t kMarkerJpg = 0xC8;
constexpr uint8_t kMarkerDac = 0xCC;
constexpr uint8_t kMarkerSof15 = 0xCF;
constexpr uint8_t kMarkerRst0 = 0xD0;
constexpr uint8_t kMarkerRst7 = 0xD7;
constexpr uint8_t kMarkerSoi = 0xD8;
constexpr uint8_t kMarkerEoi = 0xD9;
constexpr uint8_t kMarkerSos = 0xDA;
constexpr uint8_t kMarkerDqt = 0xDB;
constexpr uint8_t kMarkerDri = 0xDD;
constexpr uint8_t kMarkerApp0 = 0xE0;   // JFIF
constexpr uint8_t kMarkerApp14 = 0xEE;  // Adobe

constexpr int kComponents = 3;
constexpr int kQuantTables = 4;
constexpr int kFrameHeaderBytes = 6;     // precision, height, width, component count
constexpr int kFrameComponentBytes = 3;  // identifier, sampling factors, quantisation selector
constexpr int kHuffmanHeaderBytes = 17;  // class and identifier, 16 code counts

uint16_t ReadBigEndian16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// Markers that stand alone, without a length and segment.
bool IsStandalone(uint8_t code) {
  return code == kMarkerSoi || code == kMarkerEoi || code == kMarkerTem || (code >= kMarkerRst0 && code <= kMarkerRst7);
}

// Frame headers of the processes this decoder does not take (SOF1..SOF15).
bool IsOtherFrameHeader(uint8_t code) {
  return code > kMarkerSof0 && code <= kMarkerSof15 && code != kMarkerDht && code != kMarkerJpg && code != kMarkerDac;
}

struct Marker {
  uint8_t code = 0;
  const uint8_t* body = nullptr;  // the segment after its length field
  size_t length = 0;              // bytes of `body`
};

// Finds the next marker at or after *pos (0xFF followed by a byte that is neither 0x00 nor 0xFF)
// and moves *pos past it and its segment. False when no marker is left or the segment length runs
// past the data.
bool NextMarker(const uint8_t* data, size_t size, size_t* pos, Marker* marker) {
  size_t p = *pos;
  while (true) {
    if (size < 2 || p > size - 2) return false;
    if (data[p] == kMarkerPrefix && data[p + 1] != 0x00 && data[p + 1] != kMarkerPrefix) break;
    ++p;
  }
  marker->code = data[p + 1];
  marker->body = nullptr;
  marker->length = 0;
  p += 2;
  if (!IsStandalone(marker->code)) {
    if (size - p < 2) return false;
    const size_t segment = ReadBigEndian16(data + p);
    if (segment < 2 || segment > size - p) return false;
    marker->body = data + p + 2;
    marker->length = segment - 2;
    p += segment;
  }
  *pos = p;
  return true;
}

// The markers that tell what the three components hold, as libjpeg reads them: a JFIF segment
// ("JFIF\0", at least 14 bytes) and an Adobe segment ("Adobe", at least 12 bytes, the colour
// transform in its byte 11: 0 = none, the components are R, G, B).
constexpr uint8_t kJfifIdentifier[] = {'J', 'F', 'I', 'F', 0};
constexpr size_t kJfifMinimumBytes = 14;
constexpr uint8_t kAdobeIdentifier[] = {'A', 'd', 'o', 'b', 'e'};
constexpr size_t kAdobeMinimumBytes = 12;
constexpr size_t kAdobeTransformOffset = 11;
constexpr uint8_t kAdobeTransformNone = 0;
constexpr int kRgbComponentIds[3] = {'R', 'G', 'B'};

struct ColourMarkers {
  bool jfif = false;
  bool adobe = false;
  uint8_t adobeTransform = 0;
};

void NoteColourMarker(const Marker& marker, ColourMarkers* markers) {
  if (marker.code == kMarkerApp0 && marker.length >= kJfifMinimumBytes &&
      std::memcmp(marker.body, kJfifIdentifier, sizeof kJfifIdentifier) == 0) {
    markers->jfif = true;
  } else if (marker.code == kMarkerApp14 && marker.length >= kAdobeMinimumBytes &&
             std::memcmp(marker.body, kAdobeIdentifier, sizeof kAdobeIdentifier) == 0) {
    markers->adobe = true;
    markers->adobeTransform = marker.body[kAdobeTransformOffset];
  }
}

// Whether three components hold R, G, B rather than Y, Cb, Cr, decided in libjpeg's order: a JFIF
// segment means YCbCr; else an Adobe segment says by its transform; else the component identifiers
// 'R', 'G', 'B' mean RGB and anything else YCbCr.
bool HoldsRgb(const ColourMarkers& markers, const int ids[3]) {
  if (markers.jfif) return false;
  if (markers.adobe) return markers.adobeTransform == kAdobeTransformNone;
  return std::equal(ids, ids + 3, kRgbComponentIds);
}

bool SupportedLumaSampling(int horizontal, int vertical) {
  return (horizontal == 1 && vertical == 1) || (horizontal == 2 && vertical == 1) || (horizontal == 2 && vertical == 2);
}

}  // namespace

JpegPath JpegPathFromSetting(int jpegMmx) { return jpegMmx == 0 ? JpegPath::kFloat : JpegPath::kVector; }

uint32_t* JpegPixelBuffer::Resize(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  const int64_t count = int64_t{width} * height;
  if (count > maxPixels_) return nullptr;
  pixels_.resize(static_cast<size_t>(count));
  width_ = width;
  height_ = height;
  return pixels_.data();
}

CJpegDecoder::CJpegDecoder(JpegPath path) : path_(path) {
  for (int32_t& m : unitMultipliers_) m = 1;
}

bool CJpegDecoder::ParseFrame(const uint8_t* body, size_t length, Frame* frame) {
  if (length < kFrameHeaderBytes) return false;
  // body[0] is the sample precision; the frame kind already says 8 bits.
  const int height = ReadBigEndian16(body + 1);
  const int width = ReadBigEndian16(body + 3);
  const int count = body[5];
  if (count != kComponents || length < kFrameHeaderBytes + kComponents * kFrameComponentBytes) return false;
  if (width == 0 || height == 0) return false;  // a height given later by a DNL segment is not taken
  Frame f;
  f.width = width;
  f.height = height;
  for (int i = 0; i < kComponents; ++i) {
    const uint8_t* record = body + kFrameHeaderBytes + i * kFrameComponentBytes;
    Component& c = f.components[i];
    c.id = record[0];
    c.horizontal = record[1] >> 4;
    c.vertical = record[1] & 0x0F;
    c.quantTable = record[2];
    if (c.quantTable >= kQuantTables) return false;
    for (int j = 0; j < i; ++j) {
      if (f.components[j].id == c.id) return false;
    }
  }
  if (!SupportedLumaSampling(f.components[0].horizontal, f.components[0].vertical)) return false;
  for (int i = 1; i < kComponents; ++i) {
    if (f.components[i].horizontal != 1 || f.components[i].vertical != 1) return false;
  }
  *frame = f;
  return true;
}

bool CJpegDecoder::ReadHuffmanTables(const uint8_t* body, size_t length) {
  // Every table of the segment is checked before any of them replaces the current one.
  jpeg::HuffmanTable tables[4];
  bool present[4] = {};
  size_t p = 0;
  while (p < length) {
    if (length - p < kHuffmanHeaderBytes) return false;
    const int tableClass = body[p] >> 4;
    const int id = body[p] & 0x0F;
    if (tableClass > 1 || id > 1) return false;
    const uint8_t* counts = body + p + 1;
    int count = 0;
    for (int i = 0; i < 16; ++i) count += counts[i];
    if (count > 256 || length - p - kHuffmanHeaderBytes < static_cast<size_t>(count)) return false;
    const int index = tableClass * 2 + id;
    if (!jpeg::BuildHuffmanTable(counts, body + p + kHuffmanHeaderBytes, count, tableClass == 0, &tables[index])) {
      return false;
    }
    present[index] = true;
    p += kHuffmanHeaderBytes + static_cast<size_t>(count);
  }
  for (int i = 0; i < 4; ++i) {
    if (present[i]) huffman_[i] = tables[i];
  }
  return true;
}

bool CJpegDecoder::ReadQuantTables(const uint8_t* body, size_t length) {
  uint16_t tables[kQuantTables][64];
  bool present[kQuantTables] = {};
  size_t p = 0;
  while (p < length) {
    const bool wide = body[p] > 15;  // precision nibble 1: 16-bit entries
    const int id = body[p] & 3;
    const size_t need = 1 + 64 * (wide ? 2 : 1);
    if (length - p < need) return false;
    const uint8_t* entries = body + p + 1;
    for (int k = 0; k < 64; ++k) {
      const uint16_t value = wide ? ReadBigEndian16(entries + 2 * k) : entries[k];
      tables[id][jpeg::kZigzagToNatural[k]] = value;
    }
    present[id] = true;
    p += need;
  }
  for (int i = 0; i < kQuantTables; ++i) {
    if (present[i]) std::memcpy(quant_[i], tables[i], sizeof(quant_[i]));
  }
  return true;
}

int CJpegDecoder::DecodeJpeg(const uint8_t* data, size_t size, JpegOutput& picture) {
  restartInterval_ = 0;
  if (data == nullptr) return 0;
  uint32_t* pixels = nullptr;  // set by a frame header of this stream
  ColourMarkers colour;
  size_t pos = 0;
  Marker marker;
  while (NextMarker(data, size, &pos, &marker)) {
    switch (marker.code) {
      case kMarkerSof0: {
        Frame frame;
        if (!ParseFrame(marker.body, marker.length, &frame)) return 0;
        pixels = picture.Resize(frame.width, frame.height);
        if (pixels == nullptr) return 0;
        width_ = frame.width;
        height_ = frame.height;
        for (int i = 0; i < kComponents; ++i) components_[i] = frame.components[i];
        break;
      }
      case kMarkerDht:
        if (!ReadHuffmanTables(marker.body, marker.length)) return 0;
        break;
      case kMarkerDqt:
        if (!ReadQuantTables(marker.body, marker.length)) return 0;
        break;
      case kMarkerDri:
        if (marker.length < 2) return 0;
        restartInterval_ = ReadBigEndian16(marker.body);
        break;
      case kMarkerSos: {
        // Only the first scan is read, and only after a baseline frame header of this stream.
        if (pixels == nullptr) return 0;
        const int ids[kComponents] = {components_[0].id, components_[1].id, components_[2].id};
        rgb_ = HoldsRgb(colour, ids);
        return DecodeScan(marker.body, marker.length, marker.body + marker.length, data + size, pixels);
      }
      case kMarkerEoi:
        return 0;  // the image ended without a scan
      default:
        // Another frame kind (progressive, extended, lossless, arithmetic) leaves nothing to decode.
        if (IsOtherFrameHeader(marker.code)) pixels = nullptr;
        NoteColourMarker(marker, &colour);
        break;  // APPn, COM and the rest are skipped by their length
    }
  }
  return 0;
}

std::optional<JpegFrameInfo> CJpegDecoder::ProbeJpeg(const uint8_t* data, size_t size) {
  if (data == nullptr) return std::nullopt;
  std::optional<JpegFrameInfo> current;
  int ids[kComponents] = {};
  ColourMarkers colour;
  size_t pos = 0;
  Marker marker;
  while (NextMarker(data, size, &pos, &marker)) {
    if (marker.code == kMarkerSof0) {
      Frame frame;
      if (!ParseFrame(marker.body, marker.length, &frame)) return std::nullopt;
      JpegFrameInfo info;
      info.width = frame.width;
      info.height = frame.height;
      info.lumaHorizontal = frame.components[0].horizontal;
      info.lumaVertical = frame.components[0].vertical;
      for (int i = 0; i < kComponents; ++i) ids[i] = frame.components[i].id;
      current = info;
    } else if (IsOtherFrameHeader(marker.code)) {
      current.reset();
    } else if (marker.code == kMarkerSos || marker.code == kMarkerEoi) {
      break;
    } else {
      NoteColourMarker(marker, &colour);
    }
  }
  if (current) current->rgb = HoldsRgb(colour, ids);
  return current;
}

int CJpegDecoder::DecodeScan(const uint8_t* header, size_t headerLength, const uint8_t* data, const uint8_t* end,
                             uint32_t* pixels) {
  // Scan header: component count, a (identifier, table selectors) pair per component, then the
  // spectral selection and approximation bytes, which baseline streams fix and this decoder ignores.
  if (headerLength < 1) return 0;
  if (header[0] != kComponents || headerLength < 1 + 2 * kComponents + 3) return 0;
  int dcTables[kComponents];
  int acTables[kComponents];
  for (int i = 0; i < kComponents; ++i) {
    // The scan must name the frame's components in the frame's order (Y, Cb, Cr).
    if (header[1 + 2 * i] != components_[i].id) return 0;
    const int selectors = header[2 + 2 * i];
    dcTables[i] = selectors >> 4;
    acTables[i] = selectors & 0x0F;
    if (dcTables[i] > 1 || acTables[i] > 1) return 0;
    if (!huffman_[dcTables[i]].defined || !huffman_[2 + acTables[i]].defined) return 0;
  }
  for (int i = 0; i < kComponents; ++i) {
    components_[i].dcTable = dcTables[i];
    components_[i].acTable = acTables[i];
  }

  const bool floating = path_ == JpegPath::kFloat;
  jpeg::CoefficientPlacement placements[kComponents];
  for (int i = 0; i < kComponents; ++i) {
    const uint16_t* quant = quant_[components_[i].quantTable];
    if (floating) {
      jpeg::BuildFloatMultipliers(quant, floatMultipliers_[i]);
      placements[i] = {jpeg::kZigzagToNatural, unitMultipliers_, 0};
    } else {
      jpeg::BuildFixedMultipliers(quant, fixedMultipliers_[i]);
      placements[i] = {jpeg::kZigzagToTransposed, fixedMultipliers_[i], jpeg::kFixedMultiplierShift};
    }
  }

  const int h = components_[0].horizontal;
  const int v = components_[0].vertical;
  const int lumaBlocks = h * v;
  const int mcusAcross = (width_ + 8 * h - 1) / (8 * h);
  const int mcusDown = (height_ + 8 * v - 1) / (8 * v);

  std::memset(blocks_, 0, sizeof(blocks_));
  for (int16_t& p : predictors_) p = 0;
  jpeg::BitReader reader;
  jpeg::StartBitReader(&reader, data, end);
  int sinceRestart = 0;
  int codedEnds[6];
  for (int mcuY = 0; mcuY < mcusDown; ++mcuY) {
    for (int mcuX = 0; mcuX < mcusAcross; ++mcuX) {
      if (restartInterval_ > 0 && sinceRestart == restartInterval_) {
        if (!jpeg::SkipToRestartMarker(&reader)) return 0;
        for (int16_t& p : predictors_) p = 0;
        sinceRestart = 0;
      }
      for (int b = 0; b < lumaBlocks + 2; ++b) {
        const int c = b < lumaBlocks ? 0 : b - lumaBlocks + 1;
        const Component& component = components_[c];
        if (!jpeg::DecodeBlock(&reader, huffman_[component.dcTable], huffman_[2 + component.acTable], &predictors_[c],
                               placements[c], blocks_[b], &codedEnds[b])) {
          return 0;
        }
      }
      DrawMcu(mcuX, mcuY, codedEnds, pixels);
      ++sinceRestart;
    }
  }
  return 1;
}

void CJpegDecoder::DrawMcu(int mcuX, int mcuY, const int* codedEnds, uint32_t* pixels) {
  const int h = components_[0].horizontal;
  const int v = components_[0].vertical;
  const int lumaBlocks = h * v;
  const bool floating = path_ == JpegPath::kFloat;

  // Transform: luma blocks into one tile of 16-sample rows, chroma into its own blocks.
  for (int b = 0; b < lumaBlocks + 2; ++b) {
    const int tileOffset = (b / h) * 8 * 16 + (b % h) * 8;
    if (floating) {
      float* out = b < lumaBlocks ? lumaFloat_ + tileOffset : (b == lumaBlocks ? cbFloat_ : crFloat_);
      const int component = b < lumaBlocks ? 0 : b - lumaBlocks + 1;
      jpeg::InverseTransformFloat(blocks_[b], floatMultipliers_[component], out, b < lumaBlocks ? 16 : 8);
    } else {
      uint8_t* out = b < lumaBlocks ? lumaSamples_ + tileOffset : (b == lumaBlocks ? cbSamples_ : crSamples_);
      const int stride = b < lumaBlocks ? 16 : 8;
      if (codedEnds[b] <= 1) {
        jpeg::FillDcFixed(blocks_[b][0], out, stride);
      } else if (path_ == JpegPath::kVector) {
        jpeg::InverseTransformFixedVector(blocks_[b], out, stride);
      } else {
        jpeg::InverseTransformFixedPlain(blocks_[b], out, stride);
      }
    }
    if (codedEnds[b] <= 1) {
      blocks_[b][0] = 0;
    } else {
      std::memset(blocks_[b], 0, sizeof(blocks_[b]));
    }
  }

  // Colour conversion straight into the picture, cut at its right and bottom edges.
  const int mcuWidth = 8 * h;
  const int left = mcuX * mcuWidth;
  const int top = mcuY * 8 * v;
  const int visibleWidth = std::min(mcuWidth, width_ - left);
  const int rows = std::min(8 * v, height_ - top);
  const bool halfChroma = h == 2;
  uint32_t edge[16];
  for (int r = 0; r < rows; ++r) {
    uint32_t* row = pixels + static_cast<size_t>(top + r) * static_cast<size_t>(width_) + left;
    uint32_t* out = visibleWidth == mcuWidth ? row : edge;
    const int chromaRow = (r / v) * 8;
    if (rgb_) {
      // Red, green and blue sit where luma, Cb and Cr would.
      if (floating) {
        jpeg::ConvertRowRgbFloat(lumaFloat_ + r * 16, cbFloat_ + chromaRow, crFloat_ + chromaRow, mcuWidth, halfChroma,
                                 out);
      } else {
        jpeg::ConvertRowRgbFixed(lumaSamples_ + r * 16, cbSamples_ + chromaRow, crSamples_ + chromaRow, mcuWidth,
                                 halfChroma, out);
      }
    } else if (floating) {
      jpeg::ConvertRowFloat(lumaFloat_ + r * 16, cbFloat_ + chromaRow, crFloat_ + chromaRow, mcuWidth, halfChroma, out);
    } else if (path_ == JpegPath::kVector) {
      jpeg::ConvertRowFixedVector(lumaSamples_ + r * 16, cbSamples_ + chromaRow, crSamples_ + chromaRow, mcuWidth,
                                  halfChroma, out);
    } else {
      jpeg::ConvertRowFixedPlain(lumaSamples_ + r * 16, cbSamples_ + chromaRow, crSamples_ + chromaRow, mcuWidth,
                                 halfChroma, out);
    }
    if (out == edge) std::memcpy(row, edge, static_cast<size_t>(visibleWidth) * sizeof(uint32_t));
  }
}

}  // namespace qvx
