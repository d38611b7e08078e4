// CFontCache: the last rendered text lines, kept so that a page redrawn every frame is rasterised
// once. Up to screen height / 16 entries in a ring; the lines themselves are stacked from the top of
// a screen-sized picture with mask (and, with ruby on, their ruby lines at the same rows of a second
// one). When space or entries run out the oldest lines are dropped and the fill point wraps to the top.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace qvx {

class CPicture;

// What makes two rendered lines the same. Colours are 0..255 components after defaults; shadow is
// the shadow colour or -1 for none.
struct FontCacheLineKey {
  std::string_view text;  // the caller's key text (at most kMaxKeyBytes are cached)
  int size = 0;
  int r = 0;
  int g = 0;
  int b = 0;
  int spacing = 0;
  int32_t shadow = -1;
};

struct FontCacheEntry {
  char key[256] = {};  // zero-terminated key text
  int keyBytes = 0;
  int size = 0;
  int r = 0;
  int g = 0;
  int b = 0;
  int spacing = 0;
  int32_t shadow = -1;
  int width = 0;  // pixel width and height of the rendered line
  int height = 0;
  int rubyHeight = 0;  // rows of the ruby line kept with it (0: none)
  int row = 0;         // first row in the cache pictures
  int rows = 0;        // rows the entry takes: max(height, rubyHeight)
};

class CFontCache {
 public:
  static constexpr size_t kMaxKeyBytes = 254;
  static constexpr int kRowsPerEntry = 16;  // capacity = screen height / 16

  // Pictures of screenWidth x screenHeight with mask; the ruby picture only with withRuby.
  CFontCache(int screenWidth, int screenHeight, bool withRuby);
  ~CFontCache();
  CFontCache(const CFontCache&) = delete;
  CFontCache& operator=(const CFontCache&) = delete;

  // The index of the entry matching every field of key, or -1.
  int Find(const FontCacheLineKey& key) const;
  // Stores a rendered line: rows 0..height-1 of `line` (columns 0..width-1, colour and mask) and,
  // when ruby is given and the cache keeps ruby, rows 0..rubyHeight-1 of `ruby`. Drops the oldest
  // entries as needed. Returns the new entry's index, or -1 when the line is not cached (key longer
  // than kMaxKeyBytes, empty or too large a line, no space even with every entry dropped).
  int Insert(const FontCacheLineKey& key, int width, int height, const CPicture& line, const CPicture* ruby,
             int rubyHeight);
  // Valid for indexes returned by Find or Insert until the next Insert.
  const FontCacheEntry& GetEntry(int index) const { return entries_[index]; }

  // Adds the ruby picture when it is missing (ruby switched on after construction).
  void EnableRuby();
  // Forgets every entry.
  void Clear();

  int GetCapacity() const { return capacity_; }
  int GetCount() const { return count_; }
  int GetFillRow() const { return fillRow_; }
  int GetFreeRows() const { return freeRows_; }
  CPicture& GetPicture() { return *picture_; }
  const CPicture& GetPicture() const { return *picture_; }
  // Null when the cache keeps no ruby lines.
  CPicture* GetRubyPicture() { return rubyPicture_.get(); }

 private:
  void DropOldest();
  int EntryIndex(int ringPosition) const { return (head_ + ringPosition) % capacity_; }

  int width_ = 0;
  int height_ = 0;
  int capacity_ = 1;
  std::vector<FontCacheEntry> entries_;
  int head_ = 0;  // oldest entry
  int count_ = 0;
  int fillRow_ = 0;   // where the next line goes
  int freeRows_ = 0;  // rows free from the fill point
  std::unique_ptr<CPicture> picture_;
  std::unique_ptr<CPicture> rubyPicture_;
};

}  // namespace qvx
