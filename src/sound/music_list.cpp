/*
 * Turns a playlist text into a sequence of music names, one per Next call. Repeat groups are
 * tracked on a fixed stack whose slot 0 stays unused, so depth_ is also the index of the innermost
 * open group. Load fills the text from a file, and SetText and Rewind restart the walk from the
 * beginning.
 */
#include "sound/music_list.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/name_list.h"
#include "platform/log.h"

namespace qvx {
namespace {

constexpr size_t kMaxListBytes = 1 << 20;

bool IsNameEnd(char c) { return c == '\0' || c == '\r' || c == ' ' || c == ',' || c == '[' || c == ']'; }

bool DataFileExists(const std::string& name) {
  std::FILE* file = OpenDataFile(name, "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

}  // namespace

bool CMusicList::Load(std::string_view name) {
  std::string base = "wgq\\" + std::string(name);
  std::FILE* file = OpenDataFile(base + ".mml", "rb");
  if (file != nullptr) {
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0 && text.size() < kMaxListBytes) text.append(buffer, n);
    std::fclose(file);
    SetText(text);
    return true;
  }
  if (!DataFileExists(base + ".wgq")) return false;
  // Without an .mml file, the bare name becomes a one-entry list.
  SetText(name);
  return true;
}

void CMusicList::SetText(std::string_view text) {
  text_.assign(text);
  Rewind();
}

void CMusicList::Rewind() {
  position_ = 0;
  depth_ = 0;
}

const char* CMusicList::Next() {
  for (;;) {
    while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == ',')) ++position_;
    char c = position_ < text_.size() ? text_[position_] : '\0';
    // A carriage return or a NUL byte ends the list even with text after it.
    if (c == '\0' || c == '\r') return nullptr;
    if (c == '[') {
      ++position_;
      int64_t count = 0;
      int digits = 0;
      while (position_ < text_.size() && digits < kMaxCountDigits && text_[position_] >= '0' &&
             text_[position_] <= '9') {
        count = count * 10 + (text_[position_] - '0');
        ++position_;
        ++digits;
      }
      // The colon is optional, and the group body starts right after it or after the digits.
      if (position_ < text_.size() && text_[position_] == ':') ++position_;
      // Brackets nested past 15 levels open no group.
      if (depth_ < kMaxDepth) {
        ++depth_;
        groups_[static_cast<size_t>(depth_)] = Group{count, position_, false};
      }
      continue;
    }
    if (c == ']') {
      ++position_;
      if (depth_ == 0) continue;
      Group& group = groups_[static_cast<size_t>(depth_)];
      bool again = false;
      if (group.gaveEntry) {
        // With count 2, the first "]" decrements to 1 and repeats, and the second decrements to 0
        // and closes, so N is the total number of passes. A count of 0 never decrements and
        // repeats for ever. A pass that named no entry closes the group, so "[0:]" cannot loop
        // without end.
        if (group.remaining == 0) {
          again = true;
        } else if (--group.remaining > 0) {
          again = true;
        }
      }
      if (again) {
        position_ = group.start;
        group.gaveEntry = false;
      } else {
        --depth_;
      }
      continue;
    }
    size_t start = position_;
    while (position_ < text_.size() && !IsNameEnd(text_[position_])) ++position_;
    // Names are cut to 255 characters, and every open group is then marked, so enclosing groups
    // also count as having given an entry.
    entry_ = text_.substr(start, std::min(position_ - start, kMaxNameLength));
    for (int d = 1; d <= depth_; ++d) groups_[static_cast<size_t>(d)].gaveEntry = true;
    return entry_.c_str();
  }
}

}  // namespace qvx
