// A saved game in memory: every value of a slot file in a plain struct. The game fills one for a save
// and the writer turns it into the file byte for byte; the reader turns a file back into one, the
// checks judge it, and only a checked image is handed to the game.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "persist/slot_format.h"

namespace qvx {

// A text field of a fixed size, as the file holds it (CP932, zero-terminated when sound).
template <size_t N>
using SlotText = std::array<char, N>;

struct SlotCallStack {
  int32_t depth = 0;
  // Return positions, or with call-stack form 1 call-site numbers 0..249 and return positions 250..254.
  std::array<int32_t, slotfile::kCallStackEntries> entries{};
};

// GAMESTATUS. Values named for their offset belong to the game object; their meaning is the game's.
struct SlotGameStatus {
  std::array<int32_t, 8> dateTime{};  // year, month, day, weekday, hour, minute, second, millisecond
  int32_t gameMonth = 0;
  int32_t gameDay = 0;
  int32_t gameWeekday = 0;
  int32_t mode = 0;
  int32_t writtenMark = 0;
  int32_t callStackForm = 0;
  int32_t scriptLayer = 0;
  std::array<int32_t, 3> scriptNumbers{};  // levels 1, 2, 3
  int32_t messageNumber = 0;
  int32_t messageLineCount = 0;
  int32_t messageValue = 0;
  int32_t choiceId = 0;
  int32_t choiceLineCount = 0;
  int32_t choiceQuestionCount = 0;
  int32_t musicNumber = -1;
  int32_t musicPlays = 0;
  int32_t snapshotValue = 0;
  int32_t frameTime = 0;
  int32_t specialNumber = 0;
  int32_t gameValue188 = 0;
  int32_t layerOffBits = 0;
  std::array<std::array<int32_t, slotfile::kChannelRecordWords>, slotfile::kChannelCount> soundRecords{};
  std::array<int32_t, 3> gameValues720{};
  std::array<std::array<int32_t, slotfile::kChannelRecordWords>, slotfile::kChannelCount> voiceRecords{};
  std::array<SlotText<slotfile::kVoiceNameBytes>, slotfile::kChannelCount> voiceNames{};
  SlotText<slotfile::kTitleBytes> title{};
  SlotText<slotfile::kNameBytes> familyName{};
  SlotText<slotfile::kNameBytes> givenName{};
  std::array<int32_t, slotfile::kInterpreterCount> positions{};
  int32_t gameValue1904 = 0;
  int32_t gameFlag1908 = 0;
  std::array<int32_t, 3> choiceValues{};
  std::array<int32_t, 3> gameValues1936{};
  std::array<SlotCallStack, slotfile::kInterpreterCount> callStacks{};
  std::array<SlotText<slotfile::kCommentBytes>, slotfile::kCommentCount> comments{};
};

// MINICG: a width x height picture, 32-bit pixels row by row. 0 x 0 when there is none.
struct SlotThumbnail {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

// A section header as the file holds it.
struct SlotSectionHeader {
  uint32_t size = 0;
  uint32_t id = 0;
  std::array<char, slotfile::kSectionNameSize> name{};
};

// What the reader found in the file, for the checks; the writer does not use it.
struct SlotFileRecord {
  std::vector<SlotSectionHeader> sections;
  int32_t sectionCount = 0;    // INFO 32
  int32_t extensionCount = 0;  // INFO 40
  int32_t hasExtClass = 0;     // INFO 44
  int32_t hasCutin = 0;        // INFO 48
};

struct SlotImage {
  // The name of the first section ("saveHeaderName"), at most 15 characters.
  std::string headerName = "SAVEDATA";
  // INFO: the data version (major x 65536 + minor x 256 + build) and the optional sections.
  int32_t version = 0;
  bool hasExtClass = false;
  bool hasCutin = false;
  // The data sizes of the extension sections EXT1..EXTn; their content is zero.
  std::vector<uint32_t> extensionSizes;

  SlotGameStatus status;
  SlotThumbnail thumbnail;
  std::array<int32_t, slotfile::kVariableCount> variables{};
  // EFFECT and EFFECTFILENAME as the effect layers write and read them.
  std::vector<uint8_t> effect = std::vector<uint8_t>(slotfile::kEffectBytes, 0);
  std::vector<uint8_t> effectNames = std::vector<uint8_t>(slotfile::kEffectNameBytes, 0);
  std::array<SlotText<slotfile::kTextCellBytes>, slotfile::kMessageLineCount> messageLines{};
  std::array<int32_t, slotfile::kExtClassValueCount> extClass{};
  std::array<uint8_t, slotfile::kCutinStateBytes> cutinState{};
  int32_t cutinMode = 0;

  SlotFileRecord record;
};

// Copies text into a fixed field, cut to leave at least `zeros` zero bytes at its end.
template <size_t N>
void SetSlotText(SlotText<N>* field, const std::string& text, size_t zeros = 1) {
  field->fill(0);
  const size_t length = text.size() < N - zeros ? text.size() : N - zeros;
  for (size_t i = 0; i < length; ++i) (*field)[i] = text[i];
}

// The text of a field up to its first zero byte (the whole field when it has none).
template <size_t N>
std::string SlotTextString(const SlotText<N>& field) {
  size_t length = 0;
  while (length < N && field[length] != 0) ++length;
  return std::string(field.data(), length);
}

}  // namespace qvx
