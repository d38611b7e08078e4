// The compiled script format: a file of 32-bit little-endian words, stored scrambled
// (script_scramble.h). After unscrambling the words are a header record followed by statement
// records; texts, names, constants and positions live in tables inside the same word array.
//
// Every record starts with three words: its length in words (including this word), its class and
// its code. The next record starts at position + length. Positions are word indexes from the start
// of the file.
//
// ScriptImage is the reader: it holds the loaded words and answers table look-ups with every index
// checked. ScriptWriter is the writer: it lays out records and tables and produces the stored file;
// the statement-level assembler (script_assembler.h) and the script compiler sit on top of it.
#pragma once

#include <bit>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/zeroed_memory.h"

namespace qvx {

static_assert(std::endian::native == std::endian::little, "script words are read in place as little-endian");

// ---- Record layout -------------------------------------------------------------------------------
constexpr int kRecordLength = 0;
constexpr int kRecordClass = 1;
constexpr int kRecordCode = 2;
constexpr int kRecordFirstOperand = 3;
constexpr int kRecordMinimumLength = 3;

// ---- Header (the first record) -------------------------------------------------------------------
constexpr int kHeaderTextCount = 4;  // stored, not read by the engine
constexpr int kHeaderTextTable = 5;
constexpr int kHeaderStringCount = 6;  // stored, not read by the engine
constexpr int kHeaderStringTable = 7;
constexpr int kHeaderEntryCount = 8;
constexpr int kHeaderEntryTable = 9;
constexpr int kHeaderSceneEntryBase = 10;
constexpr int kHeaderConstantTable = 18;
constexpr int kHeaderCallSiteTable = 20;
constexpr int kHeaderCallSiteCount = 21;  // stored, not read by the engine
constexpr int kHeaderSystemResumeTable = 22;
constexpr int kHeaderScriptResumeTable = 23;
// The current layout; a shorter header has no call-site or resume tables (those words read as 0).
constexpr int kScriptHeaderLength = 32;
constexpr int kScriptShortHeaderLength = 24;

// ---- Record classes ------------------------------------------------------------------------------
constexpr uint32_t kRecordClassNoOperation = 0x66660001;
constexpr uint32_t kRecordClassControl = 0x66660002;
constexpr uint32_t kRecordClassSystemCall = 0x66660003;
constexpr uint32_t kRecordClassFunction = 0x66660004;
constexpr uint32_t kRecordClassExpression = 0x66660005;
constexpr uint32_t kRecordClassMessage = 0x66660006;
constexpr uint32_t kRecordClassCommand = 0x66660007;

// ---- Codes of control records --------------------------------------------------------------------
constexpr uint32_t kCodeLabel = 0x55560001;
constexpr uint32_t kCodeIf = 0x55560002;
constexpr uint32_t kCodeElseIf = 0x55560003;
constexpr uint32_t kCodeElse = 0x55560004;
constexpr uint32_t kCodeEndRestart = 0x55560005;    // end: restart the control script
constexpr uint32_t kCodeReturnScript = 0x55560006;  // return from a called script
constexpr uint32_t kCodeReturn = 0x55560007;        // return from a subroutine
constexpr uint32_t kCodeCase = 0x55560008;
constexpr uint32_t kCodeCall = 0x55560009;        // call a subroutine
constexpr uint32_t kCodeCallScript = 0x5556000A;  // call a script one layer down
constexpr uint32_t kCodeEndTitle = 0x5556000B;    // end: return to the title
constexpr uint32_t kCodeEndScene = 0x5556000C;
constexpr uint32_t kCodeYield = 0x5556000E;
constexpr uint32_t kCodeLoop = 0x55560011;
constexpr uint32_t kCodeYieldAlt = 0x55560013;
constexpr uint32_t kCodeJumpScript = 0x55560015;  // jump to a script in the same layer
constexpr uint32_t kCodeCallScriptAlt = 0x55560016;
constexpr uint32_t kCodeJump = 0x55560020;
constexpr uint32_t kCodeBlockStart = 0xA000007B;  // '{'
constexpr uint32_t kCodeBlockEnd = 0xA000007D;    // '}'

// ---- Codes of message records --------------------------------------------------------------------
constexpr uint32_t kCodeMessageKind1 = 0x22220001;
constexpr uint32_t kCodeMessageKind2 = 0x22220002;
constexpr uint32_t kCodeMessageKind3 = 0x22220003;
constexpr uint32_t kCodeWait = 0x22220004;
constexpr uint32_t kCodeTransition = 0x22220005;
constexpr uint32_t kCodeChoice = 0x22220006;

// Message record: word 3 text index, word 4 message number, word 5 (when longer than 5) cut-in.
constexpr int kMessageTextWord = 3;
constexpr int kMessageNumberWord = 4;
constexpr int kMessageCutInWord = 5;

// ---- Operand words -------------------------------------------------------------------------------
constexpr uint32_t kOperandVariable = 0x80000000;    // + n, n < 0x8000
constexpr uint32_t kOperandLiteral = 0x80008000;     // + v, v 0..32767
constexpr uint32_t kOperandShort = 0x90000000;       // + v as a signed 16-bit number
constexpr uint32_t kOperandConstant = 0x91000000;    // + k: entry k of the constant table
constexpr uint32_t kOperandWide = 0x92000000;        // + s: wide-value slot s
constexpr uint32_t kOperandExpression = 0xA0000000;  // token count t, then t tokens
constexpr uint32_t kOperandIndexMask = 0x00FFFFFF;   // index bits of 0x91 and 0x92 words
constexpr int kMaxLiteral = 32767;
constexpr int kMaxVariableNumber = 0x7FFF;

constexpr bool IsVariableOperand(uint32_t word) { return word >= kOperandVariable && word < kOperandLiteral; }
constexpr uint32_t EncodeVariable(int n) { return kOperandVariable + static_cast<uint32_t>(n); }

// ---- Expression operators: 0xA0000000 + class * 0x1000000 + character ----------------------------
constexpr uint32_t kOperatorBase = 0xA0000000;
constexpr uint32_t OperatorWord(int operatorClass, char character) {
  return kOperatorBase + static_cast<uint32_t>(operatorClass) * 0x1000000u + static_cast<uint8_t>(character);
}
constexpr int kOperatorClassPlain = 0;     // '=' assignment, '!' not, arithmetic and bitwise
constexpr int kOperatorClassCompound = 2;  // compound assignment, '=' equality, '!' variable = not value
constexpr int kOperatorClassLogical = 3;   // logical and, or, exclusive or, equality
constexpr int kOperatorClassOrder = 4;     // less than, greater than
constexpr int kOperatorClassCompare = 5;   // not equal, less or equal, greater or equal, equal

// ---- Commands (class 0x66660007): the operand layouts -------------------------------------------
// Command words are handed to the game as they stand (they are not evaluated). countOrValue is word 3;
// values are the words after word 3. Each known code, its name and its layout are a row of
// command_table.h.
enum class CommandShape {
  kNone,            // no operands
  kValue,           // word 3: one value
  kValueList,       // word 3: count n; words 4 .. 4 + n - 1: the values
  kLayerAndName,    // word 3: layer; word 4: string index of a name
  kName,            // word 3: string index of a name or text
  kNamedValueList,  // word 3: count n; n values; then the string index of a name (handed over first)
  kRaw,             // a code the engine does not know: word 3 (0 when absent) and every word after it
};

// ---- Limits --------------------------------------------------------------------------------------
// Largest script file the engine reads. Far above any real script; keeps positions in int range.
constexpr size_t kMaxScriptFileBytes = size_t{64} << 20;

// ---- Reading -------------------------------------------------------------------------------------
struct ScriptHeader {
  int32_t length = 0;
  int32_t textTable = 0;
  int32_t stringTable = 0;
  int32_t entryCount = 0;
  int32_t entryTable = 0;
  int32_t sceneEntryBase = 0;
  int32_t constantTable = 0;
  int32_t callSiteTable = 0;
  int32_t systemResumeTable = 0;
  int32_t scriptResumeTable = 0;
};

// Why a table look-up failed.
enum class TableLookup {
  kOk,
  kNoTable,           // the header gives no table (position 0 or outside the script)
  kIndexOutOfRange,   // the entry lies outside the script, or past the entry count
  kTargetOutOfRange,  // the entry points outside the script
  kUnterminated,      // a text runs to the end of the script without a NUL byte
};
const char* DescribeTableLookup(TableLookup result);

class ScriptImage {
 public:
  explicit ScriptImage(int capacityWords);

