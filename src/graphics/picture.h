// CPicture, the one image type: 0x00RRGGBB pixels (or, on request, 8-bit palette indexes), rows top
// to bottom, stride equal to the width; an optional one-byte mask per pixel (0 transparent .. 255
// opaque); a valid rectangle that bounds the visible part; and the name it was loaded under.
// Pictures load by name from .dwq files, loose or inside picture packs (see picture_resources.h).
// A picture without a mask uses its top-left pixel as colour key.
//
// Storage only grows: a picture reused for many loads of the same size allocates once. Pixel and
// mask storage start on 64-byte boundaries, pixels with 128 addressable bytes in front.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/zeroed_memory.h"
#include "graphics/basic_blitters.h"

namespace qvx {

class PictureSource;

struct PictureRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;   // exclusive
  int32_t bottom = 0;  // exclusive
};

class CPicture {
 public:
  // Empty: width = height = 1, no storage, not valid, no name.
  CPicture();
  // Empty, then LoadDWQ(name, keep8Bit) when name is not null.
  explicit CPicture(const char* name, bool keep8Bit = false);
  // Storage for width x height 32-bit pixels (contents undefined, here zero), valid rectangle = the
  // whole picture, valid. withMask adds mask storage and sets has mask. A refused size (see
  // dwq::IsAcceptableSize) leaves the picture empty.
  CPicture(int width, int height, bool withMask = false);
  virtual ~CPicture();
  CPicture(const CPicture&) = delete;
  CPicture& operator=(const CPicture&) = delete;

  // ---- Loading ----
  // Loads the picture `name` (at most 255 bytes) from its pack entry or the loose file
  // "<folder>\<name>.dwq" (folder "dwq" when null). 1 on success or when the picture already holds
  // that name (nothing is read); 0 when nothing could be opened or the file is refused as damaged
  // (logged). A failed load forgets the name, so a retry reads again. keep8Bit keeps 8-bit bitmap
  // payloads as palette indexes.
  int LoadDWQ(const char* name, bool keep8Bit = false, const char* folder = nullptr);
  // LoadDWQ of a system picture: "sys\\<name>".
  int LoadSystemPicture(std::string_view name);
  // Loads a .dwq image that is already open (tools, tests, fuzzing). Sets no name.
  int LoadFromSource(PictureSource& source, bool keep8Bit = false);
  int LoadFromMemory(std::span<const uint8_t> dwq, bool keep8Bit = false);

  // ---- Accessors ----
  const char* GetName() const { return name_.c_str(); }
  const char* GetPath() const { return path_.c_str(); }
  void GetSize(int* width, int* height) const;
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  PictureRect GetFullRect() const { return {0, 0, width_, height_}; }
  PictureRect GetValidRect() const { return {validLeft_, validTop_, validRight_, validBottom_}; }
  uint32_t* GetPixels() { return reinterpret_cast<uint32_t*>(pixels_); }
  const uint32_t* GetPixels() const { return reinterpret_cast<const uint32_t*>(pixels_); }
  uint8_t* GetIndexes() { return pixels_; }  // 8-bit pictures
  const uint8_t* GetIndexes() const { return pixels_; }
  uint8_t* GetMask() { return mask_; }
  const uint8_t* GetMask() const { return mask_; }
  bool HasMask() const { return hasMask_; }
  bool Is8Bit() const { return is8Bit_; }
  const uint32_t* GetPalette() const { return palette_; }
  bool IsValid() const { return valid_; }
  bool IsEmpty() const { return pixels_ == nullptr; }
  // What the last load's header said.
  bool FileHasMask() const { return fileHasMask_; }
  bool HeaderHasRect() const { return headerHasRect_; }
  bool PayloadIsJpeg() const { return payloadIsJpeg_; }
  bool PayloadIsPng() const { return payloadIsPng_; }
  bool RowCodedBody() const { return rowCodedBody_; }
  bool FromPack() const { return fromPack_; }
  int32_t PayloadSize() const { return payloadSize_; }
  uint32_t BitmapStride() const { return bitmapStride_; }
  const uint8_t* GetHeader() const { return header_; }

