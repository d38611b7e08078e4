// The glyph rasteriser on FreeType, with faces found through fontconfig.
//
// Game face names are Windows names ("ＭＳ ゴシック", "ＭＳ 明朝", "Consolas"). A name fontconfig knows
// is used as it is; the well-known Windows names stand for a face of the same style (Japanese gothic
// or mincho, monospace); with substitution allowed any face for Japanese stands in, and at last any
// face at all. Glyphs are rendered with 8-bit coverage and written solid where it is at least half:
// the font renderer draws at twice the size and makes its own anti-aliasing from 2 x 2 blocks.
#include "platform/glyph_rasterizer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/log.h"
#include "platform/text_codec.h"

namespace qvx {
namespace {

constexpr unsigned char kSolidCoverage = 128;  // coverage of at least half a pixel counts
constexpr size_t kMaxKeptGlyphs = 4096;        // per font; all are forgotten when it is full

bool IsLead(unsigned char b) { return IsCp932LeadByte(b); }

// Decodes the first code point of UTF-8 text; 0 when there is none.
char32_t FirstCodePoint(const std::string& utf8) {
  if (utf8.empty()) return 0;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  if (s[0] < 0x80) return s[0];
  int extra = 0;
  char32_t cp = 0;
  if ((s[0] & 0xE0) == 0xC0) {
    extra = 1;
    cp = s[0] & 0x1F;
  } else if ((s[0] & 0xF0) == 0xE0) {
    extra = 2;
    cp = s[0] & 0x0F;
  } else if ((s[0] & 0xF8) == 0xF0) {
    extra = 3;
    cp = s[0] & 0x07;
  } else {
    return 0;
  }
  if (n < static_cast<size_t>(extra) + 1) return 0;
  for (int i = 1; i <= extra; ++i) cp = (cp << 6) | (s[i] & 0x3F);
  return cp;
}

// Full-width Latin letters and the ideographic space of Windows face names ("ＭＳ ゴシック") in their
// plain forms, lowered, without blanks: "msゴシック".
std::string NormalisedFaceName(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // U+FF01..U+FF5E (EF BC 81 .. EF BD 9E) -> ASCII 0x21..0x7E; U+3000 (E3 80 80) -> blank.
    if (c == 0xEF && i + 2 < utf8.size()) {
      const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
      const auto b2 = static_cast<unsigned char>(utf8[i + 2]);
      const int full = ((c & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
      if (full >= 0xFF01 && full <= 0xFF5E) {
        out.push_back(static_cast<char>(full - 0xFF01 + 0x21));
        i += 3;
        continue;
      }
    }
    if (c == 0xE3 && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
        static_cast<unsigned char>(utf8[i + 2]) == 0x80) {
      i += 3;
      continue;
    }
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    out.push_back(utf8[i]);
    ++i;
  }
  return ToLowerAscii(out);
}

enum class FaceStyle { kNone, kGothic, kMincho, kMonospace };

// The style a Windows face name stands for, when it is one of the well-known ones.
FaceStyle WellKnownStyle(const std::string& normalised) {
  auto has = [&](const char* part) { return normalised.find(part) != std::string::npos; };
  if (has("ゴシック") || has("gothic") || has("meiryo") || has("メイリオ")) return FaceStyle::kGothic;
  if (has("明朝") || has("mincho")) return FaceStyle::kMincho;
  if (has("consolas") || has("couriernew") || has("courier")) return FaceStyle::kMonospace;
  return FaceStyle::kNone;
}

const char* GenericFamily(FaceStyle style) {
  switch (style) {
    case FaceStyle::kMincho:
      return "serif";
    case FaceStyle::kMonospace:
      return "monospace";
    default:
      return "sans-serif";
  }
}

struct FaceFile {
  std::string path;
  int index = 0;
  bool bold = false;  // the face itself is bold
};

class FreeTypeFont : public GlyphFont {
 public:
  FreeTypeFont(FT_Library library, FT_Face face, int height, int width, bool emboldenGlyphs)
      : library_(library), face_(face), height_(height), width_(width), embolden_(emboldenGlyphs) {
    const int units = face_->units_per_EM > 0 ? face_->units_per_EM : 1000;
    int ascender = face_->ascender;
    int descender = face_->descender;
    if (ascender - descender <= 0) {
      ascender = units * 88 / 100;
      descender = -(units - ascender);
    }
    // The cell height is the face's ascender to descender, as the system's cell height is.
    const double emY = static_cast<double>(height) * units / (ascender - descender);
    const double emX = emY * (2.0 * width) / std::max(1, height);
    FT_Set_Char_Size(face_, static_cast<FT_F26Dot6>(emX * 64.0 + 0.5), static_cast<FT_F26Dot6>(emY * 64.0 + 0.5), 72,
                     72);
    baseline_ = static_cast<int>(static_cast<double>(height) * ascender / (ascender - descender) + 0.5);
  }
  ~FreeTypeFont() override { FT_Done_Face(face_); }

  void Draw(std::string_view bytes, const GlyphTarget& target, int x, int y, uint32_t colour) override {
    int penX = x;
    for (size_t i = 0; i < bytes.size();) {
      const auto lead = static_cast<unsigned char>(bytes[i]);
      if (IsLead(lead)) {
        if (i + 1 >= bytes.size()) break;  // a lead byte without its trail byte draws nothing
        const uint16_t code = static_cast<uint16_t>((lead << 8) | static_cast<unsigned char>(bytes[i + 1]));
        DrawCode(code, target, penX, y, colour);
        penX += 2 * width_;
        i += 2;
      } else {
        DrawCode(lead, target, penX, y, colour);
        penX += width_;
        i += 1;
      }
    }
  }

  int Height() const override { return height_; }
  int Width() const override { return width_; }

 private:
  char32_t CodePointOf(uint16_t code) {
    auto found = codePoints_.find(code);
    if (found != codePoints_.end()) return found->second;
    std::string bytes;
    if (code > 0xFF) bytes.push_back(static_cast<char>(code >> 8));
    bytes.push_back(static_cast<char>(code & 0xFF));
    char32_t cp = FirstCodePoint(Cp932ToUtf8(bytes));
    if (cp == 0xFFFD) cp = 0;
    codePoints_.emplace(code, cp);
    return cp;
  }

  // A glyph's solid pixels, kept after its first rendering: offsets from the cell's top-left corner.
  struct SolidGlyph {
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> solid;  // 1 where drawn
  };

  const SolidGlyph& GlyphOf(uint16_t code) {
    auto found = glyphs_.find(code);
    if (found != glyphs_.end()) return found->second;
    if (glyphs_.size() >= kMaxKeptGlyphs) glyphs_.clear();
    SolidGlyph& glyph = glyphs_[code];
    const char32_t cp = CodePointOf(code);
    if (cp <= 0x20 || cp == 0x3000) return glyph;  // blanks and control characters draw nothing
    const FT_UInt index = FT_Get_Char_Index(face_, cp);
    if (index == 0) return glyph;
    if (FT_Load_Glyph(face_, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) return glyph;
    FT_GlyphSlot slot = face_->glyph;
    if (embolden_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;
    glyph.left = slot->bitmap_left;
    glyph.top = baseline_ - slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.solid.resize(static_cast<size_t>(glyph.width) * glyph.rows);
    for (int r = 0; r < glyph.rows; ++r) {
      const unsigned char* coverage = bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch;
      for (int c = 0; c < glyph.width; ++c) {
        glyph.solid[static_cast<size_t>(r) * glyph.width + c] = coverage[c] >= kSolidCoverage ? 1 : 0;
      }
    }
    return glyph;
  }

  void DrawCode(uint16_t code, const GlyphTarget& target, int x, int y, uint32_t colour) {
    const SolidGlyph& glyph = GlyphOf(code);
    if (glyph.solid.empty()) return;
    const int64_t left = static_cast<int64_t>(x) + glyph.left;
    const int64_t top = static_cast<int64_t>(y) + glyph.top;
    const int64_t rowStart = std::max<int64_t>(0, -top);
    const int64_t rowEnd = std::min<int64_t>(glyph.rows, target.height - top);
    const int64_t columnStart = std::max<int64_t>(0, -left);
    const int64_t columnEnd = std::min<int64_t>(glyph.width, target.width - left);
    for (int64_t r = rowStart; r < rowEnd; ++r) {
      const uint8_t* solid = glyph.solid.data() + r * glyph.width;
      uint32_t* out = target.pixels + (top + r) * target.stride + left;
      for (int64_t c = columnStart; c < columnEnd; ++c) {
        if (solid[c] != 0) out[c] = colour;
      }
    }
  }

  [[maybe_unused]] FT_Library library_;
  FT_Face face_;
  int height_;
  int width_;
  bool embolden_;
  int baseline_ = 0;
  std::unordered_map<uint16_t, char32_t> codePoints_;
  std::unordered_map<uint16_t, SolidGlyph> glyphs_;
};

using MatchKey = std::tuple<std::string, bool, bool>;  // face (UTF-8), bold, substitute allowed

// fontconfig's configuration takes tens of milliseconds to load: it is loaded once for the process,
// with the faces already matched, and released at exit.
struct FontConfigState {
  FontConfigState() {
    config = FcInitLoadConfigAndFonts();
    if (config == nullptr) LogWarning("fontconfig cannot start: faces are not matched by name");
  }
  ~FontConfigState() {
    if (config != nullptr) FcConfigDestroy(config);
  }
  std::mutex mutex;
  FcConfig* config = nullptr;
  std::map<MatchKey, std::optional<FaceFile>> matches;
};

FontConfigState& SharedFontConfig() {
  static FontConfigState state;
  return state;
}

class FreeTypeRasterizer : public GlyphRasterizer {
 public:
  FreeTypeRasterizer() {
    if (FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      LogError("FreeType cannot start: no system fonts");
    }
    config_ = SharedFontConfig().config;
  }
  ~FreeTypeRasterizer() override {
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }

  std::unique_ptr<GlyphFont> CreateFont(std::string_view faceCp932, int height, int width, bool bold,
                                        bool allowSubstitute) override {
    if (library_ == nullptr || height <= 0 || width <= 0) return nullptr;
    const std::string faceUtf8 = Cp932ToUtf8(faceCp932);
    std::optional<FaceFile> file;
    {
      FontConfigState& shared = SharedFontConfig();
      std::lock_guard<std::mutex> lock(shared.mutex);
      const MatchKey key{faceUtf8, bold, allowSubstitute};
      auto known = shared.matches.find(key);
      if (known != shared.matches.end()) {
        file = known->second;
      } else {
        file = FindFace(faceUtf8, bold, allowSubstitute);
        shared.matches.emplace(key, file);
      }
    }
    if (!file) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library_, file->path.c_str(), file->index, &face) != 0) {
      LogWarning("font file %s cannot be opened", NativeText(file->path).c_str());
      return nullptr;
    }
    if (!FT_IS_SCALABLE(face)) {
      FT_Done_Face(face);
      return nullptr;
    }
    return std::make_unique<FreeTypeFont>(library_, face, height, width, bold && !file->bold);
  }

 private:
  // The best face for a pattern, with its family names; nullopt when fontconfig has none.
  std::optional<FaceFile> Match(FcPattern* pattern, std::vector<std::string>* families, bool needJapanese) {
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config_, pattern, &result);
    if (match == nullptr) return std::nullopt;
    std::optional<FaceFile> found;
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
      bool japanese = true;
      if (needJapanese) {
        FcLangSet* langs = nullptr;
        japanese = FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch && langs != nullptr &&
                   FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
      }
      if (japanese) {
        FaceFile file;
        file.path = reinterpret_cast<const char*>(path);
        int index = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) file.index = index;
        int weight = FC_WEIGHT_REGULAR;
        if (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch) file.bold = weight >= FC_WEIGHT_BOLD;
        found = file;
        FcChar8* family = nullptr;
        for (int i = 0; families != nullptr && FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
          families->push_back(reinterpret_cast<const char*>(family));
        }
      }
    }
    FcPatternDestroy(match);
    return found;
  }

