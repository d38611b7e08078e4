// qvxpack font commands:
//   mft [--bits=2|4|8] FOLDER OUTPUT.mft              glyph pictures to a user font
//   mft [--bits=..] --render=TEXT.txt --size=S [--face=NAME] OUTPUT.mft
//                                                      the characters of a text, drawn by the system font
//   unmft INPUT.mft FOLDER                             a user font's glyphs back to pictures
//   pictograms [--user] SOURCE OUTPUT.dwq              pictogram cells to a pictogram sheet
//
// Glyph pictures are PNG (or JPEG) files named by the character's CP932 code in four hex digits,
// "889f.png" for 亜, each S x S pixels. Coverage is the alpha channel when the picture has one,
// else the darkness (black ink on white paper is fully covered). unmft writes white glyphs whose
// alpha is the coverage, which mft reads back unchanged.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "command.h"
#include "graphics/dwq_format.h"
#include "graphics/picture_font.h"
#include "graphics/png_file.h"
#include "graphics/user_font.h"
#include "picture_convert.h"
#include "platform/glyph_rasterizer.h"
#include "platform/text_codec.h"

namespace qvxpack {
namespace {

namespace fs = std::filesystem;

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Accepts one to six decimal digits with no sign, so the value stays below 1,000,000 and cannot
// overflow an int; leading zeros pass ("05" gives 5). `*value` is written only on success.
bool ParseNumber(const std::string& text, int* value) {
  if (text.empty() || text.size() > 6) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

// "889f" -> 0x889F; false for anything but four hex digits.
bool ParseCode(const std::string& stem, uint16_t* code) {
  // Exactly four characters, hex in either case; "889F" and "889f" both give 0x889F. `*code` is
  // left untouched on failure.
  if (stem.size() != 4) return false;
  unsigned value = 0;
  for (char c : stem) {
    value <<= 4;
    if (c >= '0' && c <= '9') {
      value |= static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      value |= static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      value |= static_cast<unsigned>(c - 'A' + 10);
    } else {
      return false;
    }
  }
  *code = static_cast<uint16_t>(value);
  return true;
}

// Weighs red, green and blue by 299, 587 and 114 thousandths and inverts the result. White
// 0xFFFFFF gives 255 - 255 = 0, black gives 255, and grey 0x808080 gives 255 - 128 = 127.
uint8_t Darkness(uint32_t pixel) {
  const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  return static_cast<uint8_t>(255 - (r * 299 + g * 587 + b * 114) / 1000);
}

// Coverage of a glyph picture, cut to S x S (a smaller picture is refused).
bool GlyphCoverage(const SourcePicture& picture, int size, std::vector<uint8_t>* coverage) {
  // Only the top-left S x S corner is read, so larger pictures are cropped. Rows are stepped by
  // the picture's own width, not by S.
  if (picture.width < size || picture.height < size) return false;
  coverage->assign(static_cast<size_t>(size) * size, 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const size_t at = static_cast<size_t>(y) * picture.width + x;
      (*coverage)[static_cast<size_t>(y) * size + x] =
          picture.hasAlpha ? picture.alpha[at] : Darkness(picture.pixels[at]);
    }
  }
  return true;
}

// A later glyph for the same index replaces the earlier one. In folder mode this is the file that
// comes later in sorted order.
void PlaceGlyph(std::map<int, std::vector<uint8_t>>* glyphs, int index, std::vector<uint8_t> coverage) {
  (*glyphs)[index] = std::move(coverage);
}

// Turns the sparse map into a dense table sized highest index + 1. For indices {3, 7} the table
// has 8 entries, and entries 0, 1, 2, 4, 5 and 6 stay empty vectors. An empty map gives an empty
// table.
std::vector<std::vector<uint8_t>> GlyphTable(const std::map<int, std::vector<uint8_t>>& glyphs) {
  std::vector<std::vector<uint8_t>> table;
  if (glyphs.empty()) return table;
  table.resize(static_cast<size_t>(glyphs.rbegin()->first) + 1);
  for (const auto& [index, coverage] : glyphs) table[index] = coverage;
  return table;
}

// The characters of a UTF-8 text drawn by the system font at twice the size and reduced 2 x 2, the
// way the engine's own renderer sees them.
bool RenderGlyphs(const std::string& textPath, int size, const std::string& face,
                  std::map<int, std::vector<uint8_t>>* glyphs, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!ReadBinaryFile(textPath, &bytes)) {
    *error = "cannot read " + textPath;
    return false;
  }
  // The whole file is converted at once, so a single character without a CP932 form fails the run
  // rather than being skipped.
  std::optional<std::string> text = qvx::Utf8ToCp932(std::string(bytes.begin(), bytes.end()));
  if (!text) {
    *error = textPath + " is not UTF-8 text whose characters all have a CP932 form";
    return false;
  }
  std::unique_ptr<qvx::GlyphRasterizer> rasterizer = qvx::CreateGlyphRasterizer();
  std::unique_ptr<qvx::GlyphFont> font = rasterizer->CreateFont(
      face.empty() ? qvx::Cp932FromUtf8Literal("ＭＳ ゴシック") : qvx::Cp932FromUtf8Literal(face), 2 * size, size, true,
      true);
  if (!font) {
    *error = "no system font can draw the glyphs";
    return false;
  }
  // Glyphs are drawn at twice the target size and then reduced 2 x 2.
  const int side = 2 * size;
  std::vector<uint32_t> bitmap(static_cast<size_t>(side) * side);
  // A lead byte needs a trail byte after it, so the loop stops one byte early. A lone final byte
  // is never examined.
  for (size_t i = 0; i + 1 < text->size();) {
    const auto lead = static_cast<uint8_t>((*text)[i]);
    if (!qvx::IsCp932LeadByte(lead)) {
      ++i;  // single bytes (line ends, blanks) have no user-font glyph
      continue;
    }
    const auto trail = static_cast<uint8_t>((*text)[i + 1]);
    const std::string cell = text->substr(i, 2);
    i += 2;
    // Double-byte characters that have no user-font index are skipped, not reported.
    const int index = qvx::mft::GlyphIndex(lead, trail);
    if (index < 0) continue;
    // Each character starts from a cleared bitmap, so no pixels from the previous glyph remain.
    std::fill(bitmap.begin(), bitmap.end(), 0u);
    font->Draw(cell, qvx::GlyphTarget{bitmap.data(), side, side, side}, 0, 0, 1u);
    std::vector<uint8_t> coverage(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        // `at` is the top-left pixel of the 2 x 2 block behind output pixel (x, y).
        const size_t at = static_cast<size_t>(2 * y) * side + 2 * x;
        const int count = static_cast<int>(bitmap[at] + bitmap[at + 1] + bitmap[at + side] + bitmap[at + side + 1]);
        // The sum counts drawn pixels of value 1. Counts 0..3 map to 0, 64, 128 and 192, and 4
        // maps to 255, because 4 * 64 = 256 would wrap to 0 in a uint8_t.
        coverage[static_cast<size_t>(y) * size + x] = static_cast<uint8_t>(count == 4 ? 255 : count * 64);
      }
    }
    PlaceGlyph(glyphs, index, std::move(coverage));
  }
  return true;
}