  // ---- Editing ----
  // Sets the size and the valid rectangle to the whole picture. Grows the pixel storage when it
  // cannot hold the size (contents discarded), and then makes sure of mask storage for the size.
  // Has mask is kept (cleared only when the mask storage is too small for the new size). 0 when
  // the size is refused or storage cannot be had.
  int Resize(int width, int height);
  // Makes the picture a 32-bit copy of the whole screen (resized first when smaller than the
  // screen); clears the name. 0 when there is no screen or storage.
  int GrabScreen();
  // Copies the screen rectangle (x, y, w, h) so that screen (x, y) lands at picture (0, 0); w or h
  // of -1 means the picture's width or height. Clears has mask and the name.
  int GrabScreenRect(int x, int y, int w, int h);
  // 1 when (x, y) is an opaque point: for 8-bit pictures the index differs from the index at the
  // reference point; with a file mask the mask byte is non-zero; else the pixel differs from the
  // pixel at the reference point.
  int IsHit(int x, int y, int refX, int refY) const;

  // Used by the game's modes (kept from the first version of this class).
  // Sizes are bounded; false leaves the picture empty.
  bool Create(int width, int height);
  // Frees every block; the picture becomes empty.
  void Release();
  void Fill(int r, int g, int b);
  // Copies the screen buffer (from its top-left corner) into the picture without resizing it.
  void CaptureScreen();
  // Draws the whole picture at (x, y) without transparency, clipped to the screen, and marks the
  // changed rectangle.
  void PutOpaque(int x, int y) const;
  // Draws this picture blended toward `to`: percent 0 shows this picture, 100 shows `to`.
  // Both must have the same size; drawn at (0, 0) of the screen.
  void PutBlend(const CPicture& to, int percent) const;

  // ---- Clipping steps of the drawing entry points (all arguments in/out) ----
  bool ClipToValidRect(int* dstX, int* dstY, int* srcX, int* srcY, int* w, int* h) const;
  // Clips to the screen's clip rectangle and to the picture. On failure w = h = 0.
  bool ClipToScreen(int* dstX, int* dstY, int* srcX, int* srcY, int* w, int* h) const;
  bool ClipToTarget(const BlitTarget& target, int* dstX, int* dstY, int* srcX, int* srcY, int* w, int* h) const;

  // ---- Drawing entry points (into the screen buffer; they do not mark dirty rectangles) ----
  // Each returns 1 when it drew something, 0 when nothing was drawn (invalid picture, nothing left
  // after clipping, an 8-bit picture where only 32-bit pictures are drawn, a missing mask where one
  // is needed, or its blitter not present). Unless said otherwise an entry point needs a valid
  // picture and clips the source to the valid rectangle, then to the screen's clip rectangle and
  // the picture. Percentages are held to 0..100.
  // Opaque, colour key (top-left pixel) or mask (with useTransparency and a mask); 8-bit pictures
  // through their palette.
  int Put(int dstX, int dstY, int srcX, int srcY, int w, int h, bool useTransparency);
  int PutAll(int x, int y, bool useTransparency);
  // The same rules onto another 32-bit picture (composing a background, for example).
  int PutOnto(CPicture& target, int dstX, int dstY, int srcX, int srcY, int w, int h, bool useTransparency);
  // Mask blend without the valid check; needs mask storage.
  int MaskPut(int dstX, int dstY, int srcX, int srcY, int w, int h);
  // Rows drawn at per-row horizontal offsets (rowOffsets has h entries).
  int RasterPut(const int* rowOffsets, int baseX, int dstY, int srcX, int srcY, int w, int h, bool useTransparency);
  // Masked copies that draw row r only from source column rowBounds[r] on (From) or only up to it
  // (To). rowBounds has h entries.
  int MaskPutRowsFrom(int dstX, int dstY, int srcX, int srcY, int w, int h, const int* rowBounds);
  int MaskPutRowsTo(int dstX, int dstY, int srcX, int srcY, int w, int h, const int* rowBounds);

