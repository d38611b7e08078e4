/*
 * Keeps the backlog as a fixed ring of entries, each a zero-filled CP932 text buffer, a packed
 * colour and an optional voice name. AddLine writes at writeIndex_ and advances it, SetVoice
 * attaches a voice to the slot the next AddLine fills, and Recolour reaches back from the write
 * index. Clear resets the ring and restarts it with the configured first message and bar line.
 */
#include "scenario/backlog_store.h"

#include <algorithm>
#include <cstring>

#include "base/name_list.h"
#include "platform/text_codec.h"
#include "scenario/message_page.h"

namespace qvx {
namespace {

std::string_view ZeroEnded(const char* data, size_t limit) {
  // The view ends at the first zero byte, or after limit bytes when there is none.
  const char* end = std::find(data, data + limit, '\0');
  return std::string_view(data, static_cast<size_t>(end - data));
}

// The longest prefix of at most `limit` bytes that does not split a double-byte character.
std::string_view CutToCharacters(std::string_view text, size_t limit) {
  size_t i = 0;
  // With limit 3 and text "a", a double-byte character, "b": widths 1 and 2 reach 3, and "b" would
  // make 4, so 3 bytes are kept. A lead byte with no trail byte left is dropped, and a zero byte
  // ends the text.
  while (i < text.size() && text[i] != '\0') {
    size_t width = IsCp932LeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    if (i + width > limit || i + width > text.size()) break;
    i += width;
  }
  return text.substr(0, i);
}

uint32_t PackColour(int r, int g, int b) {
  // Each channel is clamped to 0..255 and packed as 0xRRGGBB: (300, -5, 16) gives 0xFF0010.
  return static_cast<uint32_t>(std::clamp(r, 0, 255)) << 16 | static_cast<uint32_t>(std::clamp(g, 0, 255)) << 8 |
         static_cast<uint32_t>(std::clamp(b, 0, 255));
}

constexpr int kWhite = 255;

}  // namespace

BacklogSettings::BacklogSettings()
    : firstMessage(Cp932FromUtf8Literal("#赤#猫#白　過去、それは単なる通過点の集まり・・・　#赤#猫")),
      barMessage(Cp932FromUtf8Literal("―――――――――――――――――――――――")) {}

void BacklogSettings::Read(const CNameList& list) {
  list.GetSettingInt(&printLines, "printLines");
  printLines = std::clamp(printLines, 1, BacklogStore::kEntries - 4);
  list.GetSettingString(&barMessage, "barMessage");
  int pieces = 0;
  list.GetSettingInt(&pieces, "firstMessageNumber");
  pieces = std::min(pieces, kMaxFirstMessagePieces);
  if (pieces <= 0) return;
  std::string joined;
  bool found = false;
  // Pieces firstMessage1 to firstMessageN are joined in order; missing pieces are skipped, and if
  // none exists the default first message stays.
  for (int i = 1; i <= pieces; ++i) {
    std::string piece;
    if (list.GetSettingString(&piece, "firstMessage" + std::to_string(i))) {
      joined += piece;
      found = true;
    }
  }
  if (found) firstMessage = joined;
}

std::string_view BacklogStore::Entry::Text() const { return ZeroEnded(text.data(), kTextBytes - 2); }
std::string_view BacklogStore::Entry::Voice() const { return ZeroEnded(voice.data(), kVoiceBytes - 2); }

BacklogStore::BacklogStore(const BacklogSettings& settings)
    : settings_(settings), printLines_(std::clamp(settings.printLines, 1, kEntries - 4)) {}

void BacklogStore::AddLine(std::string_view text, int r, int g, int b) {
  Entry& entry = entries_[static_cast<size_t>(writeIndex_)];
  std::string_view cut = CutLineText(text);
  // Zero-filling first keeps the text terminated and clears what a longer earlier line left in
  // this reused slot.
  entry.text.fill(0);
  std::memcpy(entry.text.data(), cut.data(), cut.size());
  entry.colour = PackColour(r, g, b);
  for (int k = 4; k <= 3 + printLines_; ++k) ClearVoice(writeIndex_ + k);
  writeIndex_ = Wrap(writeIndex_ + 1);
  validCount_ = std::min(validCount_ + 1, kMaxShown);
}

void BacklogStore::SetVoice(std::string_view name) {
  Entry& entry = entries_[static_cast<size_t>(writeIndex_)];
  std::string_view cut = CutToCharacters(name, kVoiceBytes - 2);
  entry.voice.fill(0);
  std::memcpy(entry.voice.data(), cut.data(), cut.size());
  for (int k = 1; k < printLines_; ++k) ClearVoice(writeIndex_ + k);
}

void BacklogStore::Recolour(int n, int r, int g, int b) {
  // n counts back from the write position, so n = 1 is the line added last.
  entries_[static_cast<size_t>(Wrap(writeIndex_ - n))].colour = PackColour(r, g, b);
}

void BacklogStore::Clear() {
  validCount_ = 0;
  writeIndex_ = 0;
  viewStart_ = 0;
  for (Entry& entry : entries_) entry.voice.fill(0);
  AddLine(settings_.firstMessage, kWhite, kWhite, kWhite);
  AddLine(settings_.barMessage, kWhite, kWhite, kWhite);
}

}  // namespace qvx
