// The backlog store: every text line shown since the game started, in a ring of 256 entries, each
// with its colour and, for voiced messages, the voice's name. The message and choice modes add to it;
// the backlog screen reads it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qvx {

class CNameList;

// What the store takes from the backlog's setup list "init\BackLog.xtx".
struct BacklogSettings {
  // Pieces of the first message read at most: one byte each already fills a line.
  static constexpr int kMaxFirstMessagePieces = 254;

  int printLines = 15;       // "printLines": lines the backlog screen shows
  std::string firstMessage;  // the line a cleared store starts with
  std::string barMessage;    // "barMessage": the line after it (twenty-three horizontal bars)

  BacklogSettings();
  // "printLines" (held to 1 .. 252), "barMessage", and the first message joined from the pieces
  // "firstMessage1" .. "firstMessage<n>", n = "firstMessageNumber" (missing pieces add nothing); when
  // no piece is found the built-in first message stays.
  void Read(const CNameList& list);
};

class BacklogStore {
 public:
  static constexpr int kEntries = 256;
  static constexpr int kMaxShown = 226;  // entries that may be shown; the rest are being overwritten
  static constexpr int kTextBytes = 256;
  static constexpr int kVoiceBytes = 16;

  struct Entry {
    std::array<char, kTextBytes> text{};    // at most 254 bytes, zero-terminated
    uint32_t colour = 0xFFFFFF;             // R << 16 | G << 8 | B
    std::array<char, kVoiceBytes> voice{};  // at most 14 bytes; empty: no voice
    std::string_view Text() const;
    std::string_view Voice() const;
  };

  explicit BacklogStore(const BacklogSettings& settings = BacklogSettings());

  // Stores the text (cut to 254 bytes, never inside a double-byte character) and colour at the write
  // index, clears the voice names of the entries write + 4 .. write + 3 + printLines, and advances.
  void AddLine(std::string_view text, int r, int g, int b);
  // The voice of the line about to be added (cut to 14 bytes); the following printLines - 1 entries
  // lose theirs, so later lines of the same message carry no voice.
  void SetVoice(std::string_view name);
  // Colour of the entry n places before the write index (1: the newest).
  void Recolour(int n, int r, int g, int b);
  // Empties the store (indices 0, every voice name cleared), then adds the first message and the bar
  // line in white.
  void Clear();

  int GetWriteIndex() const { return writeIndex_; }
  int GetValidCount() const { return validCount_; }
  int GetViewStart() const { return viewStart_; }
  void SetViewStart(int index) { viewStart_ = Wrap(index); }
  // Entry by ring index (taken modulo 256).
  const Entry& GetEntry(int index) const { return entries_[static_cast<size_t>(Wrap(index))]; }
  // The entry n places before the write index (1: the newest).
  const Entry& GetRecent(int n) const { return GetEntry(writeIndex_ - n); }
  int GetPrintLines() const { return printLines_; }
  const BacklogSettings& GetSettings() const { return settings_; }

  static int Wrap(int index) { return ((index % kEntries) + kEntries) % kEntries; }

 private:
  void ClearVoice(int index) { entries_[static_cast<size_t>(Wrap(index))].voice.fill(0); }

  BacklogSettings settings_;
  std::array<Entry, kEntries> entries_{};
  int writeIndex_ = 0;
  int validCount_ = 0;
  int viewStart_ = 0;
  int printLines_ = 15;
};

}  // namespace qvx
