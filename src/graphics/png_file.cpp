/*
 * Encodes 32-bit pixels, with an optional 8-bit mask as alpha, into PNG bytes in memory, and
 * decodes PNG bytes into separate pixel and alpha arrays, both through libpng. Encoding writes
 * through a callback that appends to a vector. The setjmp error path sits in its own function, and
 * WritePngFile stores the result with an atomic write. Decoding uses libpng's simplified png_image
 * API, checks the size against the dwq size rules before allocating, and always asks for RGBA
 * output.
 */
#include "graphics/png_file.h"

#include <png.h>

#include <cstring>

#include "graphics/dwq_format.h"
#include "platform/file_io.h"
#include "platform/log.h"

namespace qvx {
namespace {

// The write callback appends each block libpng emits to the vector registered as the io pointer.
void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// libpng takes a flush callback; output goes straight into the vector, so there is nothing to
// flush.
void NoFlush(png_structp) {}

}  // namespace

namespace {

// Everything between setjmp and the end of encoding lives here, with no local object whose value
// changes after setjmp, so a libpng error (longjmp) leaves nothing undefined. `row` is the caller's.
bool EncodeRows(png_structp png, png_infop info, const uint32_t* pixels, int width, int height, const uint8_t* mask,
                uint8_t* row, std::vector<uint8_t>* encoded) {
  // setjmp returns nonzero when libpng longjmps on an error; the caller then frees the structs.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, encoded, AppendToVector, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               mask != nullptr ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint32_t* src = pixels + static_cast<size_t>(y) * width;
    uint8_t* px = row;
    for (int x = 0; x < width; ++x) {
      *px++ = static_cast<uint8_t>(src[x] >> 16);
      *px++ = static_cast<uint8_t>(src[x] >> 8);
      *px++ = static_cast<uint8_t>(src[x]);
      if (mask != nullptr) *px++ = mask[static_cast<size_t>(y) * width + x];
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::vector<uint8_t> EncodePng(const uint32_t* pixels, int width, int height, const uint8_t* mask) {
  std::vector<uint8_t> encoded;
  // An empty result means failure; WritePngFile tests for exactly that.
  if (pixels == nullptr || width < 1 || height < 1) return encoded;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return encoded;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return encoded;
  }
  // Allocated here, outside the setjmp function, so a longjmp cannot skip its release. It holds 4
  // bytes per pixel with a mask, 3 without: 640 wide gives 2560 or 1920.
  std::vector<uint8_t> row(static_cast<size_t>(width) * (mask != nullptr ? 4 : 3));
  bool ok = EncodeRows(png, info, pixels, width, height, mask, row.data(), &encoded);
  // Freed on both the success and the error path.
  png_destroy_write_struct(&png, &info);
  if (!ok) {
    LogError("PNG encoding failed");
    // Drops the partial output left by an error partway through.
    encoded.clear();
  }
  return encoded;
}

bool WritePngFile(const std::string& nativePath, const uint32_t* pixels, int width, int height, const uint8_t* mask) {
  std::vector<uint8_t> encoded = EncodePng(pixels, width, height, mask);
  if (encoded.empty()) return false;
  if (!WriteFileAtomically(nativePath, encoded)) {
    LogError("could not write %s", NativeText(nativePath).c_str());
    return false;
  }
  return true;
}

bool DecodePngToRgba(std::span<const uint8_t> bytes, RgbaImage* image, std::string* error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    *error = std::string("not a readable PNG: ") + png.message;
    return false;
  }
  // Refused before any pixel memory is allocated, so a header claiming a huge size costs nothing.
  if (!dwq::IsAcceptableSize(png.width, png.height)) {
    *error = "PNG of " + dwq::DescribeSizeRefusal(png.width, png.height);
    png_image_free(&png);
    return false;
  }
  // Taken from the file's own format before the format is overwritten with RGBA below.
  const bool hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  png.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
    *error = std::string("PNG decoding failed: ") + png.message;
    png_image_free(&png);
    return false;
  }
  image->width = static_cast<int>(png.width);
  image->height = static_cast<int>(png.height);
  image->hasAlpha = hasAlpha;
  const size_t count = static_cast<size_t>(png.width) * png.height;
  image->pixels.resize(count);
  image->alpha.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = &rgba[4 * i];
    // Packs R, G and B back into the 0x00RRGGBB form EncodePng reads. The alpha array is filled
    // even when hasAlpha is false.
    image->pixels[i] = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
    image->alpha[i] = p[3];
  }
  png_image_free(&png);
  return true;
}

}  // namespace qvx
