/*
 * Keeps rendered text lines so they can be found again by key instead of being drawn anew. Insert
 * copies a line, and optionally its ruby line, into the next free rows of the cache pictures and
 * records it in a fixed ring of entries. Find scans that ring from the oldest entry. Free space is
 * one run of rows starting at the fill point; DropOldest grows it as old entries leave and moves
 * the fill point back to the top when it wraps or nothing is left.
 */
#include "graphics/font_cache.h"

#include <algorithm>
#include <cstring>

#include "graphics/picture.h"

namespace qvx {
namespace {

// The integer fields are compared first, and memcmp runs only once keyBytes equals the text
// length, so it never reads past the stored bytes.
bool SameKey(const FontCacheEntry& entry, const FontCacheLineKey& key) {
  return entry.size == key.size && entry.r == key.r && entry.g == key.g && entry.b == key.b &&
         entry.spacing == key.spacing && entry.shadow == key.shadow &&
         entry.keyBytes == static_cast<int>(key.text.size()) &&
         std::memcmp(entry.key, key.text.data(), key.text.size()) == 0;
}

// Copies rows 0..rows-1, columns 0..width-1 (colour and mask) of `from` to rows at..at+rows-1 of `to`.
void CopyRows(const CPicture& from, CPicture& to, int at, int width, int rows) {
  // Clamping keeps both copies inside both pictures. For example, a 900-wide line copied into an
  // 800-wide cache copies 800 columns, and rows stop at the bottom of `to`.
  width = std::min({width, from.GetWidth(), to.GetWidth()});
  rows = std::min({rows, from.GetHeight(), to.GetHeight() - at});
  if (width <= 0 || rows <= 0) return;
  for (int y = 0; y < rows; ++y) {
    std::memcpy(to.GetPixels() + static_cast<size_t>(at + y) * to.GetWidth(),
                from.GetPixels() + static_cast<size_t>(y) * from.GetWidth(), static_cast<size_t>(width) * 4);
    if (from.GetMask() != nullptr && to.GetMask() != nullptr) {
      std::memcpy(to.GetMask() + static_cast<size_t>(at + y) * to.GetWidth(),
                  from.GetMask() + static_cast<size_t>(y) * from.GetWidth(), static_cast<size_t>(width));
    }
  }
}

}  // namespace

// Capacity is one entry per 16 screen rows, so 480 rows give 30 entries; small screens still get
// at least one.
CFontCache::CFontCache(int screenWidth, int screenHeight, bool withRuby)
    : width_(std::max(1, screenWidth)),
      height_(std::max(1, screenHeight)),
      capacity_(std::max(1, screenHeight / kRowsPerEntry)),
      entries_(static_cast<size_t>(capacity_)),
      freeRows_(height_),
      picture_(std::make_unique<CPicture>(width_, height_, true)) {
  if (withRuby) EnableRuby();
}

CFontCache::~CFontCache() = default;

void CFontCache::EnableRuby() {
  if (!rubyPicture_) rubyPicture_ = std::make_unique<CPicture>(width_, height_, true);
}

// Entries and pixels stay in place, but with count_ at zero nothing can be found and the next
// Insert starts at row 0.
void CFontCache::Clear() {
  head_ = count_ = fillRow_ = 0;
  freeRows_ = height_;
}

int CFontCache::Find(const FontCacheLineKey& key) const {
  if (key.text.size() > kMaxKeyBytes) return -1;
  for (int i = 0; i < count_; ++i) {
    const int index = EntryIndex(i);
    if (SameKey(entries_[index], key)) return index;
  }
  return -1;
}

void CFontCache::DropOldest() {
  const FontCacheEntry& oldest = entries_[head_];
  head_ = (head_ + 1) % capacity_;
  --count_;
  if (count_ == 0) {
    // Nothing is kept: the whole picture is free again.
    fillRow_ = 0;
    freeRows_ = height_;
    return;
  }
  if (oldest.row < fillRow_) {
    // The oldest line sits above the fill point: wrap to the top, free down to its end.
    fillRow_ = 0;
    freeRows_ = oldest.row + oldest.rows;
  } else {
    freeRows_ += oldest.rows;
    // No kept line lies below the fill point any more: everything down to the bottom is free.
    if (entries_[head_].row < fillRow_) freeRows_ = height_ - fillRow_;
  }
}

int CFontCache::Insert(const FontCacheLineKey& key, int width, int height, const CPicture& line, const CPicture* ruby,
                       int rubyHeight) {
  if (key.text.size() > kMaxKeyBytes || width <= 0 || height <= 0) return -1;
  // Without a ruby picture or a ruby line, only the line's own rows are reserved.
  if (!rubyPicture_ || ruby == nullptr) rubyHeight = 0;
  const int rows = std::max(height, rubyHeight);
  if (rows > height_) return -1;
  while ((freeRows_ < rows || count_ == capacity_) && count_ > 0) DropOldest();
  if (freeRows_ < rows) return -1;
  const int index = EntryIndex(count_);
  FontCacheEntry& entry = entries_[index];
  // Resetting the entry zero-fills key, so the stored text stays zero-terminated (at most 254 of
  // its 256 bytes are used).
  entry = FontCacheEntry{};
  std::memcpy(entry.key, key.text.data(), key.text.size());
  entry.keyBytes = static_cast<int>(key.text.size());
  entry.size = key.size;
  entry.r = key.r;
  entry.g = key.g;
  entry.b = key.b;
  entry.spacing = key.spacing;
  entry.shadow = key.shadow;
  entry.width = std::min(width, width_);
  entry.height = height;
  entry.rubyHeight = rubyHeight;
  entry.row = fillRow_;
  entry.rows = rows;
  ++count_;
  fillRow_ += rows;
  freeRows_ -= rows;
  CopyRows(line, *picture_, entry.row, entry.width, height);
  if (rubyHeight > 0) CopyRows(*ruby, *rubyPicture_, entry.row, entry.width, rubyHeight);
  return index;
}

}  // namespace qvx
