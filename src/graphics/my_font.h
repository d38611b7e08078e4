// CMyFont: the one text renderer. It draws a line of cells at a time: every cell is drawn by the
// platform's glyph rasteriser at twice the screen size into a 32-bit bitmap (2 x screen width by 128
// rows, background key 0x505050), first an optional drop shadow one screen pixel right and down,
// then the text; each pass is reduced 2 x 2 into the line picture, whose mask carries four levels
// of coverage (255/192/128/64/0), the text over its shadow. Ruby goes into a second line picture,
// pictograms come from picture fonts, and a loaded user font (.mft) writes its glyphs straight into
// the mask. Finished lines are kept in a CFontCache, so a line drawn again is only copied.
//
// Cells: in two-byte mode (codeByte 2, the default) a cell is two bytes, a CP932 double-byte
// character or the pair 0x80, n for pictogram n (1..50); in one-byte mode a cell is one byte. Cell
// advance in screen pixels: size + spacing (two-byte), size / 2 + spacing (one-byte).
//
// Colours: (r, g, b) components 0..255, -1 for the defaults (r 255, g = r, b = g). Per-cell colours
// and the shadow colour are in the platform's order: red in the low byte, green in the second, blue
// in the third (see FontColour). A shadow colour of -1 draws no shadow.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/font_cache.h"

