/*
 * ScriptImage holds a loaded script's words and reads the header record into fixed fields, and
 * ScriptWriter builds such word arrays. Assign or AssignPlainWords must run before any look-up,
 * because they set count_ and header_, and every bounds check reads both. Look-ups chain through
 * private helpers: Text and String go through TextEntry, then TableEntry, then TextAt, while the
 * position tables go through PositionEntry, which also checks that the entry's target lies inside
 * the script. ScriptWriter hands out positions while code is appended, and FinishWords places
 * every table and text after the code, so those positions stay valid.
 */
#include "script/script_format.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "script/script_scramble.h"

namespace qvx {

const char* DescribeTableLookup(TableLookup result) {
  switch (result) {
    case TableLookup::kOk:
      return "ok";
    case TableLookup::kNoTable:
      return "the script has no such table";
    case TableLookup::kIndexOutOfRange:
      return "index out of range";
    case TableLookup::kTargetOutOfRange:
      return "entry points outside the script";
    case TableLookup::kUnterminated:
      return "text runs to the end of the script";
  }
  // The switch has no default, so a value outside the enumerators, such as one cast from an int,
  // ends up here.
  return "?";
}

// ---- ScriptImage ---------------------------------------------------------------------------------

ScriptImage::ScriptImage(int capacityWords) : capacity_(std::max(capacityWords, 1)) {
  // One word beyond capacity, so the zero word after the last loaded word fits even when the
  // script fills the capacity.
  words_.resize(static_cast<size_t>(capacity_) + 1);
}

void ScriptImage::Grow(size_t fileBytes, size_t words) {
  // Only a file that reaches capacity grows the buffer; a smaller one reuses it. Example: a
  // 10000-byte file is 2500 words, and (2500 + 2047) / 1024 * 1024 gives 4096 words.
  if (words < static_cast<size_t>(capacity_)) return;
  size_t grown = ((fileBytes + 3) / 4 + 2047) / 1024 * 1024;
  capacity_ = static_cast<int>(grown);
  // The old contents are dropped; the callers overwrite words 0..count-1 right after this.
  words_ = std::vector<uint32_t, ZeroedAllocator<uint32_t>>(grown + 1);
}

void ScriptImage::Assign(std::span<const uint8_t> fileBytes) {
  // Integer division drops trailing bytes, so a 10-byte file gives 2 words.
  size_t words = fileBytes.size() / 4;
  Grow(fileBytes.size(), words);
  for (size_t i = 0; i < words; ++i) {
    uint32_t stored;
    std::memcpy(&stored, fileBytes.data() + i * 4, 4);
    // Unscrambling takes the word index, so each word must be decoded with its own position i.
    words_[i] = UnscrambleScriptWord(stored, static_cast<uint32_t>(i));
  }
  count_ = static_cast<int>(words);
  words_[words] = 0;
  // The header is read after count_ is set, because SignedWord returns 0 past count_.
  ReadHeader();
}

void ScriptImage::AssignPlainWords(std::span<const uint32_t> words) {
  // Passing words * 4 as the byte size applies the same rounding as a file of that size.
  Grow(words.size() * 4, words.size());
  std::copy(words.begin(), words.end(), words_.begin());
  count_ = static_cast<int>(words.size());
  words_[words.size()] = 0;
  ReadHeader();
}

// The buffer and capacity stay. With count_ 0, Contains fails everywhere and table look-ups report
// kNoTable.
void ScriptImage::Clear() {
  count_ = 0;
  words_[0] = 0;
  header_ = ScriptHeader{};
}

void ScriptImage::ReadHeader() {
  header_ = ScriptHeader{};
  if (count_ == 0) return;
  // Word 0 is the header record's own length word.
  header_.length = SignedWord(0);
  // Words the header does not have (past its length or past the script) read as 0.
  auto word = [this](int index) { return index < header_.length ? SignedWord(index) : 0; };
  header_.textTable = word(kHeaderTextTable);
  header_.stringTable = word(kHeaderStringTable);
  header_.entryCount = word(kHeaderEntryCount);
  header_.entryTable = word(kHeaderEntryTable);
  header_.sceneEntryBase = word(kHeaderSceneEntryBase);
  header_.constantTable = word(kHeaderConstantTable);
  // A 24-word header still covers words 20..23, so this length check, not the lambda, keeps those
  // fields 0 and their look-ups at kNoTable.
  if (header_.length >= kScriptHeaderLength) {
    header_.callSiteTable = word(kHeaderCallSiteTable);
    header_.systemResumeTable = word(kHeaderSystemResumeTable);
    header_.scriptResumeTable = word(kHeaderScriptResumeTable);
  }
}

TableLookup ScriptImage::TableEntry(int32_t table, int64_t index, int32_t* value) const {
  // Position 0 is the header: a table there means the script has none.
  if (table <= 0 || table >= count_) return TableLookup::kNoTable;
  // Computed in 64 bits so table + index cannot overflow. Example: table 100, index 5 reads word
  // 105.
  int64_t at = static_cast<int64_t>(table) + index;
  if (index < 0 || !Contains(at)) return TableLookup::kIndexOutOfRange;
  *value = SignedWord(at);
  return TableLookup::kOk;
}

TableLookup ScriptImage::PositionEntry(int32_t table, int64_t index, int32_t* position) const {
  int32_t value = 0;
  TableLookup result = TableEntry(table, index, &value);
  if (result != TableLookup::kOk) return result;
  // The entry's value must itself be a position inside the script.
  if (!Contains(value)) return TableLookup::kTargetOutOfRange;
  *position = value;
  return TableLookup::kOk;
}

TableLookup ScriptImage::TextAt(int64_t position, const char** text) const {
  if (!Contains(position)) return TableLookup::kTargetOutOfRange;
  // The text is read in place; the little-endian assertion keeps the bytes in file order.
  const char* start = reinterpret_cast<const char*>(words_.data() + position);
  // Only the bytes up to the last loaded word are searched. Example: count 10, position 8 gives 8
  // bytes. The extra zero word after the script is not counted.
  size_t available = static_cast<size_t>(count_ - position) * 4;
  if (std::memchr(start, 0, available) == nullptr) return TableLookup::kUnterminated;
  *text = start;
  return TableLookup::kOk;
}

TableLookup ScriptImage::TextEntry(int32_t table, int64_t index, const char** text) const {
  int32_t position = 0;
  // The table entry is a word position; TextAt then checks it and looks for the NUL.
  TableLookup result = TableEntry(table, index, &position);
  if (result != TableLookup::kOk) return result;
  return TextAt(position, text);
}

TableLookup ScriptImage::Text(int64_t index, const char** text) const {
  return TextEntry(header_.textTable, index, text);
}

TableLookup ScriptImage::String(int64_t index, const char** text) const {
  return TextEntry(header_.stringTable, index, text);
}

TableLookup ScriptImage::Constant(int64_t index, int32_t* value) const {
  return TableEntry(header_.constantTable, index, value);
}

TableLookup ScriptImage::EntryPosition(int64_t index, int32_t* position) const {
  // The entry table has its own count, so it is checked here as well as inside the script by
  // PositionEntry.
  if (header_.entryTable <= 0 || header_.entryTable >= count_) return TableLookup::kNoTable;
  if (index < 0 || index >= header_.entryCount) return TableLookup::kIndexOutOfRange;
  return PositionEntry(header_.entryTable, index, position);
}

TableLookup ScriptImage::CallSitePosition(int64_t index, int32_t* position) const {
  return PositionEntry(header_.callSiteTable, index, position);
}

TableLookup ScriptImage::SystemResumePosition(int64_t index, int32_t* position) const {
  return PositionEntry(header_.systemResumeTable, index, position);
}

TableLookup ScriptImage::ScriptResumePosition(int64_t index, int32_t* position) const {
  return PositionEntry(header_.scriptResumeTable, index, position);
}

// ---- Scrambling ----------------------------------------------------------------------------------

std::vector<uint8_t> ScrambleScriptWords(std::span<const uint32_t> words) {
  // Each word is scrambled with its own index and stored in native little-endian byte order.
  std::vector<uint8_t> bytes(words.size() * 4);
  for (size_t i = 0; i < words.size(); ++i) {
    uint32_t stored = ScrambleScriptWord(words[i], static_cast<uint32_t>(i));
    std::memcpy(bytes.data() + i * 4, &stored, 4);
  }
  return bytes;
}

std::vector<uint32_t> UnscrambleScriptBytes(std::span<const uint8_t> bytes) {
  // As in Assign, trailing bytes that do not fill a word are dropped.
  std::vector<uint32_t> words(bytes.size() / 4);
  for (size_t i = 0; i < words.size(); ++i) {
    uint32_t stored;
    std::memcpy(&stored, bytes.data() + i * 4, 4);
    words[i] = UnscrambleScriptWord(stored, static_cast<uint32_t>(i));
  }
  return words;
}

// ---- ScriptWriter --------------------------------------------------------------------------------

ScriptWriter::ScriptWriter(int headerLength) : headerLength_(std::max(headerLength, kHeaderConstantTable + 1)) {
  // The header words start as zeros, so the first record lands at position headerLength_; the
  // minimum of 19 words leaves room for the constant-table word that FinishWords writes.
  code_.assign(static_cast<size_t>(headerLength_), 0);
}

int ScriptWriter::AppendRecord(uint32_t recordClass, uint32_t code, std::span<const uint32_t> operands) {
  int position = GetPosition();
  // The length counts the three fixed words, so a record with two operands has length 5.
  code_.push_back(static_cast<uint32_t>(kRecordMinimumLength + operands.size()));
  code_.push_back(recordClass);
  code_.push_back(code);
  code_.insert(code_.end(), operands.begin(), operands.end());
  return position;
}

int ScriptWriter::AppendWords(std::span<const uint32_t> words) {
  int position = GetPosition();
  code_.insert(code_.end(), words.begin(), words.end());
  return position;
}

int ScriptWriter::AddText(std::string_view bytes) {
  texts_.emplace_back(bytes);
  return static_cast<int>(texts_.size()) - 1;
}

int ScriptWriter::AddString(std::string_view bytes) {
  strings_.emplace_back(bytes);
  return static_cast<int>(strings_.size()) - 1;
}

int ScriptWriter::AddConstant(int32_t value) {
  constants_.push_back(value);
  return static_cast<int>(constants_.size()) - 1;
}

int ScriptWriter::AddEntry(int position) {
  entries_.push_back(position);
  return static_cast<int>(entries_.size()) - 1;
}

int ScriptWriter::AddCallSite(int position) {
  callSites_.push_back(position);
  return static_cast<int>(callSites_.size()) - 1;
}

int ScriptWriter::AddSystemResume(int position) {
  systemResumes_.push_back(position);
  return static_cast<int>(systemResumes_.size()) - 1;
}

int ScriptWriter::AddScriptResume(int position) {
  scriptResumes_.push_back(position);
  return static_cast<int>(scriptResumes_.size()) - 1;
}

std::vector<uint32_t> ScriptWriter::FinishWords() const {
  // FinishWords works on a copy, so it can run more than once and leaves the writer unchanged.
  std::vector<uint32_t> out = code_;
  bool fullHeader = headerLength_ >= kScriptHeaderLength;
  out[kRecordLength] = static_cast<uint32_t>(headerLength_);

  // An empty table gets position 0: the reader then knows the script has none.
  auto appendTable = [&out](const std::vector<int32_t>& values) {
    if (values.empty()) return uint32_t{0};
    uint32_t position = static_cast<uint32_t>(out.size());
    for (int32_t value : values) out.push_back(static_cast<uint32_t>(value));
    return position;
  };
  // The tables and texts follow the last statement inside one no-operation record, so a script that
  // runs off its last statement ends there.
  size_t tableRecord = out.size();
  // This is a placeholder for the record's length, filled in once the texts are placed.
  out.push_back(0);
  out.push_back(kRecordClassNoOperation);
  out.push_back(0);
  // The text and string tables are filled once the text bytes have their places.
  uint32_t textTable = texts_.empty() ? 0 : static_cast<uint32_t>(out.size());
  out.resize(out.size() + texts_.size(), 0);
  uint32_t stringTable = strings_.empty() ? 0 : static_cast<uint32_t>(out.size());
  out.resize(out.size() + strings_.size(), 0);
  uint32_t entryTable = appendTable(entries_);
  uint32_t constantTable = appendTable(constants_);
  // With a short header these tables are left out even when entries were added.
  uint32_t callSiteTable = fullHeader ? appendTable(callSites_) : 0;
  uint32_t systemResumeTable = fullHeader ? appendTable(systemResumes_) : 0;
  uint32_t scriptResumeTable = fullHeader ? appendTable(scriptResumes_) : 0;

  auto appendText = [&out](const std::string& text) {
    uint32_t position = static_cast<uint32_t>(out.size());
    // For example, 3 bytes take 1 word and 4 bytes take 2 words; the zero-filled resize supplies
    // the NUL and the padding.
    size_t words = text.size() / 4 + 1;  // always room for the NUL
    size_t start = out.size();
    out.resize(start + words, 0);
    std::memcpy(out.data() + start, text.data(), text.size());
    return position;
  };
  for (size_t i = 0; i < texts_.size(); ++i) out[textTable + i] = appendText(texts_[i]);
  for (size_t i = 0; i < strings_.size(); ++i) out[stringTable + i] = appendText(strings_[i]);
  // The no-operation record spans from its start to the end of the file, so it covers every table
  // and text.
  out[tableRecord] = static_cast<uint32_t>(out.size() - tableRecord);

  // Header words are written last, once every table position is known; they overwrite the zeros
  // reserved in the constructor.
  out[kHeaderTextCount] = static_cast<uint32_t>(texts_.size());
  out[kHeaderTextTable] = textTable;
  out[kHeaderStringCount] = static_cast<uint32_t>(strings_.size());
  out[kHeaderStringTable] = stringTable;
  out[kHeaderEntryCount] = static_cast<uint32_t>(entries_.size());
  out[kHeaderEntryTable] = entryTable;
  out[kHeaderSceneEntryBase] = static_cast<uint32_t>(sceneEntryBase_);
  out[kHeaderConstantTable] = constantTable;
  if (fullHeader) {
    out[kHeaderCallSiteTable] = callSiteTable;
    out[kHeaderCallSiteCount] = static_cast<uint32_t>(callSites_.size());
    out[kHeaderSystemResumeTable] = systemResumeTable;
    out[kHeaderScriptResumeTable] = scriptResumeTable;
  }
  // Overrides are applied after everything else so they win; an index outside the header throws
  // std::out_of_range.
  for (const auto& [index, value] : headerOverrides_) {
    if (index < 0 || index >= headerLength_) throw std::out_of_range("header word outside the header");
    out[static_cast<size_t>(index)] = value;
  }
  return out;
}

}  // namespace qvx
