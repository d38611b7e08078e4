/*
 * Converts between a SlotImage and the little-endian bytes of a slot file, which is a chain of
 * sections that each start with a header holding size, id and name. The writer appends sections in
 * a fixed order: header, INFO, GAMESTATUS, MINICG, GAMEVAR, EFFECT, EFFECTFILENAME, MESSAGE, the
 * optional OMAKECLASS and CUTIN, then the extension sections. The reader expects exactly that
 * order through SectionCursor, which follows the size fields and records every header it accepts.
 * GAMESTATUS goes through the single field table in ForEachStatusField with the FieldShape codecs,
 * so both directions share the same offsets and widths. The reader fills a local image and
 * replaces the caller's only on success.
 */
#include "persist/slot_codec.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace qvx {
namespace {

using namespace slotfile;

// Little-endian: the bytes 01 02 03 04 read as 0x04030201. p must have four readable bytes.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Lowest byte first, the exact mirror of ReadU32.
void WriteU32(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
  p[3] = static_cast<uint8_t>(value >> 24);
}

// Reinterprets the 32 bits as two's complement, so the bytes FF FF FF FF read as -1.
int32_t ReadI32(const uint8_t* p) { return static_cast<int32_t>(ReadU32(p)); }
void WriteI32(uint8_t* p, int32_t value) { WriteU32(p, static_cast<uint32_t>(value)); }

// Field codecs: an i32, a byte, or a fixed array of either, laid out back to back.
template <class T>
struct FieldShape;
template <>
struct FieldShape<int32_t> {
  // kBytes is the width in the file, not sizeof; offsets in the table are computed from it.
  static constexpr size_t kBytes = 4;
  static void Put(uint8_t* p, const int32_t& v) { WriteI32(p, v); }
  static void Get(const uint8_t* p, int32_t* v) { *v = ReadI32(p); }
};
template <>
struct FieldShape<char> {
  static constexpr size_t kBytes = 1;
  static void Put(uint8_t* p, const char& v) { *p = static_cast<uint8_t>(v); }
  static void Get(const uint8_t* p, char* v) { *v = static_cast<char>(*p); }
};
template <class E, size_t N>
struct FieldShape<std::array<E, N>> {
  // Elements lie back to back. Example: std::array<int32_t, 3> takes 12 bytes with element i at
  // offset 4*i; an array of char arrays nests the same way.
  static constexpr size_t kBytes = N * FieldShape<E>::kBytes;
  static void Put(uint8_t* p, const std::array<E, N>& v) {
    for (size_t i = 0; i < N; ++i) FieldShape<E>::Put(p + i * FieldShape<E>::kBytes, v[i]);
  }
  static void Get(const uint8_t* p, std::array<E, N>* v) {
    for (size_t i = 0; i < N; ++i) FieldShape<E>::Get(p + i * FieldShape<E>::kBytes, &(*v)[i]);
  }
};

// Every GAMESTATUS field with its offset, for the writer and the reader alike. `Status` is
// SlotGameStatus or const SlotGameStatus.
template <class Status, class Visit>
constexpr void ForEachStatusField(Status& s, Visit&& visit) {
  visit(kDateTime, s.dateTime);
  visit(kGameMonth, s.gameMonth);
  visit(kGameDay, s.gameDay);
  visit(kGameWeekday, s.gameWeekday);
  visit(kMode, s.mode);
  visit(kWrittenMark, s.writtenMark);
  visit(kCallStackForm, s.callStackForm);
  visit(kScriptLayer, s.scriptLayer);
  visit(kScriptNumberLevel1, s.scriptNumbers[0]);
  visit(kScriptNumberLevel2, s.scriptNumbers[1]);
  visit(kScriptNumberLevel3, s.scriptNumbers[2]);
  visit(kMessageNumber, s.messageNumber);
  visit(kMessageLineCountField, s.messageLineCount);
  visit(kMessageValue, s.messageValue);
  visit(kChoiceId, s.choiceId);
  visit(kChoiceLineCount, s.choiceLineCount);
  visit(kChoiceQuestionCount, s.choiceQuestionCount);
  visit(kMusicNumber, s.musicNumber);
  visit(kMusicPlays, s.musicPlays);
  visit(kSnapshotValue, s.snapshotValue);
  visit(kFrameTime, s.frameTime);
  visit(kSpecialNumber, s.specialNumber);
  visit(kGameValue188, s.gameValue188);
  visit(kLayerOffBits, s.layerOffBits);
  visit(kSoundRecords, s.soundRecords);
  visit(kGameValues720, s.gameValues720);
  visit(kVoiceRecords, s.voiceRecords);
  visit(kVoiceNames, s.voiceNames);
  visit(kTitle, s.title);
  visit(kFamilyName, s.familyName);
  visit(kGivenName, s.givenName);
  visit(kPositions, s.positions);
  visit(kGameValue1904, s.gameValue1904);
  visit(kGameFlag1908, s.gameFlag1908);
  visit(kChoiceValues, s.choiceValues);
  visit(kGameValues1936, s.gameValues1936);
  // Each interpreter level owns a block of kCallStackBytes: the depth at its start and the entries
  // 4 bytes later. For example, level 2's depth is at kCallStacks + 2 * kCallStackBytes.
  for (size_t level = 0; level < kInterpreterCount; ++level) {
    visit(kCallStacks + level * kCallStackBytes, s.callStacks[level].depth);
    visit(kCallStacks + level * kCallStackBytes + 4, s.callStacks[level].entries);
  }
  visit(kComments, s.comments);
}

// Every field ends inside the section.
constexpr bool StatusFieldsFit() {
  // Runs the field table over a value-initialized status during compilation. Offsets count from
  // the section start, so each field must begin at or after the section header and end at or
  // before kGameStatusSize. Overlap between fields is not tested.
  bool fits = true;
  const SlotGameStatus status{};
  ForEachStatusField(status, [&](size_t offset, const auto& field) {
    fits = fits && offset >= kSectionHeaderSize &&
           offset + FieldShape<std::remove_cvref_t<decltype(field)>>::kBytes <= kGameStatusSize;
  });
  return fits;
}
// Changing an offset or a field type so that a field leaves the section stops the build.
static_assert(StatusFieldsFit(), "a GAMESTATUS field lies outside its section");

// Four bytes per pixel after the header; for example, 2 x 3 gives kThumbnailHeaderSize + 24.
// Callers pass only non-negative sides within kMaxThumbnailSide.
size_t ThumbnailSectionSize(int64_t width, int64_t height) {
  return kThumbnailHeaderSize + static_cast<size_t>(4 * width * height);
}

// Appends a section of `size` bytes, zero-filled, with its header; returns the start of its bytes.
uint8_t* AppendSection(std::vector<uint8_t>* out, size_t size, uint32_t id, const std::string& name) {
  const size_t start = out->size();
  // resize may move the buffer, which invalidates pointers returned by earlier calls; each caller
  // fills its section before the next append. The zero fill gives every unwritten byte a defined
  // value.
  out->resize(start + size, 0);
  uint8_t* section = out->data() + start;
  WriteU32(section, static_cast<uint32_t>(size));
  WriteU32(section + 4, id);
  // The name is cut to kSectionNameSize - 1 bytes, so the zero fill always leaves at least one
  // terminating zero in the name field.
  std::memcpy(section + kSectionNameOffset, name.data(), std::min(name.size(), kSectionNameSize - 1));
  return section;
}

// Copies `count` bytes of `from` (fewer when it is shorter) to `to`.
void CopyBlob(uint8_t* to, const std::vector<uint8_t>& from, size_t count) {
  // A shorter source leaves the rest of the destination zero from the section fill; a longer one
  // is cut at count.
  std::memcpy(to, from.data(), std::min(from.size(), count));
}

// The pixel count must equal width times height exactly. Otherwise the writer stores a 0 x 0
// thumbnail with no pixels.
bool ThumbnailIsSound(const SlotThumbnail& t) {
  return t.width >= 0 && t.height >= 0 && t.width <= kMaxThumbnailSide && t.height <= kMaxThumbnailSide &&
         t.pixels.size() == static_cast<size_t>(t.width) * static_cast<size_t>(t.height);
}

// Indexed by section id. The entry for id 0 is unused, because the header section carries
// image.headerName instead.
const char* const kFixedNames[] = {"",       "INFO",           "GAMESTATUS", "MINICG",     "GAMEVAR",
                                   "EFFECT", "EFFECTFILENAME", "MESSAGE",    "OMAKECLASS", "CUTIN"};

// The bytes of one section inside a file, found by the reader.
struct SectionBytes {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// Reads sections one after another by their size fields.
class SectionCursor {
 public:
  // Every accepted header is appended to record->sections and every refusal is written to why, so
  // both must outlive the cursor.
  SectionCursor(std::span<const uint8_t> bytes, SlotFileRecord* record, std::string* why)
      : bytes_(bytes), record_(record), why_(why) {}