// Options and paths may come in any order. The bit depth defaults to 8, and a size of 0 means not
// given.
int RunMft(const std::vector<std::string>& args) {
  int bits = 8;
  int size = 0;
  std::string renderText, face;
  std::vector<std::string> paths;
  for (const std::string& arg : args) {
    if (StartsWith(arg, "--bits=")) {
      if (!ParseNumber(arg.substr(7), &bits) || (bits != 2 && bits != 4 && bits != 8)) {
        return UsageError(kMftCommand, "--bits must be 2, 4 or 8");
      }
    } else if (StartsWith(arg, "--size=")) {
      // The upper bound is qvx::mft::kMaxGlyphSize.
      if (!ParseNumber(arg.substr(7), &size) || size < 1 || size > qvx::mft::kMaxGlyphSize) {
        return UsageError(kMftCommand, "--size must be 1..999");
      }
    } else if (StartsWith(arg, "--render=")) {
      // An empty "--render=" leaves renderText empty, so folder mode is used.
      renderText = arg.substr(9);
    } else if (StartsWith(arg, "--face=")) {
      face = arg.substr(7);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageError(kMftCommand, "unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  std::map<int, std::vector<uint8_t>> glyphs;
  std::string error;
  if (!renderText.empty()) {
    if (paths.size() != 1) return UsageError(kMftCommand, "--render needs only OUTPUT.mft");
    // With no pictures to measure, the glyph size must come from --size.
    if (size == 0) return UsageError(kMftCommand, "--render needs --size");
    if (!RenderGlyphs(renderText, size, face, &glyphs, &error)) return Failure(kMftCommand, error);
  } else {
    if (paths.size() != 2) return UsageError(kMftCommand, "needs FOLDER and OUTPUT.mft");
    std::error_code ec;
    // The error_code overload keeps a missing or unreadable path from throwing; it just reads as
    // "not a folder".
    if (!fs::is_directory(paths[0], ec)) return Failure(kMftCommand, paths[0] + " is not a folder");
    std::vector<fs::path> files;
    // Only regular files are considered, so subfolders are ignored.
    for (const fs::directory_entry& entry : fs::directory_iterator(paths[0], ec)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    // Sorting fixes which picture sets the size when --size is absent, and which of two files for
    // the same code wins.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      uint16_t code = 0;
      // Every regular file in the folder must be named by a code. Any other file fails the whole
      // run.
      if (!ParseCode(file.stem().string(), &code)) {
        return Failure(kMftCommand, file.string() + ": not named by a CP932 code in four hex digits");
      }
      // The high byte is the lead and the low byte the trail: 0x889F gives lead 0x88 and trail
      // 0x9F.
      const int index = qvx::mft::GlyphIndex(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF));
      if (index < 0) return Failure(kMftCommand, file.string() + ": the code has no place in a user font");
      SourcePicture picture;
      if (!ReadSourcePicture(file.string(), &picture, &error)) return Failure(kMftCommand, error);
      // Without --size, the first sorted picture sets S to its smaller side. A first picture of 24
      // x 26 gives S = 24, and every later picture must be at least 24 x 24.
      if (size == 0) size = std::min(picture.width, picture.height);
      std::vector<uint8_t> coverage;
      if (!GlyphCoverage(picture, size, &coverage)) {
        return Failure(kMftCommand,
                       file.string() + ": smaller than " + std::to_string(size) + " x " + std::to_string(size));
      }
      PlaceGlyph(&glyphs, index, std::move(coverage));
    }
    // An empty folder is refused here. In render mode a text with no usable characters still
    // reaches BuildUserFont with an empty table.
    if (glyphs.empty()) return Failure(kMftCommand, paths[0] + " holds no glyph pictures");
  }
  std::vector<uint8_t> file;
  if (!qvx::mft::BuildUserFont(size, bits, GlyphTable(glyphs), &file, &error)) return Failure(kMftCommand, error);
  // The output is the last path in both modes.
  if (!WriteBinaryFile(paths.back(), file, &error)) return Failure(kMftCommand, error);
  return kExitOk;
}

int RunUnmft(const std::vector<std::string>& args) {
  if (args.size() != 2) return UsageError(kUnmftCommand, "needs INPUT.mft and FOLDER");
  std::vector<uint8_t> bytes;
  if (!ReadBinaryFile(args[0], &bytes)) return Failure(kUnmftCommand, "cannot read " + args[0]);
  qvx::CUserFont font;
  std::string error;
  if (!font.LoadFromMemory(bytes, &error)) return Failure(kUnmftCommand, args[0] + ": " + error);
  std::error_code ec;
  // create_directories reports no error when the folder already exists.
  fs::create_directories(args[1], ec);
  if (ec) return Failure(kUnmftCommand, "cannot create " + args[1]);
  const int size = font.GetSize();
  std::vector<uint8_t> coverage(static_cast<size_t>(size) * size);
  // Every pixel is white and only the alpha carries coverage, which is what GlyphCoverage reads
  // back when a picture has alpha.
  const std::vector<uint32_t> white(coverage.size(), 0xFFFFFF);
  int written = 0;
  // Every lead byte whose glyphs have their own index range; 0xC1..0xDF only repeat others.
  for (int lead = 0x81; lead <= 0xEF; ++lead) {
    // This test skips leads 0xA0 through 0xDF, so the loop visits 0x81..0x9F and 0xE0..0xEF.
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x3F; trail <= 0xFC; ++trail) {
      const int index = qvx::mft::GlyphIndex(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail));
      if (!font.GetGlyph(index, coverage.data())) continue;
      // Glyphs with no coverage at all are not written, so a round trip through mft leaves them
      // out.
      if (std::all_of(coverage.begin(), coverage.end(), [](uint8_t c) { return c == 0; })) continue;
      char name[16];
      // Lead 0x88 and trail 0x9F give "889f.png", the lower-case form ParseCode accepts. Sixteen
      // bytes hold the eight characters and the terminator.
      std::snprintf(name, sizeof name, "%02x%02x.png", lead, trail);
      const std::string path = (fs::path(args[1]) / name).string();
      if (!qvx::WritePngFile(path, white.data(), size, size, coverage.data())) {
        return Failure(kUnmftCommand, "cannot write " + path);
      }
      ++written;
    }
  }
  // The summary goes to stdout, while errors go to stderr.
  std::printf("%d glyphs of %d x %d at %d bits\n", written, size, size, font.GetBits());
  return kExitOk;
}

