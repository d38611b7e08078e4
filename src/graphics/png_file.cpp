#include "graphics/png_file.h"

#include <png.h>

#include <vector>

#include "platform/file_io.h"
#include "platform/log.h"

namespace qvx {
namespace {

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

}  // namespace

bool WritePngFile(const std::string& nativePath, const uint32_t* pixels, int width, int height, const uint8_t* mask) {
  if (pixels == nullptr || width < 1 || height < 1) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<uint8_t> encoded;
  const int channels = mask != nullptr ? 4 : 3;
  std::vector<uint8_t> row(static_cast<size_t>(width) * channels);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    LogError("PNG encoding failed");
    return false;
  }
  png_set_write_fn(png, &encoded, AppendToVector, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               mask != nullptr ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint32_t* src = pixels + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      uint8_t* px = &row[static_cast<size_t>(x) * channels];
      px[0] = static_cast<uint8_t>(src[x] >> 16);
      px[1] = static_cast<uint8_t>(src[x] >> 8);
      px[2] = static_cast<uint8_t>(src[x]);
      if (mask != nullptr) px[3] = mask[static_cast<size_t>(y) * width + x];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (!WriteFileAtomically(nativePath, encoded)) {
    LogError("could not write %s", nativePath.c_str());
    return false;
  }
  return true;
}

}  // namespace qvx