  // The next section, named `what` in messages. `exactSize` > 0 asks for that size; `limit` bounds
  // any other.
  bool Next(const std::string& what, size_t exactSize, size_t limit, SectionBytes* section) {
    // position_ never passes bytes_.size(), because only sections no larger than left are
    // accepted, so this subtraction cannot wrap.
    const size_t left = bytes_.size() - position_;
    if (left < kSectionHeaderSize) {
      *why_ = left == 0 ? "the file ends before section " + what : "the file ends inside the header of section " + what;
      return false;
    }
    const uint8_t* header = bytes_.data() + position_;
    SlotSectionHeader read;
    read.size = ReadU32(header);
    read.id = ReadU32(header + 4);
    std::memcpy(read.name.data(), header + kSectionNameOffset, kSectionNameSize);
    // Refusing sizes below the header length also guarantees that position_ advances by at least a
    // header on each call.
    if (read.size < kSectionHeaderSize) {
      *why_ = "section " + what + " has size " + std::to_string(read.size) + ", below its 32-byte header";
      return false;
    }
    if (read.size > left) {
      *why_ = "section " + what + " (" + std::to_string(read.size) + " bytes) runs past the end of the file";
      return false;
    }
    // The exact size is tested before the limit. For fixed sections both are equal, so the
    // exact-size message is the one given.
    if (exactSize > 0 && read.size != exactSize) {
      *why_ = "section " + what + " has size " + std::to_string(read.size) + " instead of " + std::to_string(exactSize);
      return false;
    }
    if (read.size > limit) {
      *why_ = "section " + what + " has size " + std::to_string(read.size) + ", above " + std::to_string(limit);
      return false;
    }
    // data points at the header, so every offset applied to a section counts from the section
    // start, header included.
    section->data = header;
    section->size = read.size;
    record_->sections.push_back(read);
    position_ += read.size;
    return true;
  }