  int GetCapacity() const { return capacity_; }
  int GetCount() const { return count_; }

  // Takes a file's bytes as stored. When the file fills the buffer (capacity or more words), the
  // capacity grows to ((size + 3) / 4 + 2047) rounded down to a multiple of 1024 words; it never
  // shrinks. Whole words are unscrambled; trailing bytes that do not fill a word are ignored. The
  // caller keeps sizes below kMaxScriptFileBytes.
  void Assign(std::span<const uint8_t> fileBytes);
  // Takes words that are already plain (no scrambling). Same growth rule.
  void AssignPlainWords(std::span<const uint32_t> words);
  void Clear();

  // The word at a position; 0 outside 0..count-1.
  uint32_t Word(int64_t position) const {
    return position >= 0 && position < count_ ? words_[static_cast<size_t>(position)] : 0;
  }
  int32_t SignedWord(int64_t position) const { return static_cast<int32_t>(Word(position)); }
  bool Contains(int64_t position) const { return position >= 0 && position < count_; }
  // The loaded words; there is always one zero word after the last one.
  const uint32_t* Words() const { return words_.data(); }

  const ScriptHeader& GetHeader() const { return header_; }

  // Table look-ups. Entry k of a table is the word at table + k.
  TableLookup Text(int64_t index, const char** text) const;
  TableLookup String(int64_t index, const char** text) const;
  TableLookup Constant(int64_t index, int32_t* value) const;
  // Entry-table position k (k < the header's entry count); the target lies inside the script.
  TableLookup EntryPosition(int64_t index, int32_t* position) const;
  TableLookup CallSitePosition(int64_t index, int32_t* position) const;
  TableLookup SystemResumePosition(int64_t index, int32_t* position) const;
  TableLookup ScriptResumePosition(int64_t index, int32_t* position) const;
  // The NUL-terminated bytes that start at a word position.
  TableLookup TextAt(int64_t position, const char** text) const;

