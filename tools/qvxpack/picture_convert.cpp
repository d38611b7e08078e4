/*
 * Turns PNG and JPEG files into SourcePicture pixels, parses the options of the dwq and pack
 * commands into a DwqChoice, and builds .dwq bytes from the two. ReadSourcePicture picks the
 * decoder by the file's leading bytes. BuildDwq then checks the size, mask and rectangle choices
 * and hands the pixels to the dwq writer for the chosen kind; the JPEG and PNG kinds encode their
 * payload first. libjpeg errors are caught with setjmp/longjmp in functions that keep only plain
 * data in their frames. Files are written to a temporary that is renamed into place.
 */
#include "picture_convert.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "graphics/png_file.h"

namespace qvxpack {
namespace {

namespace fs = std::filesystem;
namespace dwq = qvx::dwq;

// libjpeg reports errors through error_exit; this one jumps back with the message.
struct JpegError {
  // base must stay the first member: libjpeg keeps a pointer to it, and JpegErrorExit casts that
  // pointer back to the whole JpegError.
  jpeg_error_mgr base;
  std::jmp_buf jump;
  // format_message fills this before the jump; the decode and encode functions copy it out on
  // failure.
  char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, error->message);
  // libjpeg's error_exit must not return into the library, so control jumps back to the setjmp in
  // DecodeJpegToRgb or EncodeRgbToJpeg with value 1.
  std::longjmp(error->jump, 1);
}

// Accepts only text that is wholly one integer in int32 range: "90" gives 90, while "90x" and ""
// are refused. A number std::stol cannot hold throws and is refused too.
bool ParseInt(const std::string& text, int* value) {
  if (text.empty()) return false;
  size_t used = 0;
  try {
    long v = std::stol(text, &used);
    if (used != text.size() || v < INT32_MIN || v > INT32_MAX) return false;
    *value = static_cast<int>(v);
  } catch (...) {
    return false;
  }
  return true;
}

// The libjpeg calls run in functions that hold nothing but plain data across setjmp; the vectors
// and strings are made by the helpers they call.
[[gnu::noinline]] void DescribeRefusedJpegSize(JDIMENSION width, JDIMENSION height, char* message) {
  // The refusal text is built here, outside the function that holds the setjmp, so no std::string
  // lives in that frame.
  std::snprintf(message, JMSG_LENGTH_MAX, "JPEG of %s", dwq::DescribeSizeRefusal(width, height).c_str());
}

// For the same reason, the vector is resized here; the setjmp frame keeps only the raw pointer.
[[gnu::noinline]] uint8_t* PrepareRgbBuffer(std::vector<uint8_t>* rgb, size_t bytes) {
  rgb->resize(bytes);
  return rgb->data();
}

bool DecodeJpegToRgb(const uint8_t* data, size_t size, std::vector<uint8_t>* rgb, int* width, int* height,
                     char* message) {
  jpeg_decompress_struct info;
  JpegError jerr;
  info.err = jpeg_std_error(&jerr.base);
  jerr.base.error_exit = JpegErrorExit;
  // setjmp returns 0 on the first pass. A libjpeg error returns here with a nonzero value, and the
  // decompressor is destroyed before the message is copied out.
  if (setjmp(jerr.jump)) {
    jpeg_destroy_decompress(&info);
    std::memcpy(message, jerr.message, sizeof jerr.message);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  // The header gives the dimensions before any pixels are decoded, so an oversized picture is
  // refused before its buffer is allocated.
  jpeg_read_header(&info, TRUE);
  if (!dwq::IsAcceptableSize(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    DescribeRefusedJpegSize(info.image_width, info.image_height, message);
    return false;
  }
  // This asks libjpeg for three bytes per pixel whatever the file's colour space, which rowBytes
  // relies on.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  *width = static_cast<int>(info.output_width);
  *height = static_cast<int>(info.output_height);
  const size_t rowBytes = static_cast<size_t>(info.output_width) * 3;
  uint8_t* out = PrepareRgbBuffer(rgb, rowBytes * info.output_height);
  // output_scanline advances with each read, so row always points at the next unwritten row of
  // out. For width 100, rowBytes is 300 and row 2 starts at byte 600.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out + info.output_scanline * rowBytes;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool EncodeRgbToJpeg(const uint8_t* rgb, int width, int height, int quality, int lumaH, int lumaV,
                     unsigned char** buffer, unsigned long* size, char* message) {
  jpeg_compress_struct info;
  JpegError jerr;
  info.err = jpeg_std_error(&jerr.base);
  jerr.base.error_exit = JpegErrorExit;
  if (setjmp(jerr.jump)) {
    jpeg_destroy_compress(&info);
    std::memcpy(message, jerr.message, sizeof jerr.message);
    return false;
  }
  jpeg_create_compress(&info);
  // jpeg_mem_dest allocates and grows buffer itself; EncodeJpeg frees it after the call, whether
  // or not encoding succeeded.
  jpeg_mem_dest(&info, buffer, size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // jpeg_set_defaults resets colour space, quality and sampling, so it must come before the
  // settings below.
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, JCS_YCbCr);
  jpeg_set_quality(&info, quality, TRUE);
  // Component 0 is luma. Its factors, with both chroma components at 1x1, give 4:4:4, 4:2:2 or
  // 4:2:0 as ParseDwqOption set them; for example 2x2 is 4:2:0.
  info.comp_info[0].h_samp_factor = lumaH;
  info.comp_info[0].v_samp_factor = lumaV;
  for (int c = 1; c < 3; ++c) {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  info.dct_method = JDCT_ISLOW;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // rgb is only read; the cast is needed because JSAMPROW is not const.
    JSAMPROW row = const_cast<uint8_t*>(rgb) + static_cast<size_t>(info.next_scanline) * width * 3;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

// JPEG has no transparency, so alpha is all 255 and hasAlpha is false, which keeps BuildDwq's
// automatic mask off.
bool DecodeJpegSource(const std::vector<uint8_t>& bytes, SourcePicture* picture, std::string* error) {
  std::vector<uint8_t> rgb;
  char message[JMSG_LENGTH_MAX] = {0};
  int width = 0, height = 0;
  if (!DecodeJpegToRgb(bytes.data(), bytes.size(), &rgb, &width, &height, message)) {
    *error = std::string("JPEG decoding failed: ") + message;
    return false;
  }
  picture->width = width;
  picture->height = height;
  picture->pixels.resize(static_cast<size_t>(width) * height);
  picture->alpha.assign(picture->pixels.size(), 255);
  picture->hasAlpha = false;
  for (size_t i = 0; i < picture->pixels.size(); ++i) {
    const uint8_t* p = &rgb[3 * i];
    // Each three bytes pack into one 0x00RRGGBB word: 0x12, 0x34, 0x56 give 0x00123456.
    picture->pixels[i] = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
  }
  return true;
}

// An open failure or a bad stream gives false; an empty file gives true with no bytes.
bool ReadBinaryFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Missing parent folders are created first. The bytes go to PATH.tmp, which is renamed onto PATH
// only after a complete write, so a failed write never leaves a half-written PATH and the
// temporary is removed.
bool WriteBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  std::error_code code;
  fs::path target(path);
  if (target.has_parent_path()) {
    fs::create_directories(target.parent_path(), code);
    if (code) {
      *error = "cannot create folder " + target.parent_path().string() + ": " + code.message();
      return false;
    }
  }
  fs::path temporary = target;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // close flushes the stream, so checking it after close also catches a failure of the final
    // flush.
    out.close();
    if (!out) {
      fs::remove(temporary, code);
      *error = "cannot write " + temporary.string();
      return false;
    }
  }
  fs::rename(temporary, target, code);
  if (code) {
    fs::remove(temporary, code);
    *error = "cannot write " + path + ": " + code.message();
    return false;
  }
  return true;
}

bool ReadSourcePicture(const std::string& path, SourcePicture* picture, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!ReadBinaryFile(path, &bytes)) {
    *error = "cannot read " + path;
    return false;
  }
  // The type is decided by content, not extension: first the eight-byte PNG signature, then the
  // JPEG start-of-image marker followed by the next marker's 0xFF.
  static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) {
    qvx::RgbaImage image;
    if (!qvx::DecodePngToRgba(bytes, &image, error)) {
      *error = path + ": " + *error;
      return false;
    }
    picture->width = image.width;
    picture->height = image.height;
    picture->pixels = std::move(image.pixels);
    picture->alpha = std::move(image.alpha);
    picture->hasAlpha = image.hasAlpha;
    return true;
  }
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
    if (!DecodeJpegSource(bytes, picture, error)) {
      *error = path + ": " + *error;
      return false;
    }
    return true;
  }
  *error = path + ": not a PNG or JPEG file";
  return false;
}