namespace qvx {

class CPicture;
class CUserFont;
class GlyphFont;
class GlyphRasterizer;
class PictureFont;
struct GlyphTarget;

// The platform colour order used for per-cell and shadow colours.
constexpr int32_t FontColour(int r, int g, int b) {
  return static_cast<int32_t>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// What the renderer takes from the game's setup (game.xtx) and the system file. The game object
// fills it; CMyFont reads nothing else.
struct MyFontSettings {
  int screenWidth = 800;
  int screenHeight = 600;
  int codeByte = 2;          // "codeByte": 2 two-byte cells, 1 one-byte cells
  bool minchoStyle = false;  // the configuration selects the Mincho style
  std::string defaultFont;   // "defaultFont" as read (CP932); '?' outside double-byte characters = blank
  std::string configFace;    // the face the player chose in the configuration (CP932); empty = none chosen
  int rubiFlag = 0;          // "rubiFlag": 1 keeps a ruby line picture and draws rubies
  int rubiPercent = 40;      // "rubiPercent": ruby size = size x percent / 100
  int rubiDeltaY = 0;        // "rubiDeltaY": vertical shift of the ruby line
  int rubiSukima = 1;        // "rubiSukima": extra pixels between ruby characters
  int rubiColorR = 255;      // "rubiColorR/G/B": ruby colour
  int rubiColorG = 255;
  int rubiColorB = 255;
  int rubiColorFix = 0;  // "rubiColorFix": 1 always the ruby colour; 0 follow the base text's cell colours
};

// One ruby: `characters` characters of `text` (CP932; two bytes each, one byte each in one-byte
// mode) over `baseCells` cells starting at cell `firstCell`.
struct MyFontRuby {
  int baseCells = 0;
  int characters = 0;
  int firstCell = 0;
  std::string_view text;
};

struct MyFontLineSize {
  int width = 0;
  int height = 0;
};

class CMyFont {
 public:
  static constexpr int kMinSize = 1;
  static constexpr int kMaxSize = 64;
  static constexpr uint32_t kBackgroundKey = 0x505050;
  static constexpr int kBitmapHeight = 128;
  static constexpr int kLinePictureHeight = 64;
  static constexpr uint8_t kPictogramLead = 0x80;
  static constexpr int kSystemPictograms = 20;  // 1..20 from "sys\spfont24"
  static constexpr int kLastPictogram = 50;     // 21..50 from the user picture font
  static constexpr int kPictogramCellWidth = 50;
  static constexpr int kPictogramCellHeight = 48;
  static constexpr const char* kSystemPictureFont = "sys\\spfont24";

  // Builds the bitmap, the line pictures, the sizes 10, 14, 16, 18, 20, 22 and 24, the cache, and
  // loads "sys\spfont24" (missing: pictogram cells stay empty). `face` (CP932), when given, replaces
  // the chosen face. `rasterizer` is borrowed and must outlive the font; null makes the platform's
  // own (FreeType).
  explicit CMyFont(const MyFontSettings& settings, const char* face = nullptr, GlyphRasterizer* rasterizer = nullptr);
  ~CMyFont();
  CMyFont(const CMyFont&) = delete;
  CMyFont& operator=(const CMyFont&) = delete;

  // ---- Rendering a line ----
  // Selects the size (clamped to 1..64; the font is created on first use) and the ruby size. A second
  // call before the line is finished (RenderLine or EndLine) is ignored.
  void BeginLine(int size);
  void EndLine();
  // Renders `cells` (see the top of this file; in two-byte mode a trailing odd byte is ignored) or
  // takes the line from the cache when key, size, colour, spacing and shadow all match, then makes it
  // the line PutLine and PutRuby copy, and finishes the line. cellColours, when not empty, holds one
  // colour per cell (missing ones take the line colour) and its first entry replaces (r, g, b).
  // Rubies are drawn only with ruby on. Returns the line's pixel width and height.
  MyFontLineSize RenderLine(std::string_view key, std::string_view cells, int r = -1, int g = -1, int b = -1,
                            int spacing = 0, int32_t shadowColour = -1, std::span<const int32_t> cellColours = {},
                            std::span<const MyFontRuby> rubies = {});

  // ---- Putting the last rendered line on the screen ----
  // Copies columns fromX..fromX+w-1, rows fromY..fromY+h-1 of the line to screen (x, y) with its mask
  // and marks the rectangle dirty. Clipped to the line and the screen.
  void PutLine(int x, int y, int fromX, int fromY, int w, int h);
  // The same with fades: line columns fadeStart..fadeStart+fadeWidth-1 rise in 8 strips of
  // 100 x k / 9 percent, columns fadeEnd-fadeWidth..fadeEnd-1 fall in 8 strips from 800 / 9 to
  // 100 / 9 percent, columns between are drawn whole, columns outside fadeStart..fadeEnd-1 not at all.
  // The fade columns are line columns (the same as fromX).
  void PutLine(int x, int y, int fromX, int fromY, int w, int h, int fadeStart, int fadeEnd, int fadeWidth);
  // The ruby line of the last rendered line, for a text line put at (x, y): its bottom row meets
  // y + rubiDeltaY; h is cut to the ruby size. Nothing without ruby.
  void PutRuby(int x, int y, int fromX, int fromY, int w, int h);
  void PutRuby(int x, int y, int fromX, int fromY, int w, int h, int fadeStart, int fadeEnd, int fadeWidth);

  // ---- Fonts from game data ----
  // A user picture font "sys\<name>" for pictograms 21..50. False when it cannot be loaded.
  bool LoadUserPictureFont(const char* name);
  // A user font "kiv\<name>.mft"; a missing or damaged file shows the warning box and keeps the
  // system fonts. False then.
  bool LoadUserFont(const char* name);

  // ---- Settings ----
  void SetRubiFlag(int flag);  // switching ruby on adds the ruby pictures
  void SetRubiPercent(int percent);
  void SetRubiDeltaY(int deltaY) { rubiDeltaY_ = deltaY; }
  void SetRubiSukima(int sukima) { rubiSukima_ = sukima; }
  void SetRubiColor(int r, int g, int b);
  void SetRubiColorFix(int fix) { rubiColorFix_ = fix; }
  void SetCodeByte(int codeByte);  // 1 or 2; anything else counts as 2

  // ---- Queries ----
  int GetSize() const { return size_; }
  int GetRubySize() const { return rubySize_; }
  int GetCodeByte() const { return codeByte_; }
  int GetRubiFlag() const { return rubiFlag_; }
  int GetRubiDeltaY() const { return rubiDeltaY_; }
  // Cell advance at the current size for a spacing.
  int GetAdvance(int spacing) const;
  int GetAdvance(int size, int spacing) const;
  // Width and height of the last rendered line.
  MyFontLineSize GetLineSize() const { return {lineWidth_, lineHeight_}; }
  const std::string& GetFaceName() const { return faceName_; }
  const std::string& GetFallbackFaceName() const { return fallbackFaceName_; }
  bool HasUserFont() const { return userFont_ != nullptr; }
  // The working pictures (tests, tools): the line and ruby line pictures hold the last line that
  // was rendered rather than taken from the cache; the bitmap is 2 x screen width x 128.
  const CPicture& GetLinePicture() const { return *linePicture_; }
  const CPicture* GetRubyLinePicture() const { return rubyLinePicture_.get(); }
  const uint32_t* GetBitmap() const { return bitmap_.get(); }
  int GetBitmapWidth() const { return bitmapWidth_; }
  CFontCache& GetCache() { return *cache_; }
  // How many lines were rasterised (cache misses) so far.
  int GetRenderCount() const { return renderCount_; }

 private:
  GlyphFont* FontFor(int size);
  GlyphTarget BitmapTarget() const;
  void FillBitmap(int rows, int width);
  // Draws one cell (or a ruby character) into the bitmap with its top-left corner at (x, y).
  void DrawCell(std::string_view cell, int x, int y, int size, uint32_t colour);
  bool IsPictogramCell(std::string_view cell) const;
  bool UsesUserFont(std::string_view cell) const;
  void ReduceInto(CPicture& target, int width, int height, bool overlay);
  void DrawUserFontCell(std::string_view cell, int x, int y, uint32_t colour);
  void RenderRuby(int cellCount, int advance, int lineWidth, uint32_t lineColour, int32_t shadowColour,
                  std::span<const MyFontRuby> rubies);
  void PutFrom(CPicture& picture, int row, int lineWidth, int lineHeight, int x, int y, int fromX, int fromY, int w,
               int h, bool faded, int fadeStart, int fadeEnd, int fadeWidth);
  void EnsureRubyPictures();
  void ForgetCachedLines();

  int screenWidth_ = 0;
  int screenHeight_ = 0;
  int codeByte_ = 2;
  std::string faceName_;
  std::string fallbackFaceName_;
  std::unique_ptr<GlyphRasterizer> ownRasterizer_;
  GlyphRasterizer* rasterizer_ = nullptr;
  std::array<std::unique_ptr<GlyphFont>, kMaxSize + 1> fonts_;
  std::array<bool, kMaxSize + 1> fontTried_ = {};
  int bitmapWidth_ = 0;
  std::unique_ptr<uint32_t[]> bitmap_;
  std::unique_ptr<CPicture> linePicture_;
  std::unique_ptr<CPicture> rubyLinePicture_;
  std::unique_ptr<PictureFont> pictureFont_;
  std::unique_ptr<PictureFont> userPictureFont_;
  std::vector<uint32_t> cellRgb_;  // the cells' drawing colours (0x00RRGGBB) of the line being rendered
  std::vector<uint8_t> glyphCoverage_;
  std::unique_ptr<CUserFont> userFont_;
  std::unique_ptr<CFontCache> cache_;

  int size_ = 24;
  int rubySize_ = 9;
  bool inLine_ = false;
  int rubiFlag_ = 0;
  int rubiPercent_ = 40;
  int rubiDeltaY_ = 0;
  int rubiSukima_ = 1;
  int rubiColorR_ = 255;
  int rubiColorG_ = 255;
  int rubiColorB_ = 255;
  int rubiColorFix_ = 0;

  // The line PutLine copies: a cache entry's rows, or the line pictures when it was not cached.
  int lineWidth_ = 0;
  int lineHeight_ = 0;
  int lineRubyHeight_ = 0;
  int lineCacheIndex_ = -1;
  int renderCount_ = 0;
};

}  // namespace qvx