  // Translucent at percent: with a mask MaskTransPut, else every pixel but the colour key.
  int TransPut(int dstX, int dstY, int srcX, int srcY, int w, int h, int percent);
  // Mask times percent; needs a mask.
  int MaskTransPut(int dstX, int dstY, int srcX, int srcY, int w, int h, int percent);
  // Translucent at percent, every pixel (mask and colour key not used).
  int TransPutAll(int dstX, int dstY, int srcX, int srcY, int w, int h, int percent);
  int TransPutAll2(int dstX, int dstY, int srcX, int srcY, int w, int h, int percent);
  // Saturating add of every pixel.
  int AddPut(int dstX, int dstY, int srcX, int srcY, int w, int h);
  // The source with signed channel offsets; with useTransparency through the mask, or skipping the
  // colour key when there is none.
  int ColorAddPut(int dstX, int dstY, int srcX, int srcY, int w, int h, bool useTransparency, int red, int green,
                  int blue);
  // Luminance transfer; the mask gives the level when there is one, else `level` (0..255).
  int YUVChangePut(int dstX, int dstY, int srcX, int srcY, int w, int h, bool swap, int level);
  // Grey-scale copy, through the mask when there is one; 8-bit pictures through their palette.
  int GreyPut(int dstX, int dstY, int srcX, int srcY, int w, int h, bool useTransparency);
  // A flat colour wherever the mask differs from its top-left byte. Needs a mask; no valid check.
  int ShapePut(int dstX, int dstY, int srcX, int srcY, int w, int h, int red, int green, int blue);
  // Scaled copy of (srcX, srcY, srcW, srcH) into (dstX, dstY, dstW, dstH); a negative source size
  // mirrors. No valid check; the blitter checks and clips (see stretch_blitter.h).
  int StretchPut(int dstX, int dstY, int dstW, int dstH, int srcX, int srcY, int srcW, int srcH, int percent,
                 bool useTransparency);
  // Whole-screen fade from this picture (window at srcX, srcY) to `second` (window at secondX,
  // secondY): percent 0 shows this picture, 100 the second. Both 32-bit and valid, each window of
  // the screen's size inside its picture.
  int CrossFadePut(const CPicture& second, int percent, int srcX, int srcY, int secondX, int secondY);
  // Whole-screen fade from the screen to this picture's window at (srcX, srcY).
  int ScreenFadePut(int percent, int srcX, int srcY);
  // This masked picture at percent dissolving into `second` (masked, its source point (secondX,
  // secondY) matching (srcX, srcY)) at secondPercent. Both clipped to their bounds and the screen
  // (not to this picture's valid rectangle, which would cut the second picture); no valid check.
  int ChangeTransPut(int dstX, int dstY, int srcX, int srcY, int w, int h, const CPicture& second, int secondX,
                     int secondY, int percent, int secondPercent);

 private:
  bool EnsurePixelCapacity(size_t bytes);
  bool EnsureMaskCapacity(size_t bytes);
  bool EnsurePalette();
  void SetWholeValidRect();
  void ComputeValidRect();
  BlitSource Source() const;
  // The drawing entry points' one preparation step (picture_draw.cpp): the checks named by `needs`
  // (DrawNeeds), then ClipToValidRect and ClipToTarget. False when nothing is left to draw.
  bool PrepareDraw(const BlitTarget& target, unsigned needs, BlitRect* r) const;
  // The source for blitters that use the mask only when the picture has one.
  BlitSource SourceWithMaskIfAny() const;
  int PutTo(const BlitTarget& target, int dstX, int dstY, int srcX, int srcY, int w, int h, bool useTransparency);
  int MaskPutRows(int dstX, int dstY, int srcX, int srcY, int w, int h, const int* rowBounds, bool from);
  // The parts of a load after the stream is open (picture_load.cpp).
  int LoadBody(PictureSource& source, bool keep8Bit, const char* label);
  int LoadBitmapBody(PictureSource& source, bool rowCoded, int32_t payloadSize, bool keep8Bit, const char* label);
  int LoadJpegBody(PictureSource& source, int32_t payloadSize, const char* label);
  int LoadPngBody(PictureSource& source, int32_t headerWidth, int32_t headerHeight, const char* label);
  int LoadMaskSection(PictureSource& source, const char* label);

  int32_t validLeft_ = 0;
  int32_t validRight_ = 0;
  int32_t validTop_ = 0;
  int32_t validBottom_ = 0;
  int32_t width_ = 1;
  int32_t height_ = 1;
  ZeroedBytes pixelBlock_;
  uint8_t* pixels_ = nullptr;
  size_t pixelCapacity_ = 0;
  uint8_t* mask_ = nullptr;
  ZeroedBytes maskBlock_;
  size_t maskCapacity_ = 0;
  ZeroedBytes paletteBlock_;
  uint32_t* palette_ = nullptr;
  bool is8Bit_ = false;
  bool hasMask_ = false;
  uint32_t bitmapStride_ = 0;
  int32_t payloadSize_ = 0;
  bool valid_ = false;
  bool payloadIsJpeg_ = false;
  bool fileHasMask_ = false;
  bool rowCodedBody_ = false;
  bool payloadIsPng_ = false;
  bool headerHasRect_ = false;
  bool fromPack_ = false;
  uint64_t bytesLeft_ = 0;
  std::string name_;
  std::string path_;
  uint8_t header_[64] = {};
  uint8_t bitmapFileHeader_[14] = {};
  uint8_t bitmapInfoHeader_[40] = {};
};

// The longest picture name LoadDWQ takes (the name field holds 256 bytes with its terminator).
inline constexpr size_t kMaxPictureNameBytes = 255;

}  // namespace qvx