  size_t Left() const { return bytes_.size() - position_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
  SlotFileRecord* record_;
  std::string* why_;
};

}  // namespace

// Extensions are capped at kMaxExtensionSections sections of at most kMaxExtensionBytes data bytes
// each, and their data is all zero. An unsound thumbnail is written as 0 x 0.
std::vector<uint8_t> WriteSlotBytes(const SlotImage& image) {
  std::vector<uint8_t> out;
  const int extensionCount =
      static_cast<int>(std::min<size_t>(image.extensionSizes.size(), static_cast<size_t>(kMaxExtensionSections)));
  const bool thumbnailSound = ThumbnailIsSound(image.thumbnail);
  const int32_t thumbnailWidth = thumbnailSound ? image.thumbnail.width : 0;
  const int32_t thumbnailHeight = thumbnailSound ? image.thumbnail.height : 0;
  // Extension sections are not counted here; growing past this only reallocates.
  out.reserve(kHeaderSectionSize + kInfoSize + kGameStatusSize + ThumbnailSectionSize(thumbnailWidth, thumbnailHeight) +
              kVariablesSize + kEffectSize + kEffectNamesSize + kMessageSize + kExtClassSize + kCutinSize);

  // The name is cut to kMaxHeaderNameLength here, and AppendSection cuts it again to fit the name
  // field.
  AppendSection(&out, kHeaderSectionSize, kHeaderId, image.headerName.substr(0, kMaxHeaderNameLength));

  {
    uint8_t* info = AppendSection(&out, kInfoSize, kInfoId, kFixedNames[kInfoId]);
    // The count follows from the image alone. Example: two extensions plus OMAKECLASS give
    // kFixedSectionCount + 3. image.record is not consulted.
    WriteI32(info + kInfoSectionCount,
             kFixedSectionCount + extensionCount + (image.hasExtClass ? 1 : 0) + (image.hasCutin ? 1 : 0));
    WriteI32(info + kInfoVersion, image.version);
    WriteI32(info + kInfoExtensionCount, extensionCount);
    WriteI32(info + kInfoHasExtClass, image.hasExtClass ? 1 : 0);
    WriteI32(info + kInfoHasCutin, image.hasCutin ? 1 : 0);
  }
  {
    uint8_t* status = AppendSection(&out, kGameStatusSize, kGameStatusId, kFixedNames[kGameStatusId]);
    ForEachStatusField(image.status, [&](size_t offset, const auto& field) {
      FieldShape<std::remove_cvref_t<decltype(field)>>::Put(status + offset, field);
    });
  }
  {
    uint8_t* mini = AppendSection(&out, ThumbnailSectionSize(thumbnailWidth, thumbnailHeight), kThumbnailId,
                                  kFixedNames[kThumbnailId]);
    WriteI32(mini + kThumbnailWidth, thumbnailWidth);
    WriteI32(mini + kThumbnailHeight, thumbnailHeight);
    if (thumbnailSound) {
      for (size_t i = 0; i < image.thumbnail.pixels.size(); ++i) {
        // Pixel i goes at kThumbnailPixels + 4*i. A sound thumbnail has exactly width*height
        // pixels, so this stays inside the section.
        WriteU32(mini + kThumbnailPixels + 4 * i, image.thumbnail.pixels[i]);
      }
    }
  }
  {
    uint8_t* variables = AppendSection(&out, kVariablesSize, kVariablesId, kFixedNames[kVariablesId]);
    FieldShape<decltype(image.variables)>::Put(variables + kVariables, image.variables);
  }
  CopyBlob(AppendSection(&out, kEffectSize, kEffectId, kFixedNames[kEffectId]) + kSectionHeaderSize, image.effect,
           kEffectBytes);
  CopyBlob(AppendSection(&out, kEffectNamesSize, kEffectNamesId, kFixedNames[kEffectNamesId]) + kSectionHeaderSize,
           image.effectNames, kEffectNameBytes);
  FieldShape<decltype(image.messageLines)>::Put(
      AppendSection(&out, kMessageSize, kMessageId, kFixedNames[kMessageId]) + kSectionHeaderSize, image.messageLines);
  if (image.hasExtClass) {
    FieldShape<decltype(image.extClass)>::Put(
        AppendSection(&out, kExtClassSize, kExtClassId, kFixedNames[kExtClassId]) + kSectionHeaderSize, image.extClass);
  }
  if (image.hasCutin) {
    uint8_t* cutin = AppendSection(&out, kCutinSize, kCutinId, kFixedNames[kCutinId]);
    std::memcpy(cutin + kCutinState, image.cutinState.data(), kCutinStateBytes);
    WriteI32(cutin + kCutinMode, image.cutinMode);
  }
  // Ids run kExtensionIdBase + 1 upward with names EXT1, EXT2 and so on. Only the first
  // extensionCount sizes are written.
  for (int k = 1; k <= extensionCount; ++k) {
    const size_t data = std::min<uint64_t>(image.extensionSizes[static_cast<size_t>(k - 1)], kMaxExtensionBytes);
    AppendSection(&out, kSectionHeaderSize + data, kExtensionIdBase + static_cast<uint32_t>(k),
                  "EXT" + std::to_string(k));
  }
  return out;
}

// Everything is parsed into `read`, and `image` is assigned only after the last test passes.
bool ReadSlotBytes(std::span<const uint8_t> bytes, SlotImage* image, std::string* why) {
  SlotImage read;
  // Cleared so that the list holds only sizes found in the file.
  read.extensionSizes.clear();
  SectionCursor cursor(bytes, &read.record, why);
  SectionBytes s;

  if (!cursor.Next("header", kHeaderSectionSize, kHeaderSectionSize, &s)) return false;
  const SlotSectionHeader& first = read.record.sections.front();
  // The header section's name field carries the header name; strnlen stops at the first zero or
  // after kSectionNameSize bytes.
  read.headerName.assign(first.name.data(), strnlen(first.name.data(), kSectionNameSize));

  if (!cursor.Next("INFO", kInfoSize, kInfoSize, &s)) return false;
  read.record.sectionCount = ReadI32(s.data + kInfoSectionCount);
  read.version = ReadI32(s.data + kInfoVersion);
  read.record.extensionCount = ReadI32(s.data + kInfoExtensionCount);
  read.record.hasExtClass = ReadI32(s.data + kInfoHasExtClass);
  read.record.hasCutin = ReadI32(s.data + kInfoHasCutin);
  // Any nonzero flag makes the reader expect the optional section. The raw value stays in record
  // so that CheckSections can refuse values other than 0 and 1.
  read.hasExtClass = read.record.hasExtClass != 0;
  read.hasCutin = read.record.hasCutin != 0;
  // Checked before the sections are walked, which bounds the extension loop below.
  if (read.record.extensionCount < 0 || read.record.extensionCount > kMaxExtensionSections) {
    *why = "INFO names " + std::to_string(read.record.extensionCount) + " extension sections (0.." +
           std::to_string(kMaxExtensionSections) + " allowed)";
    return false;
  }

  if (!cursor.Next("GAMESTATUS", kGameStatusSize, kGameStatusSize, &s)) return false;
  ForEachStatusField(read.status, [&](size_t offset, auto& field) {
    FieldShape<std::remove_cvref_t<decltype(field)>>::Get(s.data + offset, &field);
  });

  // The largest MINICG section accepted, for a thumbnail with both sides at kMaxThumbnailSide.
  const size_t thumbnailLimit = ThumbnailSectionSize(kMaxThumbnailSide, kMaxThumbnailSide);
  if (!cursor.Next("MINICG", 0, thumbnailLimit, &s)) return false;
  // The cursor guarantees only the generic section header, and the MINICG header is longer.
  if (s.size < kThumbnailHeaderSize) {
    *why = "section MINICG has size " + std::to_string(s.size) + ", below its 48-byte header";
    return false;
  }
  {
    // The pixels are read by the stored size and never past the section.
    const int32_t width = ReadI32(s.data + kThumbnailWidth);
    const int32_t height = ReadI32(s.data + kThumbnailHeight);
    // The sides are range-checked before ThumbnailSectionSize, so 4 * width * height can be
    // neither negative nor huge.
    if (width < 0 || height < 0 || width > kMaxThumbnailSide || height > kMaxThumbnailSide) {
      *why = "the thumbnail size " + std::to_string(width) + " x " + std::to_string(height) + " is outside 0.." +
             std::to_string(kMaxThumbnailSide);
      return false;
    }
    // Example: 10 x 10 needs kThumbnailHeaderSize + 400 bytes. A larger section is accepted, and
    // bytes after the pixels are ignored.
    if (ThumbnailSectionSize(width, height) > s.size) {
      *why = "the thumbnail of " + std::to_string(width) + " x " + std::to_string(height) +
             " does not fit in its section of " + std::to_string(s.size) + " bytes";
      return false;
    }
    read.thumbnail.width = width;
    read.thumbnail.height = height;
    read.thumbnail.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < read.thumbnail.pixels.size(); ++i) {
      read.thumbnail.pixels[i] = ReadU32(s.data + kThumbnailPixels + 4 * i);
    }
  }