 private:
  void Grow(size_t fileBytes, size_t words);
  void ReadHeader();
  TableLookup TableEntry(int32_t table, int64_t index, int32_t* value) const;
  TableLookup PositionEntry(int32_t table, int64_t index, int32_t* position) const;
  TableLookup TextEntry(int32_t table, int64_t index, const char** text) const;

  int capacity_;
  int count_ = 0;
  // capacity_ + 1 words; the word after the last loaded one is 0. The buffers are megabytes; their
  // untouched part stays unmapped.
  std::vector<uint32_t, ZeroedAllocator<uint32_t>> words_;
  ScriptHeader header_;
};

// ---- Writing -------------------------------------------------------------------------------------
// Scrambles plain words into the stored file bytes, and back.
std::vector<uint8_t> ScrambleScriptWords(std::span<const uint32_t> words);
std::vector<uint32_t> UnscrambleScriptBytes(std::span<const uint8_t> bytes);

// Lays out a compiled script: the header, the records in the order they are appended, then one
// no-operation record that holds the tables and the text bytes (so a script that runs off its last
// statement ends). Positions handed out while appending stay valid in the result.
class ScriptWriter {
 public:
  // A header length below 32 leaves out the call-site and resume tables.
  explicit ScriptWriter(int headerLength = kScriptHeaderLength);

  // Position the next record gets.
  int GetPosition() const { return static_cast<int>(code_.size()); }
  int GetHeaderLength() const { return headerLength_; }

  // Appends a record of 3 + operands.size() words; returns its position.
  int AppendRecord(uint32_t recordClass, uint32_t code, std::span<const uint32_t> operands);
  // Appends raw words (used to build damaged scripts on purpose); returns the first position.
  int AppendWords(std::span<const uint32_t> words);
  uint32_t GetWord(int position) const { return code_.at(static_cast<size_t>(position)); }
  void SetWord(int position, uint32_t value) { code_.at(static_cast<size_t>(position)) = value; }

  // Tables; each returns the new entry's index.
  int AddText(std::string_view bytes);
  int AddString(std::string_view bytes);
  int AddConstant(int32_t value);
  int AddEntry(int position);
  void SetEntry(int index, int position) { entries_.at(static_cast<size_t>(index)) = position; }
  int GetEntryCount() const { return static_cast<int>(entries_.size()); }
  void SetSceneEntryBase(int index) { sceneEntryBase_ = index; }
  int AddCallSite(int position);
  int AddSystemResume(int position);
  int AddScriptResume(int position);

  // Overrides a header word that Finish would compute (for scripts damaged on purpose).
  void SetHeaderWord(int index, uint32_t value) { headerOverrides_[index] = value; }

  // The plain words of the finished script, and the scrambled file.
  std::vector<uint32_t> FinishWords() const;
  std::vector<uint8_t> FinishFile() const { return ScrambleScriptWords(FinishWords()); }

 private:
  int headerLength_;
  std::vector<uint32_t> code_;
  std::vector<std::string> texts_;
  std::vector<std::string> strings_;
  std::vector<int32_t> constants_;
  std::vector<int32_t> entries_;
  int sceneEntryBase_ = 0;
  std::vector<int32_t> callSites_;
  std::vector<int32_t> systemResumes_;
  std::vector<int32_t> scriptResumes_;
  std::map<int, uint32_t> headerOverrides_;
};

}  // namespace qvx
