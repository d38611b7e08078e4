#include "scenario/backlog_store.h"

#include <algorithm>
#include <cstring>

#include "platform/text_codec.h"
#include "scenario/message_page.h"

namespace qvx {
namespace {

std::string_view ZeroEnded(const char* data, size_t limit) {
  const char* end = std::find(data, data + limit, '\0');
  return std::string_view(data, static_cast<size_t>(end - data));
}

// The longest prefix of at most `limit` bytes that does not split a double-byte character.
std::string_view CutToCharacters(std::string_view text, size_t limit) {
  size_t i = 0;
  while (i < text.size() && text[i] != '\0') {
    size_t width = IsCp932LeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    if (i + width > limit || i + width > text.size()) break;
    i += width;
  }
  return text.substr(0, i);
}

uint32_t PackColour(int r, int g, int b) {
  return static_cast<uint32_t>(std::clamp(r, 0, 255)) << 16 | static_cast<uint32_t>(std::clamp(g, 0, 255)) << 8 |
         static_cast<uint32_t>(std::clamp(b, 0, 255));
}

}  // namespace

std::string_view BacklogStore::Entry::Text() const { return ZeroEnded(text.data(), kTextBytes - 2); }
std::string_view BacklogStore::Entry::Voice() const { return ZeroEnded(voice.data(), kVoiceBytes - 2); }

BacklogStore::BacklogStore(int printLines) : printLines_(std::clamp(printLines, 1, kEntries - 4)) {}

void BacklogStore::AddLine(std::string_view text, int r, int g, int b) {
  Entry& entry = entries_[static_cast<size_t>(writeIndex_)];
  std::string_view cut = CutLineText(text);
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
  entries_[static_cast<size_t>(Wrap(writeIndex_ - n))].colour = PackColour(r, g, b);
}

void BacklogStore::Clear() {
  validCount_ = 0;
  writeIndex_ = 0;
  viewStart_ = 0;
  for (Entry& entry : entries_) entry.voice.fill(0);
}

}  // namespace qvx
