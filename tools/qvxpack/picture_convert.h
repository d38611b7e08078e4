// Picture conversion for qvxpack: reading PNG and JPEG sources, encoding JPEG (libjpeg-turbo; the
// engine itself never calls it), and building .dwq images of every kind with the engine's own
// format code (graphics/dwq_format.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graphics/dwq_format.h"

// The option text of the usage line (a literal, so command summaries can include it).
#define QVXPACK_DWQ_OPTIONS_HELP                                                                    \
  "--kind=plain|plain8|rowcoded|jpeg|png  (plain: 24-bit rows, '2' with mask or '1' without;\n"     \
  "      plain8: 8-bit rows with palette, for animation frames; rowcoded: '3'; jpeg: '5', or '7'\n" \
  "      with mask; png: '8')\n"                                                                    \
  "      --mask / --no-mask (default: a mask when the source has transparency)\n"                   \
  "      --quality=1..100 --sampling=444|422|420 (jpeg; default 90 and 420)\n"                      \
  "      --rect (valid rectangle computed from the mask) or --rect=LEFT,TOP,RIGHT,BOTTOM\n"         \
  "      --negative-height (header height stored negated)"

namespace qvxpack {

// A source picture: 0x00RRGGBB pixels and one alpha byte per pixel.
struct SourcePicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> alpha;
  bool hasAlpha = false;
};

// Reads a PNG or JPEG file (told apart by their signatures).
bool ReadSourcePicture(const std::string& path, SourcePicture* picture, std::string* error);
bool DecodeJpegSource(const std::vector<uint8_t>& bytes, SourcePicture* picture, std::string* error);

// Baseline JPEG with three YCbCr components and luma sampling 1x1, 2x1 or 2x2 (what the engine's
// decoder reads).
bool EncodeJpeg(const std::vector<uint32_t>& pixels, int width, int height, int quality, int lumaH, int lumaV,
                std::vector<uint8_t>* out, std::string* error);

enum class DwqKind { kPlain, kPlain8, kRowCoded, kJpeg, kPng };
enum class MaskChoice { kAuto, kYes, kNo };
enum class RectChoice { kNone, kComputed, kGiven };

struct DwqChoice {
  DwqKind kind = DwqKind::kPlain;
  MaskChoice mask = MaskChoice::kAuto;
  int quality = 90;
  int lumaH = 2;
  int lumaV = 2;
  RectChoice rect = RectChoice::kNone;
  qvx::dwq::ValidRect givenRect;
  bool negativeHeight = false;
};

// Parses the options shared by "dwq" and "pack" (--kind, --mask, --no-mask, --quality,
// --sampling, --rect[=L,T,R,B], --negative-height). Returns false with a message for a bad
// option; `consumed` is false for an argument that is not one of these options.
bool ParseDwqOption(const std::string& arg, DwqChoice* choice, bool* consumed, std::string* error);

// Builds the .dwq image of a source picture.
bool BuildDwq(const SourcePicture& source, const DwqChoice& choice, std::vector<uint8_t>* out, std::string* error);

// File helpers: whole-file read, and write beside + rename.
bool ReadBinaryFile(const std::string& path, std::vector<uint8_t>* bytes);
bool WriteBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

}  // namespace qvxpack