bool EncodeJpeg(const std::vector<uint32_t>& pixels, int width, int height, int quality, int lumaH, int lumaV,
                std::vector<uint8_t>* out, std::string* error) {
  // Each 0x00RRGGBB word is unpacked into R, G, B bytes, the order EncodeRgbToJpeg declares with
  // JCS_RGB; the top byte is dropped.
  std::vector<uint8_t> rgb(pixels.size() * 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    rgb[3 * i] = static_cast<uint8_t>(pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<uint8_t>(pixels[i]);
  }
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  char message[JMSG_LENGTH_MAX] = {0};
  const bool ok = EncodeRgbToJpeg(rgb.data(), width, height, quality, lumaH, lumaV, &buffer, &size, message);
  // The buffer is freed on both paths, because jpeg_mem_dest may have allocated it before a
  // failure.
  if (ok) out->assign(buffer, buffer + size);
  std::free(buffer);
  if (!ok) *error = std::string("JPEG encoding failed: ") + message;
  return ok;
}

// consumed starts true and is cleared only in the final else, so every recognised option counts as
// consumed, valid or not. An unrecognised argument returns true with consumed false. choice is
// updated in place, so a repeated option overrides the earlier one.
bool ParseDwqOption(const std::string& arg, DwqChoice* choice, bool* consumed, std::string* error) {
  *consumed = true;
  // value matches only the NAME=... form and returns the text after '=': value("--quality") turns
  // "--quality=75" into "75", and plain "--quality" gives nullopt.
  auto value = [&](const std::string& name) -> std::optional<std::string> {
    if (arg.rfind(name + "=", 0) == 0) return arg.substr(name.size() + 1);
    return std::nullopt;
  };
  if (auto kind = value("--kind")) {
    if (*kind == "plain") {
      choice->kind = DwqKind::kPlain;
    } else if (*kind == "plain8") {
      choice->kind = DwqKind::kPlain8;
    } else if (*kind == "rowcoded") {
      choice->kind = DwqKind::kRowCoded;
    } else if (*kind == "jpeg") {
      choice->kind = DwqKind::kJpeg;
    } else if (*kind == "png") {
      choice->kind = DwqKind::kPng;
    } else {
      *error = "unknown kind \"" + *kind + "\" (plain, plain8, rowcoded, jpeg, png)";
      return false;
    }
  } else if (arg == "--mask") {
    choice->mask = MaskChoice::kYes;
  } else if (arg == "--no-mask") {
    choice->mask = MaskChoice::kNo;
  } else if (auto quality = value("--quality")) {
    if (!ParseInt(*quality, &choice->quality) || choice->quality < 1 || choice->quality > 100) {
      *error = "quality must be 1..100";
      return false;
    }
  } else if (auto sampling = value("--sampling")) {
    if (*sampling == "444") {
      choice->lumaH = 1, choice->lumaV = 1;
    } else if (*sampling == "422") {
      choice->lumaH = 2, choice->lumaV = 1;
    } else if (*sampling == "420") {
      choice->lumaH = 2, choice->lumaV = 2;
    } else {
      *error = "sampling must be 444, 422 or 420";
      return false;
    }
  } else if (arg == "--rect") {
    // Bare "--rect" asks for a computed rectangle; the "--rect=" form is parsed in the next
    // branch.
    choice->rect = RectChoice::kComputed;
  } else if (auto rect = value("--rect")) {
    int v[4];
    size_t start = 0;
    // Exactly four comma-separated integers are needed: the first three end at a comma, and the
    // fourth runs to the end. "0,0,64,32" gives {0,0,64,32}. "0,0,64" fails at the third comma
    // search, and "0,0,64,32,1" fails because "32,1" is not an integer.
    for (int i = 0; i < 4; ++i) {
      size_t comma = i < 3 ? rect->find(',', start) : rect->size();
      if (comma == std::string::npos || !ParseInt(rect->substr(start, comma - start), &v[i])) {
        *error = "--rect needs LEFT,TOP,RIGHT,BOTTOM";
        return false;
      }
      start = comma + 1;
    }
    choice->rect = RectChoice::kGiven;
    choice->givenRect = {v[0], v[1], v[2], v[3]};
  } else if (arg == "--negative-height") {
    choice->negativeHeight = true;
  } else {
    *consumed = false;
  }
  return true;
}

// Sizes are checked first, then the mask is decided, the valid rectangle is resolved into
// WriteOptions, and finally the writer is picked by kind.
bool BuildDwq(const SourcePicture& source, const DwqChoice& choice, std::vector<uint8_t>* out, std::string* error) {
  if (!dwq::IsAcceptableSize(source.width, source.height)) {
    *error = "picture of " + dwq::DescribeSizeRefusal(source.width, source.height);
    return false;
  }
  // kAuto follows the source: a PNG with transparency gets a mask, while a JPEG never does.
  const bool useMask = choice.mask == MaskChoice::kYes || (choice.mask == MaskChoice::kAuto && source.hasAlpha);
  dwq::Picture32 picture;
  picture.width = source.width;
  picture.height = source.height;
  picture.pixels = source.pixels;
  if (useMask) picture.mask = source.alpha;

  // A rowcoded picture is treated as having a mask even without --mask, so a rectangle is accepted
  // for it.
  const bool kindHasMask = useMask || choice.kind == DwqKind::kRowCoded;
  dwq::WriteOptions options;
  options.negativeHeight = choice.negativeHeight;
  if (choice.rect != RectChoice::kNone) {
    if (!kindHasMask) {
      *error = "a valid rectangle is only stored for pictures with a mask (add --mask)";
      return false;
    }
    if (choice.rect == RectChoice::kGiven) {
      const dwq::ValidRect& r = choice.givenRect;
      // right may equal the width and bottom the height, and left == right or top == bottom
      // passes. For a 64x32 picture, 0,0,64,32 is accepted and 0,0,65,32 is refused.
      if (r.left < 0 || r.top < 0 || r.right > source.width || r.bottom > source.height || r.left > r.right ||
          r.top > r.bottom) {
        *error = "the valid rectangle lies outside the picture";
        return false;
      }
      options.rect = r;
    } else {
      std::vector<uint8_t> opaque;
      const uint8_t* mask = picture.mask.data();
      // Without a mask, which happens only for rowcoded without --mask, the rectangle is computed
      // over an all-255 buffer of width x height bytes.
      if (picture.mask.empty()) {
        opaque.assign(static_cast<size_t>(source.width) * source.height, 255);
        mask = opaque.data();
      }
      options.rect = dwq::ComputeMaskValidRect(mask, source.width, source.height);
    }
  }

  switch (choice.kind) {
    case DwqKind::kPlain:
      *out = dwq::WritePlain24(picture, options);
      return true;
    case DwqKind::kPlain8:
    case DwqKind::kRowCoded: {
      // An empty result is reported as more than 256 colours; both 8-bit kinds share this palette
      // conversion.
      std::optional<dwq::Picture8> indexed = dwq::ToPalette(picture);
      if (!indexed) {
        *error = "the picture has more than 256 colours; 8-bit kinds need a paletted source";
        return false;
      }
      *out =
          choice.kind == DwqKind::kPlain8 ? dwq::WritePlain8(*indexed, options) : dwq::WriteRowCoded(*indexed, options);
      return true;
    }
    case DwqKind::kJpeg: {
      std::vector<uint8_t> jpeg;
      // The JPEG payload holds the colour pixels only; the mask, when used, goes to WriteJpeg
      // separately.
      if (!EncodeJpeg(source.pixels, source.width, source.height, choice.quality, choice.lumaH, choice.lumaV, &jpeg,
                      error)) {
        return false;
      }
      *out = dwq::WriteJpeg(jpeg, source.width, source.height, useMask ? picture.mask.data() : nullptr, options);
      return true;
    }
    case DwqKind::kPng: {
      // The mask is passed to EncodePng as alpha when used; an empty result counts as failed
      // encoding.
      std::vector<uint8_t> png =
          qvx::EncodePng(source.pixels.data(), source.width, source.height, useMask ? picture.mask.data() : nullptr);
      if (png.empty()) {
        *error = "PNG encoding failed";
        return false;
      }
      *out = dwq::WritePng(png, source.width, source.height, options);
      return true;
    }
  }
  // Reached only for a kind value outside the enumerators.
  return false;
}

}  // namespace qvxpack
