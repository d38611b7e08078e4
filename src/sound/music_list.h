// CMusicList: the playlist of a music stream, from "wgq\<name>.mml" (or just the name when only
// "wgq\<name>.wgq" exists). Entries are separated by spaces or commas; "[N:" ... "]" repeats a group
// N times in all (0 or an empty count: without end), nested up to 15 deep; the list ends at the end
// of the text or at the first carriage return. Examples: "intro [0:loop]" plays intro once, then
// loop without end; "[2:a b] c" plays a, b, a, b, c.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qvx {

class CMusicList {
 public:
  static constexpr int kMaxDepth = 15;
  static constexpr size_t kMaxNameLength = 255;
  static constexpr int kMaxCountDigits = 15;

  // False when neither "wgq\<name>.mml" nor "wgq\<name>.wgq" exists.
  bool Load(std::string_view name);
  // The list text itself (what an .mml holds).
  void SetText(std::string_view text);
  // The next music name, or null when the list has no entries left. Valid until the next call.
  const char* Next();
  void Rewind();

 private:
  struct Group {
    int64_t remaining = 0;   // passes still to play after this one; 0 without end
    size_t start = 0;        // text position just after "[N:"
    bool gaveEntry = false;  // this pass named an entry (a group without entries never repeats)
  };
  std::string text_;
  size_t position_ = 0;
  int depth_ = 0;
  std::array<Group, kMaxDepth + 1> groups_{};
  std::string entry_;
};

}  // namespace qvx
