/*
 * Renders lines of text into pictures and puts them on the screen. RenderLine draws every cell at
 * twice the line scale into a 32-bit work bitmap whose empty pixels hold kBackgroundKey, and
 * ReduceInto averages each 2x2 block into the line picture's colour and coverage mask. A shadow
 * pass is reduced first and the text pass is laid over it. User-font cells are written straight
 * into the line picture, and ruby goes through the same double-scale steps into its own picture.
 * Finished lines go into CFontCache, and lineCacheIndex_ tells PutLine and PutRuby which picture
 * and row to copy from. Each Set* method and user-font load calls ForgetCachedLines.
 */
#include "graphics/my_font.h"

#include <algorithm>
#include <cstring>

#include "graphics/picture.h"
#include "graphics/picture_font.h"
#include "graphics/screen.h"
#include "graphics/user_font.h"
#include "platform/glyph_rasterizer.h"
#include "platform/log.h"
#include "platform/text_codec.h"

namespace qvx {
namespace {

// Fonts for these sizes are created by the constructor.
constexpr int kInitialSizes[] = {10, 14, 16, 18, 20, 22, 24};
constexpr size_t kMaxFaceBytes = 255;
// The number of partly transparent strips on each side of a faded put.
constexpr int kFadeStrips = 8;
constexpr int kMaxSpacing = 1 << 16;
constexpr int kMaxCoordinate = 1 << 24;  // beyond any screen: such puts draw nothing

uint32_t Rgb(int r, int g, int b) {
  return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

// A platform-order colour (red in the low byte) as 0x00RRGGBB.
uint32_t RgbOfPlatformColour(int32_t colour) {
  const auto c = static_cast<uint32_t>(colour);
  return Rgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// The bitmap's background key cannot be drawn: a colour equal to it would vanish in the reduction.
// Such a colour is drawn one step bluer, which no eye tells apart.
uint32_t DrawableColour(uint32_t rgb) { return rgb == CMyFont::kBackgroundKey ? rgb + 1 : rgb; }

// Ruby colour components come from settings and script, so they are held to 0..255.
int ClampComponent(int value) { return std::clamp(value, 0, 255); }

// "defaultFont": every '?' outside a double-byte character is a blank.
std::string FaceFromSetting(const std::string& setting) {
  std::string face;
  for (size_t i = 0; i < setting.size(); ++i) {
    const auto b = static_cast<unsigned char>(setting[i]);
    // A lead byte and its trail byte are copied as a pair, so a trail byte equal to '?' is not
    // turned into a blank. A lead byte in the last position is treated as a single byte.
    if (IsCp932LeadByte(b) && i + 1 < setting.size()) {
      face.push_back(setting[i]);
      face.push_back(setting[++i]);
    } else {
      face.push_back(b == '?' ? ' ' : setting[i]);
    }
  }
  return face;
}

std::string CutFaceName(std::string face) {
  if (face.size() > kMaxFaceBytes) face.resize(kMaxFaceBytes);
  return face;
}

}  // namespace

// Any codeByte other than 1 means double-byte mode, and screen sizes below 1 become 1.
CMyFont::CMyFont(const MyFontSettings& settings, const char* face, GlyphRasterizer* rasterizer)
    : screenWidth_(std::max(1, settings.screenWidth)),
      screenHeight_(std::max(1, settings.screenHeight)),
      codeByte_(settings.codeByte == 1 ? 1 : 2),
      rubiFlag_(settings.rubiFlag),
      rubiPercent_(settings.rubiPercent),
      rubiDeltaY_(settings.rubiDeltaY),
      rubiSukima_(settings.rubiSukima),
      rubiColorR_(ClampComponent(settings.rubiColorR)),
      rubiColorG_(ClampComponent(settings.rubiColorG)),
      rubiColorB_(ClampComponent(settings.rubiColorB)),
      rubiColorFix_(settings.rubiColorFix) {
  // Faces: the fall-back by style and mode; the chosen one from the setting, the player's choice or
  // the caller.
  if (codeByte_ == 2) {
    fallbackFaceName_ = Cp932FromUtf8Literal(settings.minchoStyle ? "ＭＳ 明朝" : "ＭＳ ゴシック");
  } else {
    fallbackFaceName_ = settings.minchoStyle ? "Courier New" : "Consolas";
  }
  // Later assignments win, so the order of precedence is the caller's face, then configFace, then
  // defaultFont, then the fall-back.
  faceName_ = fallbackFaceName_;
  if (!settings.defaultFont.empty()) faceName_ = FaceFromSetting(settings.defaultFont);
  if (!settings.configFace.empty()) faceName_ = settings.configFace;
  if (face != nullptr && face[0] != '\0') faceName_ = face;
  faceName_ = CutFaceName(faceName_);

  // Without a caller's rasterizer, one is created and owned here, so it lives as long as the font.
  if (rasterizer == nullptr) {
    ownRasterizer_ = CreateGlyphRasterizer();
    rasterizer = ownRasterizer_.get();
  }
  rasterizer_ = rasterizer;

  // Cells are drawn at twice the line scale, so the bitmap is twice the screen width. Filling it
  // with the key makes every pixel count as empty in ReduceInto.
  bitmapWidth_ = 2 * screenWidth_;
  bitmap_ = std::make_unique<uint32_t[]>(static_cast<size_t>(bitmapWidth_) * kBitmapHeight);
  std::fill_n(bitmap_.get(), static_cast<size_t>(bitmapWidth_) * kBitmapHeight, kBackgroundKey);
  linePicture_ = std::make_unique<CPicture>(screenWidth_, kLinePictureHeight, true);
  cache_ = std::make_unique<CFontCache>(screenWidth_, screenHeight_, rubiFlag_ != 0);
  if (rubiFlag_ != 0) EnsureRubyPictures();

  // A size whose font fails is marked in fontTried_, so later calls do not retry it.
  for (int size : kInitialSizes) FontFor(size);

  pictureFont_ = std::make_unique<PictureFont>();
  if (!pictureFont_->Load(kSystemPictureFont)) LogInfo("no pictogram sheet %s: pictograms stay empty", "sys\\spfont24");
  userPictureFont_ = std::make_unique<PictureFont>();
  // This gives size_ and rubySize_ initial values. Clearing inLine_ afterwards leaves no line
  // open.
  BeginLine(24);
  inLine_ = false;
}

CMyFont::~CMyFont() = default;

// ---- Fonts ----

GlyphFont* CMyFont::FontFor(int size) {
  // Clamping keeps the size a valid index into fonts_ and fontTried_.
  size = std::clamp(size, kMinSize, kMaxSize);
  // The function returns null for a size that already failed, or when there is no rasterizer;
  // callers then draw nothing.
  if (fonts_[size] || fontTried_[size] || rasterizer_ == nullptr) return fonts_[size].get();
  fontTried_[size] = true;
  // Bold, cells 2s high with single-byte characters s wide; the fall-back face when the chosen one
  // cannot be had at this size.
  fonts_[size] = rasterizer_->CreateFont(faceName_, 2 * size, size, true, false);
  if (!fonts_[size]) fonts_[size] = rasterizer_->CreateFont(fallbackFaceName_, 2 * size, size, true, true);
  if (!fonts_[size]) LogWarning("no font for size %d: its text stays empty", size);
  return fonts_[size].get();
}

GlyphTarget CMyFont::BitmapTarget() const {
  // The fields are pixels, width, height and a row stride equal to the width.
  return GlyphTarget{bitmap_.get(), bitmapWidth_, kBitmapHeight, bitmapWidth_};
}

void CMyFont::EnsureRubyPictures() {
  // The ruby picture is created once and kept even if ruby is later switched off.
  if (!rubyLinePicture_) rubyLinePicture_ = std::make_unique<CPicture>(screenWidth_, kLinePictureHeight, true);
  cache_->EnableRuby();
}

void CMyFont::ForgetCachedLines() {
  cache_->Clear();
  // An index of -1 makes puts read linePicture_. Zero sizes make PutFrom and PutRuby draw nothing
  // until the next RenderLine.
  lineCacheIndex_ = -1;
  lineWidth_ = lineHeight_ = lineRubyHeight_ = 0;
}

bool CMyFont::LoadUserPictureFont(const char* name) {
  if (name == nullptr) return false;
  const std::string picture = std::string("sys\\") + name;
  const bool loaded = userPictureFont_->Load(picture.c_str());
  if (!loaded) LogWarning("user picture font %s cannot be loaded", std::string(picture).c_str());
  ForgetCachedLines();
  return loaded;
}

bool CMyFont::LoadUserFont(const char* name) {
  auto font = std::make_unique<CUserFont>();
  const bool loaded = font->LoadFile(name);
  // A failed load also drops any user font loaded before.
  userFont_ = loaded ? std::move(font) : nullptr;
  ForgetCachedLines();
  return loaded;
}

// ---- Settings ----

void CMyFont::SetRubiFlag(int flag) {
  rubiFlag_ = flag;
  if (rubiFlag_ != 0) EnsureRubyPictures();
  ForgetCachedLines();
}

void CMyFont::SetRubiPercent(int percent) {
  rubiPercent_ = percent;
  // Example: size 24 at 50 percent gives a ruby size of 12. The 64-bit product keeps large
  // percentages from overflowing.
  rubySize_ = std::clamp(static_cast<int>(static_cast<int64_t>(size_) * rubiPercent_ / 100), kMinSize, kMaxSize);
  ForgetCachedLines();
}

void CMyFont::SetRubiColor(int r, int g, int b) {
  rubiColorR_ = ClampComponent(r);
  rubiColorG_ = ClampComponent(g);
  rubiColorB_ = ClampComponent(b);
  ForgetCachedLines();
}

void CMyFont::SetCodeByte(int codeByte) {
  codeByte_ = codeByte == 1 ? 1 : 2;
  ForgetCachedLines();
}

int CMyFont::GetAdvance(int spacing) const { return GetAdvance(size_, spacing); }

// In double-byte mode a cell is `size` wide, and in single-byte mode half that. Example: size 24
// with spacing 2 gives 26 or 14.
int CMyFont::GetAdvance(int size, int spacing) const {
  size = std::clamp(size, kMinSize, kMaxSize);
  // Spacing from script or setup values is held to what any screen could show, so the advance
  // and the positions computed from it cannot overflow.
  spacing = std::clamp(spacing, -kMaxSpacing, kMaxSpacing);
  return (codeByte_ == 2 ? size : size / 2) + spacing;
}

// ---- Rendering ----

void CMyFont::BeginLine(int size) {
  // While a line is open, a later BeginLine keeps the first size.
  if (inLine_) return;
  size_ = std::clamp(size, kMinSize, kMaxSize);
  FontFor(size_);
  // A ruby size below one pixel is drawn at one; above the largest size at the largest.
  rubySize_ = std::clamp(static_cast<int>(static_cast<int64_t>(size_) * rubiPercent_ / 100), kMinSize, kMaxSize);
  inLine_ = true;
}

void CMyFont::EndLine() { inLine_ = false; }

void CMyFont::FillBitmap(int rows, int width) {
  // Callers may pass sizes beyond the bitmap, so rows and columns are clamped to it.
  rows = std::clamp(rows, 0, kBitmapHeight);
  width = std::clamp(width, 0, bitmapWidth_);
  for (int y = 0; y < rows; ++y)
    std::fill_n(bitmap_.get() + static_cast<size_t>(y) * bitmapWidth_, width, kBackgroundKey);
}

bool CMyFont::IsPictogramCell(std::string_view cell) const {
  return codeByte_ == 2 && cell.size() == 2 && static_cast<uint8_t>(cell[0]) == kPictogramLead;
}

bool CMyFont::UsesUserFont(std::string_view cell) const {
  return userFont_ != nullptr && userFont_->GetSize() == size_ && !IsPictogramCell(cell);
}

void CMyFont::DrawCell(std::string_view cell, int x, int y, int size, uint32_t colour) {
  const GlyphTarget target = BitmapTarget();
  if (IsPictogramCell(cell)) {
    // The second byte is the pictogram number. Numbers up to kSystemPictograms come from the
    // system sheet, and the rest from the user sheet.
    const int number = static_cast<uint8_t>(cell[1]);
    const int sourceX = PictogramSourceX(number);
    if (sourceX < 0) return;  // no such pictogram: an empty cell
    const PictureFont& sheet = number <= kSystemPictograms ? *pictureFont_ : *userPictureFont_;
    sheet.Draw(sourceX, target, x, y, size, colour);
    return;
  }
  // If no font exists for the size, the cell stays blank.
  if (GlyphFont* font = FontFor(size)) font->Draw(cell, target, x, y, colour);
}

void CMyFont::ReduceInto(CPicture& target, int width, int height, bool overlay) {
  // The output cannot exceed half the bitmap in either direction or the target picture's size.
  width = std::clamp(width, 0, std::min(target.GetWidth(), bitmapWidth_ / 2));
  height = std::clamp(height, 0, std::min(target.GetHeight(), kBitmapHeight / 2));
  uint32_t* pixels = target.GetPixels();
  uint8_t* mask = target.GetMask();
  const int targetWidth = target.GetWidth();
  for (int y = 0; y < height; ++y) {
    const uint32_t* top = bitmap_.get() + static_cast<size_t>(2 * y) * bitmapWidth_;
    const uint32_t* bottom = top + bitmapWidth_;
    uint32_t* outPixels = pixels + static_cast<size_t>(y) * targetWidth;
    uint8_t* outMask = mask + static_cast<size_t>(y) * targetWidth;
    for (int x = 0; x < width; ++x) {
      // This is the 2x2 bitmap block that covers output pixel (x, y).
      const uint32_t block[4] = {top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]};
      int count = 0;
      uint32_t red = 0, green = 0, blue = 0, last = 0;
      for (uint32_t p : block) {
        if (p == kBackgroundKey) continue;
        ++count;
        red += (p >> 16) & 0xFF;
        green += (p >> 8) & 0xFF;
        blue += p & 0xFF;
        last = p;
      }
      // With no coverage, a plain pass clears the pixel, while an overlay pass keeps what the
      // earlier pass wrote, which is how the shadow shows around the text.
      if (count == 0) {
        if (!overlay) {
          outPixels[x] = 0;
          outMask[x] = 0;
        }
        continue;
      }
      // Only non-key pixels are averaged, and the mask grows with their count. Example: three
      // covered pixels with red values 255, 255 and 0 give red 170 and mask 192.
      switch (count) {
        case 4:
          outPixels[x] = Rgb(static_cast<int>(red >> 2), static_cast<int>(green >> 2), static_cast<int>(blue >> 2));
          outMask[x] = 255;
          break;
        case 3:
          outPixels[x] = Rgb(static_cast<int>(red / 3), static_cast<int>(green / 3), static_cast<int>(blue / 3));
          outMask[x] = 192;
          break;
        case 2:
          outPixels[x] = Rgb(static_cast<int>(red >> 1), static_cast<int>(green >> 1), static_cast<int>(blue >> 1));
          outMask[x] = 128;
          break;
        default:
          // A single covered pixel gives its own colour, with the top byte cleared.
          outPixels[x] = last & 0x00FFFFFFu;
          outMask[x] = 64;
          break;
      }
    }
  }
}

void CMyFont::DrawUserFontCell(std::string_view cell, int x, int y, uint32_t colour) {
  const int size = userFont_->GetSize();
  glyphCoverage_.resize(static_cast<size_t>(size) * size);
  const bool doubleByte = cell.size() == 2;
  // Only two-byte cells are looked up; the buffer is sized beforehand either way.
  if (!doubleByte) return;  // single bytes have no glyph in a user font
  if (!userFont_->GetCharacterGlyph(static_cast<uint8_t>(cell[0]), static_cast<uint8_t>(cell[1]),
                                    glyphCoverage_.data())) {
    return;
  }
  CPicture& picture = *linePicture_;
  const int width = picture.GetWidth();
  const int height = picture.GetHeight();
  for (int gy = 0; gy < size; ++gy) {
    const int py = y + gy;
    if (py < 0 || py >= height) continue;
    for (int gx = 0; gx < size; ++gx) {
      const int px = x + gx;
      if (px < 0 || px >= width) continue;
      const uint8_t coverage = glyphCoverage_[static_cast<size_t>(gy) * size + gx];
      if (coverage == 0) continue;
      // Pixels are written at line resolution with no reduction. Any nonzero coverage replaces the
      // pixel and becomes its mask value.
      picture.GetPixels()[static_cast<size_t>(py) * width + px] = colour;
      picture.GetMask()[static_cast<size_t>(py) * width + px] = coverage;
    }
  }
}

MyFontLineSize CMyFont::RenderLine(std::string_view key, std::string_view cells, int r, int g, int b, int spacing,
                                   int32_t shadowColour, std::span<const int32_t> cellColours,
                                   std::span<const MyFontRuby> rubies) {
  // Without a BeginLine the current size is used. The line is closed either way.
  if (!inLine_) BeginLine(size_);
  inLine_ = false;
  // Missing components copy the one before. Example: (-1, -1, -1) gives white and (200, -1, -1)
  // gives grey 200.
  if (r < 0) r = 255;
  if (g < 0) g = r;
  if (b < 0) b = g;
  if (!cellColours.empty()) {
    // The first cell colour replaces r, g and b, so it becomes part of the cache key.
    const uint32_t first = RgbOfPlatformColour(cellColours[0]);
    r = static_cast<int>((first >> 16) & 0xFF);
    g = static_cast<int>((first >> 8) & 0xFF);
    b = static_cast<int>(first & 0xFF);
  }
  r = ClampComponent(r);
  g = ClampComponent(g);
  b = ClampComponent(b);
  // Every value below -1 is treated as -1, meaning no shadow.
  if (shadowColour < -1) shadowColour = -1;
  const FontCacheLineKey cacheKey{key, size_, r, g, b, spacing, shadowColour};

  // Cache.
  const int hit = cache_->Find(cacheKey);
  // On a hit only the dimensions and index are restored, and nothing is drawn.
  if (hit >= 0) {
    const FontCacheEntry& entry = cache_->GetEntry(hit);
    lineCacheIndex_ = hit;
    lineWidth_ = entry.width;
    lineHeight_ = entry.height;
    lineRubyHeight_ = entry.rubyHeight;
    return {lineWidth_, lineHeight_};
  }

  // A trailing byte that is half a cell is not drawn.
  const int cellBytes = codeByte_;
  // The count is capped at 4096 cells, and a trailing partial cell is dropped. Example: 5 bytes in
  // double-byte mode give 2 cells.
  const int cellCount = static_cast<int>(std::min<size_t>(cells.size() / cellBytes, 4096));
  const int advance = GetAdvance(size_, spacing);
  // The 64-bit product avoids overflow. A negative advance from large negative spacing gives width
  // 0.
  const int64_t fullWidth = std::max<int64_t>(0, static_cast<int64_t>(cellCount) * advance);
  const int width = static_cast<int>(std::min<int64_t>(screenWidth_, fullWidth));
  const int height = size_;
  const uint32_t lineColour = DrawableColour(Rgb(r, g, b));
  cellRgb_.assign(static_cast<size_t>(cellCount), lineColour);
  for (int i = 0; i < cellCount && i < static_cast<int>(cellColours.size()); ++i) {
    cellRgb_[i] = DrawableColour(RgbOfPlatformColour(cellColours[i]));
  }
  auto cellAt = [&](int i) { return cells.substr(static_cast<size_t>(i) * cellBytes, cellBytes); };

  // Shadow pass.
  const int bitmapRows = 2 * height;
  const int bitmapColumns = 2 * width;
  if (shadowColour != -1) {
    const uint32_t shadow = DrawableColour(RgbOfPlatformColour(shadowColour));
    FillBitmap(bitmapRows, bitmapColumns);
    for (int i = 0; i < cellCount; ++i) {
      // Bitmap positions are doubled, so the offset of 2 puts the shadow one line pixel right and
      // down.
      const int64_t x = 2 + 2 * static_cast<int64_t>(advance) * i;
      if (x >= bitmapColumns) break;
      std::string_view cell = cellAt(i);
      if (UsesUserFont(cell)) continue;
      DrawCell(cell, static_cast<int>(x), 2, size_, shadow);
    }
    // The plain reduction writes the whole line area, clearing it wherever there is no shadow.
    ReduceInto(*linePicture_, width, height, false);
  } else {
    FillBitmap(bitmapRows, bitmapColumns);
    ReduceInto(*linePicture_, width, height, false);
  }

  // Text pass over the shadow.
  FillBitmap(bitmapRows, bitmapColumns);
  for (int i = 0; i < cellCount; ++i) {
    const int64_t x = 2 * static_cast<int64_t>(advance) * i;
    if (x >= bitmapColumns) break;
    std::string_view cell = cellAt(i);
    if (UsesUserFont(cell)) continue;
    DrawCell(cell, static_cast<int>(x), 0, size_, cellRgb_[i]);
  }
  // Overlay leaves the shadow in place wherever no text covers it.
  ReduceInto(*linePicture_, width, height, true);

  // User-font cells go straight into the mask, shadow first.
  if (userFont_ != nullptr && userFont_->GetSize() == size_) {
    if (shadowColour != -1) {
      const uint32_t shadow = DrawableColour(RgbOfPlatformColour(shadowColour));
      for (int i = 0; i < cellCount; ++i) {
        const int64_t x = static_cast<int64_t>(advance) * i;
        if (x >= width) break;
        if (UsesUserFont(cellAt(i))) DrawUserFontCell(cellAt(i), static_cast<int>(x) + 1, 1, shadow);
      }
    }
    for (int i = 0; i < cellCount; ++i) {
      const int64_t x = static_cast<int64_t>(advance) * i;
      if (x >= width) break;
      if (UsesUserFont(cellAt(i))) DrawUserFontCell(cellAt(i), static_cast<int>(x), 0, cellRgb_[i]);
    }
  }

  // Ruby.
  lineRubyHeight_ = 0;
  // lineRubyHeight_ stays 0 unless ruby was drawn, which tells the cache and PutRuby there is no
  // ruby.
  if (rubiFlag_ != 0 && rubyLinePicture_) {
    if (!rubies.empty()) {
      RenderRuby(cellCount, advance, width, lineColour, shadowColour, rubies);
      lineRubyHeight_ = rubySize_;
    }
  }

  // Cache.
  lineWidth_ = width;
  lineHeight_ = height;
  // The index returned here is what later PutLine and PutRuby calls read from.
  lineCacheIndex_ = cache_->Insert(cacheKey, width, height, *linePicture_,
                                   lineRubyHeight_ > 0 ? rubyLinePicture_.get() : nullptr, lineRubyHeight_);
  ++renderCount_;
  return {lineWidth_, lineHeight_};
}

void CMyFont::RenderRuby(int cellCount, int advance, int lineWidth, uint32_t lineColour, int32_t shadowColour,
                         std::span<const MyFontRuby> rubies) {
  const int rubySize = rubySize_;
  // q is the pitch of one ruby character, and limit is the last start position that keeps a
  // character inside the text. Example: ruby size 12 with gap 2 gives q 14, and 10 cells at
  // advance 24 give limit 226.
  const int64_t q = static_cast<int64_t>(rubySize) + rubiSukima_;
  const int64_t limit = static_cast<int64_t>(cellCount) * advance - q;
  const int rows = 2 * rubySize;
  const int columns = 2 * lineWidth;
  const int charBytes = codeByte_;

  // Layout first: where each ruby character goes and in which colour.
  struct Placed {
    std::string_view character;
    int x;
    uint32_t colour;
  };
  std::vector<Placed> placed;
  const uint32_t rubyColour = DrawableColour(Rgb(rubiColorR_, rubiColorG_, rubiColorB_));
  int64_t earliest = 0;  // where the next ruby may start
  for (const MyFontRuby& ruby : rubies) {
    // Characters: as many as the text holds whole.
    const int64_t characters =
        std::min<int64_t>(std::max(0, ruby.characters), static_cast<int64_t>(ruby.text.size() / charBytes));
    if (characters <= 0) continue;
    // The ruby is centred over its base cells. Example: firstCell 2, baseCells 2, advance 24, q 14
    // and 3 characters give centre 48 + 24 - 21 = 51 and end 79.
    const int64_t centre = static_cast<int64_t>(ruby.firstCell) * advance +
                           static_cast<int64_t>(ruby.baseCells) * advance / 2 - q * characters / 2;
    int64_t start = centre;
    int64_t end = centre + (characters - 1) * q;
    // The ruby is pushed right past the previous ruby, keeping its length.
    if (start < earliest) {
      end += earliest - start;
      start = earliest;
    }
    // The ruby is pulled back left so it ends within the line.
    if (end > limit) {
      start -= end - limit;
      end = limit;
    }
    // If both limits cannot hold, the left one wins and the ruby is squeezed. Its end may equal
    // its start, which makes step 0 so the characters overlap.
    start = std::max(start, earliest);
    end = std::max(end, start);
    earliest = std::min(end + q, std::max<int64_t>(limit, 0));
    // Characters are spread evenly between start and end. In the example above, (79 - 51) / 2
    // gives a step of 14.
    const int64_t step = (end - start) / std::max<int64_t>(1, characters - 1);

    uint32_t colour = rubyColour;
    // Unless rubiColorFix_ is 1, the first base cell with its own colour gives that colour to the
    // ruby.
    if (rubiColorFix_ != 1) {
      const int first = std::max(0, ruby.firstCell);
      const int last = std::min<int64_t>(cellCount, static_cast<int64_t>(first) + std::max(0, ruby.baseCells));
      for (int i = first; i < last; ++i) {
        if (cellRgb_[i] != lineColour) {
          colour = cellRgb_[i];
          break;
        }
      }
    }
    for (int64_t k = 0; k < characters; ++k) {
      const int64_t x = start + k * step;
      // Characters starting left of -2 * rubySize, or at or past the line width, are dropped.
      if (x < -2 * static_cast<int64_t>(rubySize) || x >= lineWidth) continue;
      placed.push_back({ruby.text.substr(static_cast<size_t>(k) * charBytes, charBytes), static_cast<int>(x), colour});
    }
  }

  const uint32_t shadow = shadowColour != -1 ? DrawableColour(RgbOfPlatformColour(shadowColour)) : 0;
  FillBitmap(rows, columns);
  if (shadowColour != -1) {
    // The ruby follows the same pattern as the text: the shadow offset by 2 bitmap pixels, a plain
    // reduction, then the text reduced as an overlay.
    for (const Placed& p : placed) DrawCell(p.character, 2 * p.x + 2, 2, rubySize, shadow);
  }
  ReduceInto(*rubyLinePicture_, lineWidth, rubySize, false);
  FillBitmap(rows, columns);
  for (const Placed& p : placed) DrawCell(p.character, 2 * p.x, 0, rubySize, p.colour);
  ReduceInto(*rubyLinePicture_, lineWidth, rubySize, true);
}

// ---- Putting lines on the screen ----

void CMyFont::PutFrom(CPicture& picture, int row, int lineWidth, int lineHeight, int x, int y, int fromX, int fromY,
                      int w, int h, bool faded, int fadeStart, int fadeEnd, int fadeWidth) {
  for (int v : {x, y, fromX, fromY, w, h}) {
    // Out-of-range values draw nothing, which keeps the sums below within int range.
    if (v < -kMaxCoordinate || v > kMaxCoordinate) return;
  }
  // A negative source origin moves the destination and shrinks the size. Example: fromX -5, x 10
  // and w 30 become fromX 0, x 15 and w 25.
  if (fromX < 0) {
    x -= fromX;
    w += fromX;
    fromX = 0;
  }
  if (fromY < 0) {
    y -= fromY;
    h += fromY;
    fromY = 0;
  }
  w = std::min(w, lineWidth - fromX);
  h = std::min(h, lineHeight - fromY);
  if (w <= 0 || h <= 0) return;
  // `row` is where the line starts inside the picture: its cache row, or 0 for the line pictures.
  const int sourceY = row + fromY;
  if (!faded) {
    picture.Put(x, y, fromX, sourceY, w, h, true);
    AddDirtyRect(x, y, w, h);
    return;
  }
  // Draws line columns [c0, c1) at a percentage (100: whole), cut to the requested columns.
  auto span = [&](int64_t c0, int64_t c1, int percent) {
    // Each strip is cut to both the requested columns and the fade range.
    c0 = std::max({c0, static_cast<int64_t>(fromX), static_cast<int64_t>(fadeStart)});
    c1 = std::min({c1, static_cast<int64_t>(fromX) + w, static_cast<int64_t>(fadeEnd)});
    if (c1 <= c0) return;
    const int dx = x + static_cast<int>(c0 - fromX);
    const int cw = static_cast<int>(c1 - c0);
    if (percent >= 100) {
      picture.Put(dx, y, static_cast<int>(c0), sourceY, cw, h, true);
    } else {
      picture.TransPut(dx, y, static_cast<int>(c0), sourceY, cw, h, percent);
    }
  };
  // A negative fade width is treated as 0, which leaves no partial strips.
  const int64_t width = std::max(0, fadeWidth);
  for (int k = 1; k <= kFadeStrips; ++k) {
    // The rising strips run at 11, 22, and so on up to 88 percent. The falling strips below mirror
    // them from 88 down to 11.
    span(fadeStart + (k - 1) * width / kFadeStrips, fadeStart + k * width / kFadeStrips, 100 * k / 9);  // rising
  }
  span(fadeStart + width, static_cast<int64_t>(fadeEnd) - width, 100);
  for (int k = 1; k <= kFadeStrips; ++k) {
    const int64_t base = static_cast<int64_t>(fadeEnd) - width;
    span(base + (k - 1) * width / kFadeStrips, base + k * width / kFadeStrips, 100 * (9 - k) / 9);
  }
  // The dirty rectangle covers the whole request, even when the fade range is narrower.
  AddDirtyRect(x, y, w, h);
}

void CMyFont::PutLine(int x, int y, int fromX, int fromY, int w, int h) {
  // A cached line is read at its cache row; otherwise the line picture is read from row 0.
  if (lineCacheIndex_ >= 0) {
    PutFrom(cache_->GetPicture(), cache_->GetEntry(lineCacheIndex_).row, lineWidth_, lineHeight_, x, y, fromX, fromY, w,
            h, false, 0, 0, 0);
  } else {
    PutFrom(*linePicture_, 0, lineWidth_, lineHeight_, x, y, fromX, fromY, w, h, false, 0, 0, 0);
  }
}

void CMyFont::PutLine(int x, int y, int fromX, int fromY, int w, int h, int fadeStart, int fadeEnd, int fadeWidth) {
  if (lineCacheIndex_ >= 0) {
    PutFrom(cache_->GetPicture(), cache_->GetEntry(lineCacheIndex_).row, lineWidth_, lineHeight_, x, y, fromX, fromY, w,
            h, true, fadeStart, fadeEnd, fadeWidth);
  } else {
    PutFrom(*linePicture_, 0, lineWidth_, lineHeight_, x, y, fromX, fromY, w, h, true, fadeStart, fadeEnd, fadeWidth);
  }
}

// A fade width of -1 makes PutRuby put without fading.
void CMyFont::PutRuby(int x, int y, int fromX, int fromY, int w, int h) { PutRuby(x, y, fromX, fromY, w, h, 0, 0, -1); }

void CMyFont::PutRuby(int x, int y, int fromX, int fromY, int w, int h, int fadeStart, int fadeEnd, int fadeWidth) {
  if (lineRubyHeight_ <= 0) return;
  const bool faded = fadeWidth >= 0;
  // The ruby line's bottom row meets the top of the text line, shifted by rubiDeltaY.
  const int top = y + rubiDeltaY_ - lineRubyHeight_;
  CPicture* picture = nullptr;
  int row = 0;
  // The cache's ruby picture is used when the line is cached and the cache has one; otherwise the
  // font's own ruby picture is used.
  if (lineCacheIndex_ >= 0 && cache_->GetRubyPicture() != nullptr) {
    picture = cache_->GetRubyPicture();
    row = cache_->GetEntry(lineCacheIndex_).row;
  } else {
    picture = rubyLinePicture_.get();
  }
  if (picture == nullptr) return;
  // lineRubyHeight_ is passed as the height limit, so PutFrom clips to the ruby rows.
  PutFrom(*picture, row, lineWidth_, lineRubyHeight_, x, top + fromY, fromX, fromY, w, h, faded, fadeStart, fadeEnd,
          fadeWidth);
}

}  // namespace qvx
