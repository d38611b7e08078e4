// CExecScript: one script interpreter. It walks the records of a compiled script from a position,
// evaluates conditions and expressions, keeps a subroutine call stack of 250 levels and hands every
// statement that needs the game to its CScriptCallBack. It runs until such a statement needs the
// game to act, then returns a run result and keeps its position, so the next Run goes on from there.
//
// A script is outside input: every length, index, table position and jump target is checked, and a
// damaged record becomes an entry in the error record (and the log), never a crash.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script/script_callback.h"
#include "script/script_error.h"
#include "script/script_expression.h"
#include "script/script_format.h"
#include "script/script_trace.h"

namespace qvx {

// Run results.
constexpr int kRunEnded = 10;    // the position passed the end, or the script is empty
constexpr int kRunStopped = -1;  // not loaded, or an error that stops the run
constexpr int kRunSystemCall = 0x11110001;
constexpr int kRunMessage = 0x22220001;  // a message of any kind was handed over
constexpr int kRunWait = 0x22220004;     // a wait with a non-zero value
constexpr int kRunTransition = 0x22220005;
constexpr int kRunChoice = 0x22220006;
// The statement codes 0x55560005, 6, A, B, C, E, 13, 15 and 16 are returned as they are.
// Our own: the run used up its step budget; the next Run goes on from the same position.
constexpr int kRunStepBudgetSpent = 0x7FFF0001;

constexpr int kMaxCallDepth = 250;  // a call that reaches this depth fails
constexpr int kCallStackSlots = 256;

// What the interpreter keeps across a save (positions, depth, call sites, resume numbers).
struct ExecScriptState {
  int32_t position = 0;
  int32_t depth = 0;
  // Call-site numbers of the calls at each depth (what a save keeps). RestoreState puts them into
  // the return-position array; RestoreCallStack turns them back into return positions.
  std::array<int32_t, kCallStackSlots> callStack{};
  int32_t systemResume = 0;
  int32_t scriptResume = 0;
};

class CExecScript {
 public:
  static constexpr int kDefaultCapacityWords = 262144;
  static constexpr int64_t kNoStepLimit = std::numeric_limits<int64_t>::max();
  static constexpr int kMaxArguments = 256;
  static constexpr int kNameSize = 256;  // the file name field, with its NUL

  explicit CExecScript(CScriptCallBack* callback, int capacityWords = kDefaultCapacityWords);

  CExecScript(const CExecScript&) = delete;
  CExecScript& operator=(const CExecScript&) = delete;

  // Reads, unscrambles and indexes a script (a data name such as "spt\a.spt") at position 0, depth
  // 0. Loading the name already loaded (ignoring A-Z case) reads nothing and only rewinds. A name that
  // cannot be read records "Script File not found:%s" and returns false, leaving the interpreter as
  // it was (script, name and position).
  bool Load(std::string_view fileName);
  // The same with the file's bytes (as stored) already in memory; always replaces the script.
  bool LoadFromBytes(std::string_view fileName, std::span<const uint8_t> fileBytes);
  void Unload();

  // Runs from a position (-1: the current one) until a statement needs the game. With a step
  // budget, stops after that many records with kRunStepBudgetSpent.
  int Run(int position = -1, int64_t stepBudget = kNoStepLimit);

  // Positions and state.
  bool SetPosition(int position);  // 0..count; anything else is refused with an error
  int GetPosition() const { return position_; }
  int GetDepth() const { return depth_; }
  int GetSystemResume() const { return systemResume_; }
  int GetScriptResume() const { return scriptResume_; }
  int64_t GetStepCount() const { return stepCount_; }
  int64_t GetLastRunSteps() const { return lastRunSteps_; }
  // Position 0 and depth 0.
  void Rewind();

  ExecScriptState SaveState() const;
  // Checks and applies a saved state: a position outside 0..count or a depth outside 0..249 is
  // recorded as an error and replaced by 0. Returns false when anything was replaced.
  bool RestoreState(const ExecScriptState& state);