  FcPattern* NewPattern(const char* family, const char* lang, bool bold) {
    FcPattern* pattern = FcPatternCreate();
    if (family != nullptr) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    if (lang != nullptr) {
      FcLangSet* langs = FcLangSetCreate();
      FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(lang));
      FcPatternAddLangSet(pattern, FC_LANG, langs);
      FcLangSetDestroy(langs);
    }
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    return pattern;
  }

  std::optional<FaceFile> FindFace(const std::string& faceUtf8, bool bold, bool allowSubstitute) {
    if (config_ == nullptr) return std::nullopt;
    const std::string wanted = NormalisedFaceName(faceUtf8);
    const FaceStyle style = WellKnownStyle(wanted);
    // The name itself, when an installed face carries it.
    if (!faceUtf8.empty()) {
      std::vector<std::string> families;
      FcPattern* pattern = NewPattern(faceUtf8.c_str(), nullptr, bold);
      std::optional<FaceFile> file = Match(pattern, &families, false);
      FcPatternDestroy(pattern);
      if (file) {
        for (const std::string& family : families) {
          if (NormalisedFaceName(family) == wanted) return file;
        }
      }
    }
    // A well-known Windows name: a face of its style (Japanese for the gothic and mincho names).
    if (style != FaceStyle::kNone) {
      const bool japanese = style != FaceStyle::kMonospace;
      FcPattern* pattern = NewPattern(GenericFamily(style), japanese ? "ja" : nullptr, bold);
      std::optional<FaceFile> file = Match(pattern, nullptr, japanese);
      FcPatternDestroy(pattern);
      if (file) return file;
    }
    if (!allowSubstitute) return std::nullopt;
    // Any Japanese face, then any face.
    for (bool japanese : {true, false}) {
      FcPattern* pattern = NewPattern(GenericFamily(style), japanese ? "ja" : nullptr, bold);
      std::optional<FaceFile> file = Match(pattern, nullptr, japanese);
      FcPatternDestroy(pattern);
      if (file) return file;
    }
    LogWarning("no font face can stand in for %s", NativeText(faceUtf8).c_str());
    return std::nullopt;
  }

  FT_Library library_ = nullptr;
  FcConfig* config_ = nullptr;
};

}  // namespace

std::unique_ptr<GlyphRasterizer> CreateGlyphRasterizer() { return std::make_unique<FreeTypeRasterizer>(); }

}  // namespace qvx
