/*
 * Decodes a PNG read straight from a PictureSource into the reader's reusable, 4-byte-padded row
 * buffer, then turns those rows into 0x00RRGGBB pixels and a byte mask on request. ConvertPixels
 * and BuildMask read the header, palette and tRNS members that Decode stored, so they follow a
 * successful Decode. libpng errors reach OnError, which longjmps back to Decode's setjmp. Size and
 * depth refusals instead skip the row reading and are reported once libpng's structures are freed.
 */
#include "graphics/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "graphics/dwq_format.h"

namespace qvx {
namespace {

// The image buffer starts at 4 MiB and afterwards only grows, in whole kMiB steps.
constexpr size_t kInitialImageBytes = size_t{4} << 20;
constexpr size_t kInitialRowPointers = 2048;
constexpr size_t kMiB = size_t{1} << 20;

// Lives in the frame that calls setjmp; libpng's callbacks reach it through the io and error
// pointers. Only plain data here: libpng leaves callbacks with longjmp.
struct ReadContext {
  PictureSource* source;
  char message[160];
};

void ReadFromSource(png_structp png, png_bytep out, png_size_t length) {
  auto* context = static_cast<ReadContext*>(png_get_io_ptr(png));
  if (context->source->Read(out, length) != length) png_error(png, "the PNG stream ends early");
}

// Keeps the message for Decode, then longjmps with 1 so Decode's setjmp branch frees libpng's
// structures and reports it.
void OnError(png_structp png, png_const_charp message) {
  auto* context = static_cast<ReadContext*>(png_get_error_ptr(png));
  std::snprintf(context->message, sizeof context->message, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

// PNG stores 16-bit samples high byte first: bytes 0x01, 0x02 give 0x0102.
uint16_t Sample16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

}  // namespace

PngReader::PngReader() : image_(kInitialImageBytes), rows_(kInitialRowPointers) {}

// Samples per pixel in the decoded rows. Palette images keep one index byte, as no expansion
// transform is set, and the default case is RGB with alpha.
int PngReader::Samples() const {
  switch (info_.colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    default:
      return 4;
  }
}

bool PngReader::Decode(PictureSource& source, std::string* error) {
  ReadContext context{&source, {0}};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, OnError, OnWarning);
  if (png == nullptr) {
    *error = "libpng could not start";
    return false;
  }
  png_infop pngInfo = png_create_info_struct(png);
  if (pngInfo == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    *error = "libpng could not start";
    return false;
  }
  char refusal[160] = {0};  // plain data: a longjmp below skips no destructor
  // Nonzero only when OnError longjmps here, from any libpng call below, png_read_image included.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &pngInfo, nullptr);
    *error = context.message;
    return false;
  }
  png_set_read_fn(png, &context, ReadFromSource);
  // libpng's own size limits (a million pixels a side) stay: the picture limits are checked below, so
  // the refusal can say them.
  png_set_chunk_malloc_max(png, 16 << 20);
  png_read_info(png, pngInfo);

  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(png, pngInfo, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
  info_ = PngPayloadInfo{};
  info_.width = static_cast<int>(width);
  info_.height = static_cast<int>(height);
  info_.colorType = colorType;
  info_.bitDepth = bitDepth;
  if (!dwq::IsAcceptableSize(width, height)) {
    std::snprintf(refusal, sizeof refusal, "PNG of %s", dwq::DescribeSizeRefusal(width, height).c_str());
  } else if (colorType == PNG_COLOR_TYPE_PALETTE ? bitDepth != 8 : (bitDepth != 8 && bitDepth != 16)) {
    std::snprintf(refusal, sizeof refusal, "PNG bit depth %d not supported (palette 8, others 8 or 16)", bitDepth);
  }
  if (refusal[0] == '\0') {
    paletteSize_ = 0;
    // Cleared on each decode so a smaller palette keeps no entries of an earlier one;
    // ConvertPixels maps indices at or past paletteSize_ to 0.
    std::memset(palette_, 0, sizeof palette_);
    png_colorp plte = nullptr;
    int plteCount = 0;
    if (png_get_PLTE(png, pngInfo, &plte, &plteCount) != 0) {
      paletteSize_ = plteCount > 256 ? 256 : plteCount;
      for (int i = 0; i < paletteSize_; ++i) palette_[i] = Rgb(plte[i].red, plte[i].green, plte[i].blue);
    }
    trnsCount_ = 0;
    png_bytep trnsAlpha = nullptr;
    png_color_16p trnsColor = nullptr;
    int trnsCount = 0;
    bool trns = png_get_tRNS(png, pngInfo, &trnsAlpha, &trnsCount, &trnsColor) != 0;
    // Palette tRNS gives one alpha byte per index; BuildMask treats indices past trnsCount_ as
    // opaque.
    if (trns && colorType == PNG_COLOR_TYPE_PALETTE && trnsAlpha != nullptr) {
      trnsCount_ = trnsCount > 256 ? 256 : trnsCount;
      std::memcpy(trnsAlpha_, trnsAlpha, static_cast<size_t>(trnsCount_));
    }
    if (trns && trnsColor != nullptr) {
      trnsGrey_ = trnsColor->gray;
      trnsRed_ = trnsColor->red;
      trnsGreen_ = trnsColor->green;
      trnsBlue_ = trnsColor->blue;
    }
    info_.transparency = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || trns;
    // Lets png_read_image deinterlace into whole rows.
    if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
    png_read_update_info(png, pngInfo);
    // Rounded up to a multiple of 4: a 5-pixel RGB row at depth 8 is 15 bytes, stored in 16.
    rowBytes_ = (png_get_rowbytes(png, pngInfo) + 3) & ~size_t{3};
    const size_t needed = rowBytes_ * height;
    // Grows to the next whole MiB and never shrinks: 5.5 MiB needed gives a 6 MiB buffer.
    if (image_.size() < needed) image_.resize((needed + kMiB - 1) / kMiB * kMiB);
    if (rows_.size() < height) rows_.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows_[y] = image_.data() + y * rowBytes_;
    png_read_image(png, rows_.data());
  }
  png_destroy_read_struct(&png, &pngInfo, nullptr);
  if (refusal[0] != '\0') {
    *error = refusal;
    return false;
  }
  return true;
}

// At depth 16 only the high byte of each sample is kept: an RGB row steps 6 bytes per pixel and
// reads offsets 0, 2 and 4. out needs width x height entries.
void PngReader::ConvertPixels(uint32_t* out) const {
  const int samples = Samples();
  const int bytesPerSample = info_.bitDepth == 16 ? 2 : 1;
  const size_t step = static_cast<size_t>(samples * bytesPerSample);
  for (int y = 0; y < info_.height; ++y) {
    const uint8_t* p = Row(y);
    uint32_t* dst = out + static_cast<size_t>(y) * info_.width;
    for (int x = 0; x < info_.width; ++x, p += step) {
      switch (info_.colorType) {
        case PNG_COLOR_TYPE_PALETTE:
          dst[x] = p[0] < paletteSize_ ? palette_[p[0]] : 0;
          break;
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_GRAY_ALPHA:
          dst[x] = Rgb(p[0], p[0], p[0]);
          break;
        default:  // RGB, RGBA: the first (most significant) byte of each sample
          dst[x] = Rgb(p[0], p[bytesPerSample], p[2 * bytesPerSample]);
          break;
      }
    }
  }
}

// Alpha comes from the channel where the file has one (its high byte at depth 16), else from tRNS
// key or palette entries.
void PngReader::BuildMask(uint8_t* out) const {
  const int samples = Samples();
  const bool wide = info_.bitDepth == 16;
  const int bytesPerSample = wide ? 2 : 1;
  const size_t step = static_cast<size_t>(samples * bytesPerSample);
  for (int y = 0; y < info_.height; ++y) {
    const uint8_t* p = Row(y);
    uint8_t* dst = out + static_cast<size_t>(y) * info_.width;
    for (int x = 0; x < info_.width; ++x, p += step) {
      switch (info_.colorType) {
        case PNG_COLOR_TYPE_GRAY_ALPHA:
          dst[x] = p[bytesPerSample];
          break;
        case PNG_COLOR_TYPE_RGB_ALPHA:
          dst[x] = p[3 * bytesPerSample];
          break;
        case PNG_COLOR_TYPE_PALETTE:
          dst[x] = p[0] < trnsCount_ ? trnsAlpha_[p[0]] : 255;
          break;
        case PNG_COLOR_TYPE_GRAY:
          // Depth 16 compares the whole key, depth 8 only its low byte: a key of 0x0040 makes
          // every grey byte 0x40 transparent.
          dst[x] = (wide ? Sample16(p) == trnsGrey_ : p[0] == (trnsGrey_ & 0xFF)) ? 0 : 255;
          break;
        default: {  // RGB
          bool key = wide ? Sample16(p) == trnsRed_ && Sample16(p + 2) == trnsGreen_ && Sample16(p + 4) == trnsBlue_
                          : p[0] == (trnsRed_ & 0xFF) && p[1] == (trnsGreen_ & 0xFF) && p[2] == (trnsBlue_ & 0xFF);
          dst[x] = key ? 0 : 255;
          break;
        }
      }
    }
  }
}

}  // namespace qvx