// One pictogram cell: ink where the picture is opaque (alpha at least half) and, without alpha,
// where it is not black. Ink keeps its colour but is never all zero (the engine reads zero as empty).
void PutCell(const SourcePicture& picture, int fromX, qvx::dwq::Picture32* sheet, int cell) {
  using qvx::pictogram::kCellHeight;
  using qvx::pictogram::kCellWidth;
  // Only the overlap of the cell and the picture is copied. Parts of the cell beyond a small
  // picture stay 0, which means empty.
  for (int y = 0; y < kCellHeight && y < picture.height; ++y) {
    for (int x = 0; x < kCellWidth && fromX + x < picture.width; ++x) {
      const size_t at = static_cast<size_t>(y) * picture.width + fromX + x;
      // The top byte (alpha) is dropped from the stored colour.
      const uint32_t colour = picture.pixels[at] & 0xFFFFFF;
      const bool ink = picture.hasAlpha ? picture.alpha[at] >= 128 : colour != 0;
      // A pure black ink pixel can only arise when the picture has alpha, since without alpha
      // black is never ink.
      if (ink)
        sheet->pixels[static_cast<size_t>(y) * sheet->width + cell * kCellWidth + x] = colour != 0 ? colour : 0x010101;
    }
  }
}

int RunPictograms(const std::vector<std::string>& args) {
  using qvx::pictogram::kCellHeight;
  using qvx::pictogram::kCellWidth;
  bool user = false;
  std::vector<std::string> paths;
  for (const std::string& arg : args) {
    if (arg == "--user") {
      user = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageError(kPictogramsCommand, "unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 2) return UsageError(kPictogramsCommand, "needs SOURCE and OUTPUT.dwq");
  // A system sheet takes pictograms 1 to kFirstUser - 1; --user takes kFirstUser to kLast.
  const int first = user ? qvx::pictogram::kFirstUser : 1;
  const int last = user ? qvx::pictogram::kLast : qvx::pictogram::kFirstUser - 1;
  // Sheet cell of pictogram n: n - 1 in the system sheet, n - 20 in a user sheet.
  auto cellOf = [&](int number) { return user ? number - 20 : number - 1; };
  std::string error;
  std::vector<std::pair<int, SourcePicture>> cells;  // (sheet cell, picture)
  // Where each cell is taken from in its picture.
  std::vector<int> fromX;
  std::error_code ec;
  // Folder order does not matter because each picture goes to its own cell. Two files for one
  // number (for example "5.png" and "05.png") both draw into the same cell, and since PutCell
  // writes only ink, the second overlays the first.
  if (fs::is_directory(paths[0], ec)) {
    for (const fs::directory_entry& entry : fs::directory_iterator(paths[0], ec)) {
      if (!entry.is_regular_file()) continue;
      int number = 0;
      // A name that is not a number, or is out of range, fails the run.
      if (!ParseNumber(entry.path().stem().string(), &number) || number < first || number > last) {
        return Failure(kPictogramsCommand, entry.path().string() + ": not named by a pictogram number " +
                                               std::to_string(first) + ".." + std::to_string(last));
      }
      SourcePicture picture;
      if (!ReadSourcePicture(entry.path().string(), &picture, &error)) return Failure(kPictogramsCommand, error);
      cells.emplace_back(cellOf(number), std::move(picture));
      // A single picture supplies its top-left cell-sized corner.
      fromX.push_back(0);
    }
  } else {
    // One strip of cells side by side, the first pictogram (1, or 21 with --user) on the left.
    SourcePicture strip;
    if (!ReadSourcePicture(paths[0], &strip, &error)) return Failure(kPictogramsCommand, error);
    // A strip of width 0 passes this test but yields no cells and is refused below.
    if (strip.height < kCellHeight || strip.width % kCellWidth != 0) {
      return Failure(kPictogramsCommand, paths[0] + ": a strip must be cells of 50 x 48 side by side");
    }
    // Cells beyond the allowed range are ignored.
    const int count = std::min(strip.width / kCellWidth, last - first + 1);
    for (int i = 0; i < count; ++i) {
      // Each entry holds its own copy of the strip and reads from its own x offset.
      cells.emplace_back(cellOf(first + i), strip);
      fromX.push_back(i * kCellWidth);
    }
  }
  if (cells.empty()) return Failure(kPictogramsCommand, paths[0] + " holds no pictograms");
  int columns = 0;
  // The sheet is only as wide as the highest cell used. A folder holding only 3.png (system mode)
  // gives cell 2, so three columns, and cells 0 and 1 stay empty.
  for (const auto& cell : cells) columns = std::max(columns, cell.first + 1);
  qvx::dwq::Picture32 sheet;
  sheet.width = columns * kCellWidth;
  sheet.height = kCellHeight;
  // Zero is the empty pixel, so every cell without ink stays empty.
  sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, 0);
  for (size_t i = 0; i < cells.size(); ++i) PutCell(cells[i].second, fromX[i], &sheet, cells[i].first);
  if (!WriteBinaryFile(paths[1], qvx::dwq::WritePlain24(sheet, {}), &error)) return Failure(kPictogramsCommand, error);
  return kExitOk;
}

}  // namespace

// The embedded newlines with six-space indents line up with the indent PrintUsage puts before a
// summary.
const Command kMftCommand = {
    "mft",
    "[--bits=2|4|8] [--size=S] FOLDER OUTPUT.mft  |  [--bits=..] --render=TEXT.txt --size=S [--face=NAME] OUTPUT.mft",
    "a user font: FOLDER holds one picture a glyph, named by the character's CP932 code in four hex\n"
    "      digits (889f.png), S x S pixels (S: --size, else the first picture's), coverage from the alpha\n"
    "      channel or else the darkness; --render draws every double-byte character of a UTF-8 text with\n"
    "      the system font (--face, default the gothic face) the way the engine does; --bits default 8",
    RunMft,
};

const Command kUnmftCommand = {
    "unmft",
    "INPUT.mft FOLDER",
    "a user font's glyphs to white PNG pictures whose alpha is the coverage, named by CP932 code",
    RunUnmft,
};

const Command kPictogramsCommand = {
    "pictograms",
    "[--user] SOURCE OUTPUT.dwq",
    "a pictogram sheet (\"sys\\spfont24\", or with --user a user picture font for pictograms 21..50):\n"
    "      SOURCE is a folder of pictures named by pictogram number (5.png) or one strip of 50 x 48 cells,\n"
    "      the first pictogram on the left; ink is opaque (alpha) or not black, in its own colour",
    RunPictograms,
};

}  // namespace qvxpack
