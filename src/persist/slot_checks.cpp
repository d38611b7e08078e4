/*
 * Checks a parsed slot image in two stages, each stopping at the first failure and leaving a
 * readable reason in `why`. CheckSlotImage runs three file-only checks in a fixed order: the
 * section list that INFO announces, then the GAMESTATUS ranges, then the zero terminator of every
 * text field. Because of that order, each later check can rely on the earlier ones having passed.
 * CheckSlotAgainstGame then asks a SlotGameChecker about the mode, the script, position and call
 * stack of each interpreter level in use, and the music number. Range and InRange give every
 * numeric test the same inclusive bounds and message form.
 */
#include "persist/slot_checks.h"

#include <algorithm>
#include <cstring>

namespace qvx {
namespace {

using namespace slotfile;

// Example: Range("the script layer", 5, 0, 3) gives "the script layer 5 is outside 0..3".
std::string Range(const char* what, int64_t value, int64_t low, int64_t high) {
  return std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(low) + ".." +
         std::to_string(high);
}

// Both bounds count as inside, so InRange(3, 0, 3) is true.
bool InRange(int64_t value, int64_t low, int64_t high) { return value >= low && value <= high; }

template <size_t N>
bool Terminated(const SlotText<N>& field) {
  // The field passes when any of its N bytes is zero; the zero may sit anywhere, so the text can
  // be shorter than the field.
  return std::find(field.begin(), field.end(), '\0') != field.end();
}

// Splits the blob into cells of cellBytes bytes and sets badCell to the first cell with no zero
// byte. A trailing partial cell is searched over its shorter length; for example, 70 bytes in
// 32-byte cells are searched as 0..31, 32..63 and 64..69. An empty blob passes with badCell
// untouched.
bool CellsTerminated(const std::vector<uint8_t>& blob, size_t cellBytes, int* badCell) {
  for (size_t cell = 0; cell * cellBytes < blob.size(); ++cell) {
    const size_t end = std::min(blob.size(), (cell + 1) * cellBytes);
    if (std::find(blob.begin() + static_cast<ptrdiff_t>(cell * cellBytes), blob.begin() + static_cast<ptrdiff_t>(end),
                  0) == blob.begin() + static_cast<ptrdiff_t>(end)) {
      *badCell = static_cast<int>(cell);
      return false;
    }
  }
  return true;
}

bool CheckSections(const SlotImage& image, std::string* why) {
  const SlotFileRecord& record = image.record;
  if (!InRange(record.hasExtClass, 0, 1)) {
    *why = Range("INFO's OMAKECLASS flag", record.hasExtClass, 0, 1);
    return false;
  }
  if (!InRange(record.hasCutin, 0, 1)) {
    *why = Range("INFO's CUTIN flag", record.hasCutin, 0, 1);
    return false;
  }
  // The flags were just limited to 0..1, so each adds at most one. Example: two extensions with
  // both flags set require kFixedSectionCount + 4. The sum is taken in int64_t so the read counts
  // cannot overflow it.
  const int64_t expected = int64_t{kFixedSectionCount} + record.extensionCount + record.hasExtClass + record.hasCutin;
  if (record.sectionCount != expected) {
    *why = "INFO's section count " + std::to_string(record.sectionCount) + " does not match the " +
           std::to_string(expected) + " sections it announces";
    return false;
  }
  // Indexed by section id and used only in messages; it has eight entries, so kFixedSectionCount
  // must not exceed eight.
  static const char* const kNames[] = {"the header section", "INFO",    "GAMESTATUS",     "MINICG",
                                       "GAMEVAR",            "EFFECT",  "EFFECTFILENAME", "MESSAGE"};
  // Lists the expected id at each position in file order: the fixed sections, then OMAKECLASS and
  // CUTIN when present. Extension sections after them are not compared.
  std::vector<std::pair<const char*, uint32_t>> fixed;
  for (uint32_t id = 0; id < kFixedSectionCount; ++id) fixed.emplace_back(kNames[id], id);
  if (image.hasExtClass) fixed.emplace_back("OMAKECLASS", kExtClassId);
  if (image.hasCutin) fixed.emplace_back("CUTIN", kCutinId);
  for (size_t i = 0; i < fixed.size(); ++i) {
    // A record with too few headers is reported as the first section that is absent.
    if (i >= record.sections.size()) {
      *why = std::string("section ") + fixed[i].first + " is missing";
      return false;
    }
    // Only ids are compared; the names stored in the headers are never looked at.
    if (record.sections[i].id != fixed[i].second) {
      *why = std::string("section ") + fixed[i].first + " has id " + std::to_string(record.sections[i].id) +
             " instead of " + std::to_string(fixed[i].second);
      return false;
    }
  }
  return true;
}

// choiceQuestionCount is bounded by choiceLineCount, so that count must be checked before it.
bool CheckStatus(const SlotGameStatus& s, std::string* why) {
  if (!InRange(s.mode, kMinMode, kMaxMode)) {
    *why = Range("the saved mode", s.mode, kMinMode, kMaxMode);
    return false;
  }
  if (!InRange(s.scriptLayer, 0, kMaxScriptLayer)) {
    *why = Range("the script layer", s.scriptLayer, 0, kMaxScriptLayer);
    return false;
  }
  if (!InRange(s.callStackForm, 0, 1)) {
    *why = Range("the call-stack form", s.callStackForm, 0, 1);
    return false;
  }
  // Every level's depth is tested, including levels above the script layer.
  for (size_t level = 0; level < s.callStacks.size(); ++level) {
    if (!InRange(s.callStacks[level].depth, 0, kMaxCallDepth)) {
      *why = Range(("the subroutine depth of level " + std::to_string(level)).c_str(), s.callStacks[level].depth, 0,
                   kMaxCallDepth);
      return false;
    }
  }
  if (!InRange(s.messageLineCount, 0, kMessageLineCount)) {
    *why = Range("the message line count", s.messageLineCount, 0, kMessageLineCount);
    return false;
  }
  if (!InRange(s.choiceLineCount, 0, kMessageLineCount)) {
    *why = Range("the choice line count", s.choiceLineCount, 0, kMessageLineCount);
    return false;
  }
  if (!InRange(s.choiceQuestionCount, 0, s.choiceLineCount)) {
    *why = Range("the choice question count", s.choiceQuestionCount, 0, s.choiceLineCount);
    return false;
  }
  // Only the upper bound is tested here.
  if (s.frameTime > kMaxFrameTimeMs) {
    *why = "the frame time " + std::to_string(s.frameTime) + " ms is above " + std::to_string(kMaxFrameTimeMs) + " ms";
    return false;
  }
  return true;
}

// Fields are tested in a fixed order (voice names, title, family and given name, comments, message
// lines, layer picture names), and the first unterminated one is reported.
bool CheckTexts(const SlotImage& image, std::string* why) {
  const SlotGameStatus& s = image.status;
  for (size_t i = 0; i < s.voiceNames.size(); ++i) {
    if (!Terminated(s.voiceNames[i])) {
      *why = "voice name " + std::to_string(i) + " is not terminated";
      return false;
    }
  }
  if (!Terminated(s.title)) {
    *why = "the title is not terminated";
    return false;
  }
  if (!Terminated(s.familyName)) {
    *why = "the family name is not terminated";
    return false;
  }
  if (!Terminated(s.givenName)) {
    *why = "the given name is not terminated";
    return false;
  }
  for (size_t i = 0; i < s.comments.size(); ++i) {
    if (!Terminated(s.comments[i])) {
      *why = "comment " + std::to_string(i) + " is not terminated";
      return false;
    }
  }
  for (size_t i = 0; i < image.messageLines.size(); ++i) {
    if (!Terminated(image.messageLines[i])) {
      *why = "message line " + std::to_string(i) + " is not terminated";
      return false;
    }
  }
  int cell = 0;
  // effectNames is one raw blob with one kTextCellBytes-sized picture name per layer, so the
  // failing cell number is reported as the layer.
  if (!CellsTerminated(image.effectNames, kTextCellBytes, &cell)) {
    *why = "the picture name of layer " + std::to_string(cell) + " is not terminated";
    return false;
  }
  return true;
}

}  // namespace

// The && chain stops at the first failure, so CheckStatus and CheckTexts run only on a sound
// section layout and `why` holds a single reason.
bool CheckSlotImage(const SlotImage& image, std::string* why) {
  return CheckSections(image, why) && CheckStatus(image.status, why) && CheckTexts(image, why);
}

bool CheckSlotAgainstGame(const SlotImage& image, const SlotGameChecker& game, std::string* why) {
  const SlotGameStatus& s = image.status;
  if (!game.HasModeObject(s.mode)) {
    *why = "the saved mode " + std::to_string(s.mode) + " has no mode object";
    return false;
  }
  // Levels 0 up to the layer are in use. Example: layer 2 checks levels 0, 1 and 2, taking the
  // scripts of levels 1 and 2 from scriptNumbers[0] and scriptNumbers[1]. The clamp keeps the
  // indices below in range even for an image that skipped CheckSlotImage.
  const int layer = std::clamp(s.scriptLayer, 0, kMaxScriptLayer);
  for (int level = 0; level <= layer; ++level) {
    // The file stores script numbers only for levels 1..3, so level 0 is named by kLevel0Script.
    const int script = level == 0 ? SlotGameChecker::kLevel0Script : s.scriptNumbers[static_cast<size_t>(level - 1)];
    const std::string where = "level " + std::to_string(level);
    // Level 0's script is never asked whether it loads; only its positions are tested.
    if (level > 0 && !game.ScriptLoads(script)) {
      *why = "the script " + std::to_string(script) + " of " + where + " does not load";
      return false;
    }
    if (!game.IsRecordBoundary(script, s.positions[static_cast<size_t>(level)])) {
      *why = "the position " + std::to_string(s.positions[static_cast<size_t>(level)]) + " of " + where +
             " is not on a record boundary";
      return false;
    }
    const SlotCallStack& stack = s.callStacks[static_cast<size_t>(level)];
    // The clamp keeps indexing into entries inside the array.
    const int depth = std::clamp(stack.depth, 0, kMaxCallDepth);
    for (int i = 0; i < depth; ++i) {
      const int32_t entry = stack.entries[static_cast<size_t>(i)];
      // With form 0, each stack entry is a return position in the same script.
      if (s.callStackForm == 0 && !game.IsRecordBoundary(script, entry)) {
        *why = "return position " + std::to_string(i) + " (" + std::to_string(entry) + ") of " + where +
               " is not on a record boundary";
        return false;
      }
      // With form 1, only the first kCallSiteEntries entries are call-site numbers and are tested
      // against the table; deeper entries are not tested.
      if (s.callStackForm == 1 && i < kCallSiteEntries && (entry < 0 || entry >= game.CallSiteCount(script))) {
        *why = "call-site number " + std::to_string(entry) + " of " + where + " is outside the script's table of " +
               std::to_string(game.CallSiteCount(script));
        return false;
      }
    }
  }
  // -1 means no music; every other value must index the music list, so -2 is refused.
  if (s.musicNumber != -1 && (s.musicNumber < 0 || s.musicNumber >= game.MusicCount())) {
    *why = "the music number " + std::to_string(s.musicNumber) + " is not in the music list of " +
           std::to_string(game.MusicCount());
    return false;
  }
  return true;
}

}  // namespace qvx
