// Loading a CPicture from a .dwq image. Every size, count and length from the file is checked
// against the picture limits and against the bytes the source really holds before anything is
// allocated or the picture is touched; a file refused at that stage leaves the picture as it was.
// Data found damaged while the rows are decoded leaves the picture not valid.
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/dwq_format.h"
#include "graphics/jpeg_decoder.h"
#include "graphics/picture.h"
#include "graphics/picture_resources.h"
#include "graphics/picture_source.h"
#include "platform/log.h"
#include "platform/message_box.h"

namespace qvx {
namespace {

// The JPEG decoder resizes the picture through this once it has read the frame header.
class PictureJpegOutput final : public JpegOutput {
 public:
  explicit PictureJpegOutput(CPicture* picture) : picture_(picture) {}
  // Returns null when the picture cannot take the frame size; resized_ then stays false, which
  // LoadJpegBody treats as running out of memory.
  uint32_t* Resize(int width, int height) override {
    if (!picture_->Resize(width, height)) return nullptr;
    resized_ = true;
    // Blocks a damaged stream never reaches show black, not what the storage held before.
    std::memset(picture_->GetPixels(), 0, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    return picture_->GetPixels();
  }
  bool resized() const { return resized_; }

 private:
  CPicture* picture_;
  bool resized_ = false;
};

// Returns 0 so a loader can return it directly as its failure value.
int Refuse(const char* label, const std::string& reason) {
  LogError("picture %s refused: %s", label, reason.c_str());
  return 0;
}

// A read buffer refusal, with its limit.
std::string TooLargeForReadBuffer(const char* what, uint64_t bytes) {
  // Shifting by 20 gives whole MiB, rounded down.
  return std::string(what) + " of " + std::to_string(bytes) + " bytes is larger than the read buffer may grow (" +
         std::to_string(kMaxReadBufferBytes >> 20) + " MiB)";
}

// The largest coded size of a row-coded block of `count` entries: a zero run of one entry takes
// two bytes, everything else less per entry.
uint64_t MaxCodedBytes(uint64_t count) { return 2 * count + 16; }

}  // namespace

int CPicture::LoadSystemPicture(std::string_view name) {
  // For example "spfont24" is loaded as "sys\spfont24".
  const std::string path = "sys\\" + std::string(name);
  return LoadDWQ(path.c_str());
}

int CPicture::LoadDWQ(const char* name, bool keep8Bit, const char* folder) {
  if (name == nullptr || *name == '\0') return 0;
  // Asking again for the loaded name succeeds without reading. Every failure clears name_, so a
  // name whose load failed is read again on the next call.
  if (name_ == name) return 1;
  if (std::strlen(name) > kMaxPictureNameBytes) {
    LogError("picture name longer than %zu bytes refused", kMaxPictureNameBytes);
    name_.clear();
    return 0;
  }
  PictureResources& resources = PictureResourcesForLoading();
  PictureSource source;
  std::string loosePath;
  if (!resources.OpenPicture(name, folder, &source, &loosePath)) {
    LogWarning("picture %s not found", name);
    if (IsPictureDebugReporting()) {
      ShowMessageBox(name, "LOAD DWQ ERROR File Not Found", MessageBoxButtons::kOk, MessageBoxIcon::kWarning);
    }
    name_.clear();
    return 0;
  }
  path_ = loosePath;
  if (!LoadBody(source, keep8Bit, name)) {
    name_.clear();
    return 0;
  }
  // name_ is set only once the body is in, so the early return above only ever reuses a picture
  // that loaded.
  name_ = name;
  return 1;
}

int CPicture::LoadFromSource(PictureSource& source, bool keep8Bit) {
  // Clearing the name here means any later LoadDWQ reads its file, even under the old name.
  name_.clear();
  path_.clear();
  return LoadBody(source, keep8Bit, "(in memory)");
}

int CPicture::LoadFromMemory(std::span<const uint8_t> dwq, bool keep8Bit) {
  PictureSource source;
  source.OpenMemory(dwq);
  return LoadFromSource(source, keep8Bit);
}

int CPicture::LoadBody(PictureSource& source, bool keep8Bit, const char* label) {
  uint8_t header[dwq::kHeaderSize];
  if (!source.ReadExact(header, sizeof header)) return Refuse(label, "header cut short");
  const dwq::Header h = dwq::ParseHeader(header);
  const dwq::KindFlags kind = dwq::FlagsOfKind(h.kind);
  const bool fromPack = source.fromPack();

  int ok = 0;
  // JPEG wins over PNG when both flags are set; anything else goes through the bitmap reader.
  if (kind.jpeg) {
    ok = LoadJpegBody(source, h.payloadSize, label);
  } else if (kind.png) {
    ok = LoadPngBody(source, h.width, h.height, label);
  } else {
    ok = LoadBitmapBody(source, kind.rowCoded, h.payloadSize, keep8Bit, label);
  }
  if (!ok) return 0;

  // The body is in: record what the header said.
  std::memcpy(header_, header, sizeof header_);
  payloadSize_ = h.payloadSize;
  payloadIsJpeg_ = kind.jpeg;
  payloadIsPng_ = kind.png;
  rowCodedBody_ = kind.rowCoded;
  fromPack_ = fromPack;
  // A rectangle mark counts only for kinds that allow one.
  headerHasRect_ = h.rectMark && kind.rectAllowed;
  // A PNG body has already set both mask flags from its transparency, so they are left alone here.
  if (!kind.png) {
    fileHasMask_ = kind.maskSection;
    hasMask_ = false;
  }
  // Set before the mask section so a failure there can mark the new body not valid again.
  valid_ = true;

  if (kind.maskSection && !LoadMaskSection(source, label)) {
    valid_ = false;
    return 0;
  }
  // The valid rectangle is worked out only when a mask really loaded.
  if (fileHasMask_ && hasMask_) {
    if (headerHasRect_) {
      // Taken from the header, held inside the picture.
      const int64_t top = h.validTop, left = h.validLeft;
      // Right and bottom are margins from the far edges: width 640 with a right margin of 40 gives
      // right = 600. The 64-bit sums cannot overflow with 32-bit inputs.
      const int64_t right = int64_t{width_} - h.rightMargin, bottom = int64_t{height_} - h.bottomMargin;
      validTop_ = static_cast<int32_t>(std::clamp<int64_t>(top, 0, height_));
      validLeft_ = static_cast<int32_t>(std::clamp<int64_t>(left, 0, width_));
      validRight_ = static_cast<int32_t>(std::clamp<int64_t>(right, 0, width_));
      validBottom_ = static_cast<int32_t>(std::clamp<int64_t>(bottom, 0, height_));
      // A value that differs after clamping lay outside the picture.
      if (validTop_ != top || validLeft_ != left || validRight_ != right || validBottom_ != bottom) {
        LogWarning("picture %s: header rectangle outside the picture, cut to it", label);
      }
    } else {
      ComputeValidRect();
    }
  }
  // Whatever the source still holds after body and mask.
  bytesLeft_ = source.Left();
  return 1;
}

int CPicture::LoadBitmapBody(PictureSource& source, bool rowCoded, int32_t payloadSize, bool keep8Bit,
                             const char* label) {
  uint8_t headers[dwq::kBitmapHeadersSize];
  if (!source.ReadExact(headers, sizeof headers)) return Refuse(label, "bitmap headers cut short");
  const dwq::BitmapInfo info = dwq::ParseInfoHeader(headers + dwq::kFileHeaderSize);
  if (info.bitCount != 8 && info.bitCount != 24) return Refuse(label, "bit count other than 8 or 24");
  if (rowCoded && info.bitCount != 8) return Refuse(label, "row-coded body that is not 8-bit");
  const int64_t width = info.width;
  // The sign of the height is dropped; only its size is used.
  const int64_t height = info.height < 0 ? -int64_t{info.height} : int64_t{info.height};
  if (!dwq::IsAcceptableSize(width, height))
    return Refuse(label, "bitmap of " + dwq::DescribeSizeRefusal(width, height));

  // Zero-filled, so a pixel index past the file's palette entries expands to 0.
  uint32_t palette[dwq::kMaxPaletteEntries] = {};
  int64_t entries = 0;
  if (info.bitCount == 8) {
    entries = dwq::PaletteEntries(info);
    if (entries > dwq::kMaxPaletteEntries) return Refuse(label, "palette of more than 256 entries");
    uint8_t raw[dwq::kMaxPaletteEntries * dwq::kPaletteEntrySize];
    if (!source.ReadExact(raw, static_cast<size_t>(entries) * dwq::kPaletteEntrySize)) {
      return Refuse(label, "palette cut short");
    }
    for (int64_t i = 0; i < entries; ++i) palette[i] = dwq::PaletteEntryToPixel(raw + 4 * i);
  }
  const int64_t stride = dwq::BitmapStride(info.bitCount, width);
  // Pixel count, used to bound the coded body.
  const uint64_t count = static_cast<uint64_t>(width * height);
  PictureResources& resources = PictureResourcesForLoading();

  // Row-coded: the whole coded body is read before the picture is touched.
  const uint8_t* coded = nullptr;
  const uint8_t* codedEnd = nullptr;
  if (rowCoded) {
    // The coded bytes are the payload less the bitmap headers and the palette; 256 entries take
    // 1024 bytes off.
    const int64_t codedBytes = int64_t{payloadSize} - static_cast<int64_t>(dwq::kBitmapHeadersSize) - 4 * entries;
    if (codedBytes <= 0) return Refuse(label, "row-coded body size not positive");
    if (static_cast<uint64_t>(codedBytes) > source.Left()) return Refuse(label, "row-coded body cut short");
    // Bound from the pixel count: a 100 x 100 bitmap may carry at most 2 * 10000 + 16 = 20016
    // coded bytes.
    if (static_cast<uint64_t>(codedBytes) > MaxCodedBytes(count)) {
      return Refuse(label, "row-coded body of " + std::to_string(codedBytes) + " bytes is longer than the " +
                               std::to_string(MaxCodedBytes(count)) + " its rows can need");
    }
    // Null when the request is more than the read buffer may grow to.
    uint8_t* buffer = resources.ReadBuffer(static_cast<size_t>(codedBytes));
    if (buffer == nullptr) {
      return Refuse(label, TooLargeForReadBuffer("row-coded body", static_cast<uint64_t>(codedBytes)));
    }
    if (!source.ReadExact(buffer, static_cast<size_t>(codedBytes))) return Refuse(label, "row-coded body cut short");
    coded = buffer;
    codedEnd = buffer + codedBytes;
  } else if (static_cast<uint64_t>(stride) * static_cast<uint64_t>(height) > source.Left()) {
    return Refuse(label, "bitmap rows cut short");
  }

  // Apply.
  const bool eightBit = keep8Bit && info.bitCount == 8;
  if (eightBit && !EnsurePalette()) return Refuse(label, "no memory for the palette");
  // The depth flag is switched before Resize and switched back if Resize fails, so a failed resize
  // leaves the flag as it was.
  const bool was8Bit = is8Bit_;
  is8Bit_ = eightBit;
  if (!Resize(static_cast<int>(width), static_cast<int>(height))) {
    is8Bit_ = was8Bit;
    LogError("LOADDWQ: no memory for picture %s", label);
    return 0;
  }
  hasMask_ = false;
  // From here the old pixels are gone. valid_ stays false until LoadBody sets it, so a damaged row
  // below leaves the picture not valid.
  valid_ = false;
  if (eightBit) std::memcpy(palette_, palette, sizeof palette);
  std::memcpy(bitmapFileHeader_, headers, sizeof bitmapFileHeader_);
  std::memcpy(bitmapInfoHeader_, headers + dwq::kFileHeaderSize, sizeof bitmapInfoHeader_);
  bitmapStride_ = static_cast<uint32_t>(stride);

  const size_t w = static_cast<size_t>(width);
  auto emit8 = [&](size_t y, const uint8_t* row) {
    if (eightBit) {
      // Copies w bytes, dropping the row padding.
      std::memcpy(pixels_ + y * w, row, w);
    } else {
      uint32_t* out = GetPixels() + y * w;
      for (size_t x = 0; x < w; ++x) out[x] = palette[row[x]];
    }
  };

  if (rowCoded) {
    // The decoder moves coded forward across rows and fails instead of reading past codedEnd.
    dwq::RowDecoder decoder(static_cast<int>(width));
    std::vector<uint8_t> row(w);
    for (int64_t y = 0; y < height; ++y) {
      if (!decoder.DecodeRow(&coded, codedEnd, row.data())) return Refuse(label, "row-coded body damaged");
      emit8(static_cast<size_t>(y), row.data());
    }
  } else if (info.bitCount == 8) {
    // A stride-sized buffer makes each read consume the row padding as well.
    std::vector<uint8_t> row(static_cast<size_t>(stride));
    for (int64_t y = 0; y < height; ++y) {
      if (!source.ReadExact(row.data(), row.size())) return Refuse(label, "bitmap rows cut short");
      emit8(static_cast<size_t>(y), row.data());
    }
  } else {
    // 24-bit: chunks of whole rows through the shared read buffer.
    const size_t rowBytes = static_cast<size_t>(stride);
    // Whole rows per read: a 1 MiB buffer with 1920-byte rows (640 pixels) gives 546 rows. At
    // least one row is read, asking the buffer to grow when a single row is larger than it is now.
    size_t chunkRows = std::max<size_t>(1, resources.readBufferSize() / rowBytes);
    uint8_t* buffer = resources.ReadBuffer(chunkRows * rowBytes);
    if (buffer == nullptr) return Refuse(label, TooLargeForReadBuffer("a bitmap row", rowBytes));
    for (int64_t y = 0; y < height;) {
      const size_t rows = std::min<size_t>(chunkRows, static_cast<size_t>(height - y));
      if (!source.ReadExact(buffer, rows * rowBytes)) return Refuse(label, "bitmap rows cut short");
      for (size_t r = 0; r < rows; ++r) {
        const uint8_t* in = buffer + r * rowBytes;
        uint32_t* out = GetPixels() + (static_cast<size_t>(y) + r) * w;
        for (size_t x = 0; x < w; ++x, in += 3) {
          // The first file byte lands in bits 16 to 23 and the third in bits 0 to 7; the top byte
          // stays zero.
          out[x] = static_cast<uint32_t>(in[0]) << 16 | static_cast<uint32_t>(in[1]) << 8 | in[2];
        }
      }
      y += static_cast<int64_t>(rows);
    }
  }
  return 1;
}

int CPicture::LoadJpegBody(PictureSource& source, int32_t payloadSize, const char* label) {
  if (payloadSize <= 0) return Refuse(label, "JPEG payload size not positive");
  // The payload size is checked against what the source holds before any buffer is asked for.
  if (static_cast<uint64_t>(payloadSize) > source.Left()) return Refuse(label, "JPEG payload cut short");
  PictureResources& resources = PictureResourcesForLoading();
  uint8_t* buffer = resources.ReadBuffer(static_cast<size_t>(payloadSize));
  if (buffer == nullptr)
    return Refuse(label, TooLargeForReadBuffer("JPEG payload", static_cast<uint64_t>(payloadSize)));
  if (!source.ReadExact(buffer, static_cast<size_t>(payloadSize))) return Refuse(label, "JPEG payload cut short");
  // Only the frame header is read here, so the size is checked before the picture is resized.
  std::optional<JpegFrameInfo> frame = CJpegDecoder::ProbeJpeg(buffer, static_cast<size_t>(payloadSize));
  if (!frame) return Refuse(label, "JPEG stream without a frame the decoder takes");
  if (!dwq::IsAcceptableSize(frame->width, frame->height)) {
    return Refuse(label, "JPEG of " + dwq::DescribeSizeRefusal(frame->width, frame->height));
  }

  const bool was8Bit = is8Bit_;
  // A JPEG picture is never kept as 8-bit.
  is8Bit_ = false;
  PictureJpegOutput output(this);
  const int decoded = resources.jpeg().DecodeJpeg(buffer, static_cast<size_t>(payloadSize), output);
  // Only a failed resize is fatal; a stream that decodes badly still keeps its picture.
  if (!output.resized()) {
    is8Bit_ = was8Bit;
    LogError("LOADDWQ: no memory for picture %s", label);
    return 0;
  }
  // A damaged entropy-coded stream still shows what was decoded.
  if (!decoded) LogWarning("picture %s: JPEG data damaged; the picture is incomplete", label);
  hasMask_ = false;
  return 1;
}

int CPicture::LoadPngBody(PictureSource& source, int32_t headerWidth, int32_t headerHeight, const char* label) {
  PngReader& png = PictureResourcesForLoading().png();
  std::string error;
  if (!png.Decode(source, &error)) {
    LogError("picture %s refused: PNG payload: %s", label, error.c_str());
    return 0;
  }
  // The picture takes the PNG's own size; the header's is only a statement about it.
  const PngPayloadInfo& info = png.info();
  // The header height's sign is dropped for the comparison, as for bitmaps.
  const int64_t height = headerHeight < 0 ? -int64_t{headerHeight} : int64_t{headerHeight};
  if (info.width != headerWidth || info.height != height) {
    LogWarning("picture %s: the header says %dx%d, the PNG payload is %dx%d; the PNG's size is used", label,
               headerWidth, headerHeight, info.width, info.height);
  }
  const bool was8Bit = is8Bit_;
  is8Bit_ = false;
  if (!Resize(info.width, info.height)) {
    is8Bit_ = was8Bit;
    LogError("LOADDWQ: no memory for picture %s", label);
    return 0;
  }
  png.ConvertPixels(GetPixels());
  fileHasMask_ = info.transparency;
  hasMask_ = false;
  if (info.transparency) {
    // A mask that cannot be allocated is not fatal; the picture is kept without one.
    if (EnsureMaskCapacity(static_cast<size_t>(info.width) * static_cast<size_t>(info.height))) {
      png.BuildMask(mask_);
      hasMask_ = true;
    } else {
      LogWarning("picture %s: no memory for its mask; drawn without", label);
    }
  }
  return 1;
}

int CPicture::LoadMaskSection(PictureSource& source, const char* label) {
  uint8_t headers[dwq::kBitmapHeadersSize];
  if (!source.ReadExact(headers, sizeof headers)) return Refuse(label, "mask headers cut short");
  const dwq::BitmapInfo info = dwq::ParseInfoHeader(headers + dwq::kFileHeaderSize);
  // The mask's own palette turns coded indices into mask levels.
  const int64_t entries = dwq::PaletteEntries(info);
  if (entries > dwq::kMaxPaletteEntries) return Refuse(label, "mask palette of more than 256 entries");
  uint8_t raw[dwq::kMaxPaletteEntries * dwq::kPaletteEntrySize];
  if (!source.ReadExact(raw, static_cast<size_t>(entries) * dwq::kPaletteEntrySize)) {
    return Refuse(label, "mask palette cut short");
  }
  uint8_t levels[dwq::kMaxPaletteEntries] = {};
  // The level is byte 2 of each 4-byte entry; an index with no entry gives level 0.
  for (int64_t i = 0; i < entries; ++i) levels[i] = raw[4 * i + 2];

  const size_t w = static_cast<size_t>(width_), count = w * static_cast<size_t>(height_);
  // The coded rows run to the end of the entry (or file); no more than the rows can need is read.
  const uint64_t codedBytes = std::min<uint64_t>(source.Left(), MaxCodedBytes(count));
  PictureResources& resources = PictureResourcesForLoading();
  uint8_t* buffer = resources.ReadBuffer(static_cast<size_t>(codedBytes));
  if (buffer == nullptr) return Refuse(label, TooLargeForReadBuffer("coded mask", codedBytes));
  // Read, not ReadExact: a short read is allowed, and the decoder reports rows that run out of
  // bytes.
  const size_t got = source.Read(buffer, static_cast<size_t>(codedBytes));

  if (!EnsureMaskCapacity(count)) {
    LogWarning("picture %s: no memory for its mask; drawn without", label);
    // Returns success with hasMask_ still false, so the picture is drawn without its mask.
    return 1;
  }
  dwq::RowDecoder decoder(width_);
  const uint8_t* pos = buffer;
  for (size_t y = 0; y < static_cast<size_t>(height_); ++y) {
    uint8_t* row = mask_ + y * w;
    if (!decoder.DecodeRow(&pos, buffer + got, row)) return Refuse(label, "mask rows damaged or cut short");
    // Each index is replaced in place by its level.
    for (size_t x = 0; x < w; ++x) row[x] = levels[row[x]];
  }
  hasMask_ = true;
  return 1;
}

}  // namespace qvx