  if (!cursor.Next("GAMEVAR", kVariablesSize, kVariablesSize, &s)) return false;
  FieldShape<decltype(read.variables)>::Get(s.data + kVariables, &read.variables);
  if (!cursor.Next("EFFECT", kEffectSize, kEffectSize, &s)) return false;
  // The section size was checked exactly, so these fixed-length copies stay inside it.
  read.effect.assign(s.data + kSectionHeaderSize, s.data + kSectionHeaderSize + kEffectBytes);
  if (!cursor.Next("EFFECTFILENAME", kEffectNamesSize, kEffectNamesSize, &s)) return false;
  read.effectNames.assign(s.data + kSectionHeaderSize, s.data + kSectionHeaderSize + kEffectNameBytes);
  if (!cursor.Next("MESSAGE", kMessageSize, kMessageSize, &s)) return false;
  FieldShape<decltype(read.messageLines)>::Get(s.data + kSectionHeaderSize, &read.messageLines);
  if (read.hasExtClass) {
    if (!cursor.Next("OMAKECLASS", kExtClassSize, kExtClassSize, &s)) return false;
    FieldShape<decltype(read.extClass)>::Get(s.data + kSectionHeaderSize, &read.extClass);
  }
  if (read.hasCutin) {
    if (!cursor.Next("CUTIN", kCutinSize, kCutinSize, &s)) return false;
    std::memcpy(read.cutinState.data(), s.data + kCutinState, kCutinStateBytes);
    read.cutinMode = ReadI32(s.data + kCutinMode);
  }
  for (int k = 1; k <= read.record.extensionCount; ++k) {
    // Each extension section may hold at most kMaxExtensionBytes after its header; only its data
    // size is kept, not its bytes.
    if (!cursor.Next("EXT" + std::to_string(k), 0, kSectionHeaderSize + kMaxExtensionBytes, &s)) return false;
    read.extensionSizes.push_back(static_cast<uint32_t>(s.size - kSectionHeaderSize));
  }
  // A file must end exactly at its last announced section.
  if (cursor.Left() > 0) {
    *why = std::to_string(cursor.Left()) + " bytes follow the last section";
    return false;
  }
  *image = std::move(read);
  return true;
}

}  // namespace qvx