  // position = entry table[number + scene entry base] when that index is below the entry count.
  bool JumpToEntry(int number);
  // The case search from the current position; returns the position to go on at, or -1 (not
  // loaded, or nothing usable found: the caller leaves the position as it is).
  int JumpToCase(int value);
  // position = after the record that the stored resume number names in the resume table.
  bool ResumeAfterSystemCall();
  bool ResumeAfterScriptCall();
  // Turns the call-site numbers at each depth back into return positions. A number that names no
  // call record cuts the depth to the levels below it.
  bool RestoreCallStack();
  // position = after the first message record with that number / choice record with that id.
  bool FindMessage(int number);
  bool FindChoice(int id);
  // The number of the first message record at or after the current position, walking record by
  // record as FindMessage does (so a message inside a block counts); -1 when none follows.
  int FindNextMessageNumber() const;

  // The value of the operand at a position and its length in words (0 when it does not fit).
  int32_t Evaluate(int position, int* length);

  // Tables ("" or 0 with an error recorded when the index is bad).
  const char* GetText(int index);
  const char* GetString(int index);
  int32_t GetConstant(int index);

  bool IsLoaded() const { return loaded_; }
  const std::string& GetName() const { return name_; }
  int GetCount() const { return image_.GetCount(); }
  int GetCapacity() const { return image_.GetCapacity(); }
  const ScriptImage& GetImage() const { return image_; }
  ScriptErrorRecord& GetErrors() { return errors_; }
  const ScriptErrorRecord& GetErrors() const { return errors_; }
  int32_t GetWideValue(int slot) const { return evaluator_.GetWideValue(slot); }

  void SetCallBack(CScriptCallBack* callback) { callback_ = callback; }
  // Reports every executed record to the hook; `layer` is passed along in each event.
  void SetTraceHook(ScriptTraceHook* hook, int layer);

 private:
  struct Record {
    int64_t position = 0;
    int32_t length = 0;
    uint32_t recordClass = 0;
    uint32_t code = 0;
    int64_t End() const { return position + length; }
  };

  void Adopt(std::string_view fileName, std::span<const uint8_t> fileBytes);
  // Reads the record at a position; false when its length is 0, negative or runs past the end.
  bool ReadRecord(int64_t position, Record* record) const;
  // Moves *position past the block or single statement there; false (error recorded) when a block
  // length is damaged.
  bool SkipPart(int64_t* position);
  // True when the record holds at least `words` words; records an error otherwise.
  bool Needs(const Record& record, int words);
  int32_t EvaluateIn(const Record& record, int64_t position, int* length);

  // Statement handlers. Each returns a run result, or kContinue to go on with the next record.
  static constexpr int kContinue = 0;
  int ExecuteControl(const Record& record);
  int ExecuteIf(Record record);
  int ExecuteCall(const Record& record);
  int ExecuteReturn(const Record& record);
  int ExecuteScriptChange(const Record& record);
  int ExecuteSystemCall(const Record& record);
  int ExecuteFunction(const Record& record);
  int ExecuteMessage(const Record& record);
  int ExecuteChoice(const Record& record);
  int ExecuteCommand(const Record& record);
  // Evaluates n operands from a position up to `end` into args_; false when one does not fit.
  bool EvaluateArguments(const Record& record, int64_t first, int64_t end, int32_t count);
  // Copies words of the current record into values_.
  std::span<const int32_t> CopyValues(int64_t first, int64_t count);
  // Copies a table text into text_ ("" with an error when the index is bad).
  bool LookUpText(bool stringTable, int64_t index, const char* what);
  void Trace(const Record& record);

  CScriptCallBack* callback_;
  ScriptImage image_;
  ScriptExpressionEvaluator evaluator_;
  ScriptErrorRecord errors_;
  std::string name_;
  bool loaded_ = false;
  int position_ = 0;
  int depth_ = 0;
  std::array<int32_t, kCallStackSlots> returnPositions_{};
  std::array<int32_t, kCallStackSlots> callSites_{};
  int32_t systemResume_ = 0;
  int32_t scriptResume_ = 0;
  int64_t stepCount_ = 0;
  int64_t lastRunSteps_ = 0;
  bool running_ = false;
  // Scratch copies handed to the callback, so that a callback that reloads this interpreter never
  // sees its data change under it.
  std::array<int32_t, kMaxArguments> args_{};
  std::vector<int32_t> values_;
  std::string text_;
  ScriptTraceHook* traceHook_ = nullptr;
  int traceLayer_ = 0;
};

}  // namespace qvx
