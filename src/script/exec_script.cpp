/*
 * Interprets a loaded script image record by record. Load and LoadFromBytes hand the bytes to
 * Adopt. Run then steps from position_ and dispatches each record by class to the Execute methods,
 * which move position_ and report to the callback. Run returns when a record needs the game
 * (message, wait, transition, choice, system call, script change or end), when the step budget is
 * spent, or at the end. Subroutine calls store return positions and call-site numbers in arrays
 * indexed by depth_. SaveState and RestoreState carry position, depth and resume indexes, and
 * RestoreCallStack and the Resume methods turn saved numbers back into positions.
 */
#include "script/exec_script.h"

#include <algorithm>
#include <optional>

#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "platform/text_codec.h"
#include "script/command_table.h"

namespace qvx {

namespace {

// Casts to long long so int64_t values match %lld in the error formats.
long long AsLong(int64_t value) { return static_cast<long long>(value); }

// Sets the flag while the guard lives and clears it on every way out of Run, so a Run started from
// a callback during a run is refused.
class RunningFlag {
 public:
  explicit RunningFlag(bool* flag) : flag_(flag) { *flag_ = true; }
  ~RunningFlag() { *flag_ = false; }

 private:
  bool* flag_;
};

}  // namespace

// Recorded errors are passed to the callback as their listener. Run executes nothing while
// callback_ is null.
CExecScript::CExecScript(CScriptCallBack* callback, int capacityWords) : callback_(callback), image_(capacityWords) {
  errors_.SetListener(callback_);
}

// ---- Loading -------------------------------------------------------------------------------------

bool CExecScript::Load(std::string_view fileName) {
  if (fileName.empty()) return false;
  // CP932 names: A-Z are folded, the second bytes of double-byte characters are not (ア and ヂ differ
  // only in letter case there).
  if (loaded_ && EqualsIgnoringCaseCp932(fileName, name_)) {
    // Loading the same name again only rewinds. Position and call depth go back to zero, and the
    // file is not read again.
    Rewind();
    return true;
  }
  // Names must fit in kNameSize - 1 bytes. The cut copy is only for the error message.
  std::string shown(fileName.substr(0, std::min<size_t>(fileName.size(), kNameSize - 1)));
  if (fileName.size() >= static_cast<size_t>(kNameSize)) {
    errors_.RecordFormat("script name longer than %d bytes: %s", kNameSize - 1, shown.c_str());
    return false;
  }
  std::optional<std::string> path = ResolveDataPath(fileName);
  std::vector<uint8_t> bytes;
  // A path that does not resolve is treated as kNotFound, so both cases give the same not-found
  // error.
  ReadStatus status = path ? ReadWholeFile(*path, &bytes, kMaxScriptFileBytes) : ReadStatus::kNotFound;
  if (status != ReadStatus::kOk) {
    // The file is read before anything changes: a failed load leaves the interpreter as it was, so
    // the new name is not remembered and the next Load of it reads the file again.
    errors_.RecordFormat(kErrorScriptNotFoundFormat, shown.c_str());
    return false;
  }
  Adopt(fileName, bytes);
  return true;
}

bool CExecScript::LoadFromBytes(std::string_view fileName, std::span<const uint8_t> fileBytes) {
  if (fileBytes.size() > kMaxScriptFileBytes) {
    errors_.RecordFormat("script larger than %zu bytes", kMaxScriptFileBytes);
    return false;
  }
  // Unlike Load, an overlong name is cut rather than refused, and there is no same-name shortcut:
  // the bytes are always adopted.
  Adopt(fileName.substr(0, std::min<size_t>(fileName.size(), kNameSize - 1)), fileBytes);
  return true;
}

// Replaces the image, resets position and call depth, and gives errors_ the new name as its
// context. Run resets the step count later, when it finds depth zero.
void CExecScript::Adopt(std::string_view fileName, std::span<const uint8_t> fileBytes) {
  image_.Assign(fileBytes);
  name_.assign(fileName);
  loaded_ = true;
  position_ = 0;
  depth_ = 0;
  errors_.SetContext(name_);
}

// After this, Run returns kRunStopped, even from inside a running loop, since the loop checks
// loaded_ before each record.
void CExecScript::Unload() {
  image_.Clear();
  name_.clear();
  loaded_ = false;
  position_ = 0;
  depth_ = 0;
}

void CExecScript::Rewind() {
  position_ = 0;
  depth_ = 0;
}

void CExecScript::SetTraceHook(ScriptTraceHook* hook, int layer) {
  traceHook_ = hook;
  traceLayer_ = layer;
}

// ---- Records -------------------------------------------------------------------------------------

bool CExecScript::ReadRecord(int64_t position, Record* record) const {
  // A record's first word is its length in words, counting itself. A length of zero or less, or
  // one reaching past the image, fails. Class and code read as 0 when the record is too short to
  // hold them.
  if (!image_.Contains(position)) return false;
  int32_t length = image_.SignedWord(position);
  if (length <= 0 || position + length > image_.GetCount()) return false;
  record->position = position;
  record->length = length;
  record->recordClass = length > kRecordClass ? image_.Word(position + kRecordClass) : 0;
  record->code = length > kRecordCode ? image_.Word(position + kRecordCode) : 0;
  return true;
}

// Reports the short record and returns false. Each caller decides whether to skip the record or
// stop.
bool CExecScript::Needs(const Record& record, int words) {
  if (record.length >= words) return true;
  errors_.RecordFormat("record at %lld (class 0x%08X code 0x%08X) has %d words; its operands need %d",
                       AsLong(record.position), record.recordClass, record.code, record.length, words);
  return false;
}

bool CExecScript::SkipPart(int64_t* position) {
  Record part;
  if (!ReadRecord(*position, &part)) return true;  // the end, or a damaged record Run reports itself
  if (part.recordClass == kRecordClassControl && part.code == kCodeBlockStart) {
    // Word 3 of a block start is the length of the whole block measured from the start record. It
    // reads as -1 when missing, which fails the check below. For example, a 4-word start at 100
    // with block length 20 moves the position to 120.
    int32_t blockLength = part.length > kRecordFirstOperand ? image_.SignedWord(part.position + 3) : -1;
    if (blockLength < part.length || part.position + blockLength > image_.GetCount()) {
      errors_.RecordFormat("block at %lld: length %d runs outside the script", AsLong(part.position), blockLength);
      return false;
    }
    *position += blockLength;
    return true;
  }
  *position += part.length;
  return true;
}

// Evaluation is bounded by the record's end, so an operand cannot read into the next record.
// Evaluate below is bounded only by the image end.
int32_t CExecScript::EvaluateIn(const Record& record, int64_t position, int* length) {
  return evaluator_.Evaluate(image_, position, record.End(), *callback_, errors_, length);
}

int32_t CExecScript::Evaluate(int position, int* length) {
  return evaluator_.Evaluate(image_, position, image_.GetCount(), *callback_, errors_, length);
}

// Refills values_ and returns a view of it. The view holds only until values_ is next reused, here
// or by ExecuteChoice.
std::span<const int32_t> CExecScript::CopyValues(int64_t first, int64_t count) {
  values_.clear();
  for (int64_t i = 0; i < count; ++i) values_.push_back(image_.SignedWord(first + i));
  return values_;
}

// On failure text_ is emptied, so GetText, GetString and the message handlers get an empty string
// rather than stale text.
bool CExecScript::LookUpText(bool stringTable, int64_t index, const char* what) {
  const char* text = nullptr;
  TableLookup result = stringTable ? image_.String(index, &text) : image_.Text(index, &text);
  if (result != TableLookup::kOk) {
    errors_.RecordFormat("%s %lld: %s", what, AsLong(index), DescribeTableLookup(result));
    text_.clear();
    return false;
  }
  text_.assign(text);
  return true;
}

const char* CExecScript::GetText(int index) {
  LookUpText(false, index, "text");
  return text_.c_str();
}

const char* CExecScript::GetString(int index) {
  LookUpText(true, index, "string");
  return text_.c_str();
}

// A failed lookup is recorded and gives 0.
int32_t CExecScript::GetConstant(int index) {
  int32_t value = 0;
  TableLookup result = image_.Constant(index, &value);
  if (result != TableLookup::kOk) {
    errors_.RecordFormat("constant %d: %s", index, DescribeTableLookup(result));
    return 0;
  }
  return value;
}

// Called for every record Run reads, before its minimum-length check. The event holds pointers to
// name_ and image_ rather than copies.
void CExecScript::Trace(const Record& record) {
  ScriptTraceEvent event;
  event.layer = traceLayer_;
  event.scriptName = name_.c_str();
  event.position = static_cast<int>(record.position);
  event.length = record.length;
  event.recordClass = record.recordClass;
  event.code = record.code;
  event.image = &image_;
  traceHook_->OnStatement(event);
}

// ---- Run -----------------------------------------------------------------------------------------

int CExecScript::Run(int position, int64_t stepBudget) {
  // lastRunSteps_ counts records read by this call only. stepCount_ counts across calls.
  lastRunSteps_ = 0;
  if (!loaded_ || callback_ == nullptr) return kRunStopped;
  if (running_) {
    errors_.Record("Run called while the script is running");
    return kRunStopped;
  }
  RunningFlag running(&running_);
  // -1 continues from position_. A position past the end is clamped to the end, which returns
  // kRunEnded.
  if (position != -1) {
    if (position < 0) {
      errors_.RecordFormat("run from position %d", position);
      return kRunStopped;
    }
    position_ = std::min(position, image_.GetCount());
  }
  if (position_ >= image_.GetCount()) return kRunEnded;
  // stepCount_ resets only when no subroutine is active, so steps inside a subroutine add up
  // across Run calls.
  if (depth_ == 0) stepCount_ = 0;

  for (;;) {
    if (!loaded_) return kRunStopped;  // a callback unloaded the script
    if (position_ >= image_.GetCount()) return kRunEnded;
    // The budget is checked before a record is taken, so a budget of 0 returns at once and runs
    // nothing.
    if (lastRunSteps_ >= stepBudget) return kRunStepBudgetSpent;
    ++stepCount_;
    ++lastRunSteps_;
    int32_t length = image_.SignedWord(position_);
    // A zero length word is reported and ends the run, rather than reading the same place forever.
    if (length == 0) {
      errors_.Record(kErrorNoMoreScript);
      return kRunEnded;
    }
    Record record;
    if (!ReadRecord(position_, &record)) {
      errors_.RecordFormat("record at %d: length %d runs past the end of the script (%d words)", position_, length,
                           image_.GetCount());
      return kRunEnded;
    }
    if (traceHook_ != nullptr) Trace(record);
    // Records shorter than the minimum are reported, then skipped by their own length, and the run
    // goes on.
    if (record.length < kRecordMinimumLength) {
      Needs(record, kRecordMinimumLength);
      position_ += record.length;
      continue;
    }
    int result = kContinue;
    switch (record.recordClass) {
      case kRecordClassControl:
        result = ExecuteControl(record);
        break;
      case kRecordClassSystemCall:
        result = ExecuteSystemCall(record);
        break;
      case kRecordClassFunction:
        result = ExecuteFunction(record);
        break;
      case kRecordClassExpression: {
        // An expression record is evaluated from word 3 for its effects. Its value is dropped.
        if (Needs(record, 4)) {
          int operandLength = 0;
          EvaluateIn(record, record.position + 3, &operandLength);
        }
        position_ = static_cast<int>(record.End());
        break;
      }
      case kRecordClassMessage:
        result = ExecuteMessage(record);
        break;
      case kRecordClassCommand:
        result = ExecuteCommand(record);
        break;
      default:  // no operation, the header, and every class the engine does not know
        position_ = static_cast<int>(record.End());
        break;
    }
    // Any other result ends this Run call and is returned to the caller.
    if (result != kContinue) return result;
  }
}

int CExecScript::ExecuteControl(const Record& record) {
  switch (record.code) {
    case kCodeIf:
      return ExecuteIf(record);
    case kCodeLoop: {
      int32_t condition = 0;
      // A condition of 0 or less, or a record too short to hold one, skips the part that follows.
      // Otherwise execution enters the part.
      if (Needs(record, 4)) {
        int length = 0;
        condition = EvaluateIn(record, record.position + 3, &length);
      }
      int64_t next = record.End();
      if (condition <= 0 && !SkipPart(&next)) return kRunStopped;
      position_ = static_cast<int>(next);
      return kContinue;
    }
    case kCodeElseIf:
    case kCodeElse:
    case kCodeCase: {
      // Reached in sequence: the part before ran, so this part is passed over.
      int64_t next = record.End();
      if (!SkipPart(&next)) return kRunStopped;
      position_ = static_cast<int>(next);
      return kContinue;
    }
    case kCodeCall:
      return ExecuteCall(record);
    case kCodeReturn:
      return ExecuteReturn(record);
    case kCodeJump: {
      if (!Needs(record, 4)) return kRunStopped;
      int32_t target = image_.SignedWord(record.position + 3);
      // The target may equal the count, which lands at the end and makes Run return kRunEnded.
      if (target < 0 || target > image_.GetCount()) {
        errors_.RecordFormat("jump at %lld to %d, outside the script", AsLong(record.position), target);
        return kRunStopped;
      }
      position_ = target;
      return kContinue;
    }
    // These codes leave position_ on the record itself. The three codes below move past their
    // record before returning.
    case kCodeEndRestart:
    case kCodeEndTitle:
    case kCodeReturnScript:
      return static_cast<int>(record.code);
    case kCodeEndScene:
    case kCodeYield:
    case kCodeYieldAlt:
      position_ = static_cast<int>(record.End());
      return static_cast<int>(record.code);
    case kCodeCallScript:
    case kCodeCallScriptAlt:
    case kCodeJumpScript:
      return ExecuteScriptChange(record);
    default:  // labels, block starts and ends, codes the engine does not know
      position_ = static_cast<int>(record.End());
      return kContinue;
  }
}

// Walks an if/elif/else chain. A false condition skips its part and looks at the next record. An
// else runs its part, and an elif repeats the test with its own record. Anything else continues
// after the skipped part. For example, with if false then elif true, the if part is skipped and
// the elif part runs.
int CExecScript::ExecuteIf(Record record) {
  for (;;) {
    int32_t condition = 0;
    if (Needs(record, 4)) {
      int length = 0;
      condition = EvaluateIn(record, record.position + 3, &length);
    }
    if (condition > 0) {
      position_ = static_cast<int>(record.End());  // the then-part runs
      return kContinue;
    }
    int64_t next = record.End();
    if (!SkipPart(&next)) return kRunStopped;
    Record following;
    if (ReadRecord(next, &following) && following.recordClass == kRecordClassControl) {
      if (following.code == kCodeElse) {
        position_ = static_cast<int>(following.End());  // the else-part runs
        return kContinue;
      }
      if (following.code == kCodeElseIf) {
        record = following;
        continue;
      }
    }
    position_ = static_cast<int>(next);  // no part ran
    return kContinue;
  }
}

int CExecScript::ExecuteCall(const Record& record) {
  if (!Needs(record, 5)) return kRunStopped;
  int32_t entry = image_.SignedWord(record.position + 3);
  int32_t target = 0;
  TableLookup lookup = image_.EntryPosition(entry, &target);
  if (lookup != TableLookup::kOk) {
    errors_.RecordFormat("call at %lld to subroutine %d: %s", AsLong(record.position), entry,
                         DescribeTableLookup(lookup));
    return kRunStopped;
  }
  // returnPositions_ holds the position after this call. callSites_ holds word 4, the call-site
  // number a restored game uses to find this call again.
  returnPositions_[static_cast<size_t>(depth_)] = static_cast<int32_t>(record.End());
  callSites_[static_cast<size_t>(depth_)] = image_.SignedWord(record.position + 4);
  ++depth_;
  // The deepest usable depth is kMaxCallDepth - 1. Reaching kMaxCallDepth undoes the increment and
  // stops the run.
  if (depth_ >= kMaxCallDepth) {
    --depth_;
    errors_.Record(kErrorCallTooDeep);
    return kRunStopped;
  }
  position_ = target;
  return kContinue;
}

int CExecScript::ExecuteReturn(const Record& record) {
  if (depth_ <= 0) {
    errors_.Record(kErrorReturnWithoutSub);
    return kRunStopped;
  }
  // The target is checked again because the slot may come from saved data through RestoreState and
  // RestoreCallStack.
  int32_t target = returnPositions_[static_cast<size_t>(depth_ - 1)];
  if (target < 0 || target > image_.GetCount()) {
    errors_.RecordFormat("return at %lld to %d, outside the script", AsLong(record.position), target);
    return kRunStopped;
  }
  --depth_;
  position_ = target;
  return kContinue;
}

int CExecScript::ExecuteScriptChange(const Record& record) {
  // Call-script codes carry a resume word (word 4) as well as the name index (word 3). jump_script
  // carries only the name.
  bool call = record.code != kCodeJumpScript;
  // A short record or a failed name lookup skips the record and the run continues.
  if (!Needs(record, call ? 5 : 4) || !LookUpText(true, image_.SignedWord(record.position + 3), "script name")) {
    position_ = static_cast<int>(record.End());
    return kContinue;
  }
  if (call) scriptResume_ = image_.SignedWord(record.position + 4);
  // The position moves first: the game may load another script into this very interpreter.
  position_ = static_cast<int>(record.End());
  ScriptData data;
  data.text = text_.c_str();
  callback_->OnCommand(static_cast<int32_t>(record.code), 0, data, 0);
  // The code itself is the result, telling the game which script change to make.
  return static_cast<int>(record.code);
}

// Evaluates count expressions in a row, each starting where the previous one ended. A length of
// zero means the expression did not fit before end.
bool CExecScript::EvaluateArguments(const Record& record, int64_t first, int64_t end, int32_t count) {
  int64_t at = first;
  for (int32_t i = 0; i < count; ++i) {
    int length = 0;
    args_[static_cast<size_t>(i)] = evaluator_.Evaluate(image_, at, end, *callback_, errors_, &length);
    if (length == 0) {
      errors_.RecordFormat("record at %lld: argument %d of %d does not fit", AsLong(record.position), i + 1, count);
      return false;
    }
    at += length;
  }
  return true;
}

int CExecScript::ExecuteSystemCall(const Record& record) {
  // position_ moves past the record first, so every early return continues with the next record.
  position_ = static_cast<int>(record.End());
  if (!Needs(record, 5)) return kContinue;
  int32_t count = image_.SignedWord(record.position + 3);
  if (count < 0) {
    errors_.RecordFormat("system call at %lld with %d arguments", AsLong(record.position), count);
    return kContinue;
  }
  // Counts above kMaxArguments are cut, so the extra expressions are not evaluated.
  count = std::min(count, kMaxArguments);
  // The last word is not an argument. It holds the resume index kept in systemResume_.
  if (!EvaluateArguments(record, record.position + 4, record.End() - 1, count)) return kContinue;
  systemResume_ = image_.SignedWord(record.End() - 1);
  callback_->OnSystemCall(static_cast<int32_t>(record.code),
                          std::span<const int32_t>(args_.data(), static_cast<size_t>(count)));
  // Returns to the game. ResumeAfterSystemCall later uses systemResume_ to find this record again.
  return kRunSystemCall;
}

// Unlike a system call, a function has no resume word, its arguments may reach the record end, and
// the run continues after the callback.
int CExecScript::ExecuteFunction(const Record& record) {
  position_ = static_cast<int>(record.End());
  if (!Needs(record, 4)) return kContinue;
  int32_t count = image_.SignedWord(record.position + 3);
  if (count < 0) {
    errors_.RecordFormat("function call at %lld with %d arguments", AsLong(record.position), count);
    return kContinue;
  }
  count = std::min(count, kMaxArguments);
  if (!EvaluateArguments(record, record.position + 4, record.End(), count)) return kContinue;
  callback_->OnFunction(static_cast<int32_t>(record.code),
                        std::span<const int32_t>(args_.data(), static_cast<size_t>(count)));
  return kContinue;
}

int CExecScript::ExecuteMessage(const Record& record) {
  ScriptData data;
  switch (record.code) {
    case kCodeMessageKind1:
    case kCodeMessageKind2:
    case kCodeMessageKind3: {
      position_ = static_cast<int>(record.End());
      if (!Needs(record, 5)) return kContinue;
      // A failed text lookup still sends the message, with empty text.
      LookUpText(false, image_.SignedWord(record.position + kMessageTextWord), "message text");
      int32_t number = image_.SignedWord(record.position + kMessageNumberWord);
      // The cut-in word is optional. Records of exactly 5 words send 0.
      int32_t cutIn = record.length > 5 ? image_.SignedWord(record.position + kMessageCutInWord) : 0;
      data.text = text_.c_str();
      callback_->OnCommand(static_cast<int32_t>(record.code), number, data, cutIn);
      return kRunMessage;
    }
    case kCodeWait: {
      position_ = static_cast<int>(record.End());
      if (!Needs(record, 5)) return kContinue;
      data.values = CopyValues(record.position + 4, 1);
      int32_t frames = data.values[0];
      callback_->OnCommand(static_cast<int32_t>(record.code), 1, data, 0);
      // A wait of 0 frames still reaches the callback but does not pause the run.
      return frames != 0 ? kRunWait : kContinue;
    }
    case kCodeTransition: {
      position_ = static_cast<int>(record.End());
      if (!Needs(record, 4)) return kContinue;
      int64_t available = record.length - 4;
      int64_t count = image_.SignedWord(record.position + 3);
      // A bad count is reported and clamped to 0..available, and the transition is still sent. For
      // example, a 6-word record has room for 2 values, so a count of 5 sends 2.
      if (count < 0 || count > available) {
        errors_.RecordFormat("transition at %lld: %lld values in a record with room for %lld", AsLong(record.position),
                             AsLong(count), AsLong(available));
        count = std::clamp<int64_t>(count, 0, available);
      }
      data.values = CopyValues(record.position + 4, count);
      callback_->OnCommand(static_cast<int32_t>(record.code), static_cast<int32_t>(count), data, 0);
      return kRunTransition;
    }
    case kCodeChoice:
      return ExecuteChoice(record);
    default:
      position_ = static_cast<int>(record.End());
      return kContinue;
  }
}

namespace {

// The parts of a choice record: word 3 is the choice count n, then n + e string indexes; the last
// word is e when the record is longer than n + 5 words; when it is longer than n + 5 + e words the
// word before the last is the choice id and the one before that the default.
struct ChoiceLayout {
  int64_t choices = 0;
  int64_t leading = 0;
  int32_t id = 0;
  int32_t defaultChoice = 0;
  bool hasId = false;
};

// Example: with length 10 and n = 3, 10 > 8, so e is read from the last word. With e = 1, 4 + 3 +
// 1 = 8 <= 9 passes, and 10 > 9 gives an id, so word 8 is the id and word 7 the default.
bool ReadChoiceLayout(const ScriptImage& image, int64_t position, int32_t length, ChoiceLayout* layout) {
  if (length < 4) return false;
  int64_t n = image.SignedWord(position + 3);
  if (n < 0) return false;
  int64_t e = 0;
  bool leadingInRecord = length > n + 5;
  if (leadingInRecord) e = image.SignedWord(position + length - 1);
  if (e < 0) return false;
  // The string indexes must lie inside the record, before the word that holds e.
  if (4 + n + e > length - (leadingInRecord ? 1 : 0)) return false;
  layout->choices = n;
  layout->leading = e;
  layout->hasId = length > n + 5 + e;
  if (layout->hasId) {
    layout->id = image.SignedWord(position + length - 2);
    layout->defaultChoice = image.SignedWord(position + length - 3);
  }
  return true;
}

}  // namespace

// The callback gets n, e, the n + e string indexes, then the id and the default. The id and
// default are both 0 when the record has no id.
int CExecScript::ExecuteChoice(const Record& record) {
  position_ = static_cast<int>(record.End());
  ChoiceLayout layout;
  if (!ReadChoiceLayout(image_, record.position, record.length, &layout)) {
    errors_.RecordFormat("choice at %lld: its counts do not fit its %d words", AsLong(record.position), record.length);
    return kContinue;
  }
  values_.clear();
  values_.push_back(static_cast<int32_t>(layout.choices));
  values_.push_back(static_cast<int32_t>(layout.leading));
  for (int64_t i = 0; i < layout.choices + layout.leading; ++i)
    values_.push_back(image_.SignedWord(record.position + 4 + i));
  values_.push_back(layout.id);
  values_.push_back(layout.defaultChoice);
  ScriptData data;
  data.values = values_;
  callback_->OnCommand(static_cast<int32_t>(record.code), static_cast<int32_t>(values_.size()), data, 0);
  return kRunChoice;
}

int CExecScript::ExecuteCommand(const Record& record) {
  position_ = static_cast<int>(record.End());
  int32_t code = static_cast<int32_t>(record.code);
  int64_t start = record.position;
  // Word 3 is the first operand for most shapes. It reads as 0 when the record is shorter.
  int32_t word3 = record.length > 3 ? image_.SignedWord(start + 3) : 0;
  ScriptData data;
  // The command table gives each code a shape that says which operands its record carries. Each
  // shape with operands checks its own minimum length and skips the callback when the check fails.
  switch (GetCommandShape(record.code)) {
    case CommandShape::kNone:
      callback_->OnCommand(code, 0, data, 0);
      break;
    case CommandShape::kValue:
      if (!Needs(record, 4)) break;
      callback_->OnCommand(code, word3, data, 0);
      break;
    case CommandShape::kValueList: {
      if (!Needs(record, 4)) break;
      int64_t available = record.length - 4;
      int64_t count = word3;
      if (count < 0 || count > available) {
        errors_.RecordFormat("command 0x%08X at %lld: %lld values in a record with room for %lld", record.code,
                             AsLong(start), AsLong(count), AsLong(available));
        break;
      }
      data.values = CopyValues(start + 4, count);
      callback_->OnCommand(code, static_cast<int32_t>(count), data, 0);
      break;
    }
    case CommandShape::kLayerAndName:
      if (!Needs(record, 5) || !LookUpText(true, image_.SignedWord(start + 4), "picture name")) break;
      // The values start at word 4, the name index itself, and run to the record end.
      data.values = CopyValues(start + 4, record.length - 4);
      data.text = text_.c_str();
      callback_->OnCommand(code, word3, data, 0);
      break;
    case CommandShape::kName:
      if (!Needs(record, 4) || !LookUpText(true, word3, "command text")) break;
      data.text = text_.c_str();
      callback_->OnCommand(code, word3, data, 0);
      break;
    // Word 3 is the count, then come count values, then the name index at word 4 + count. The name
    // goes to OnCommandName before the values go to OnCommand.
    case CommandShape::kNamedValueList: {
      if (!Needs(record, 5)) break;
      int64_t count = word3;
      if (count < 0 || 5 + count > record.length) {
        errors_.RecordFormat("command 0x%08X at %lld: %lld values and a name do not fit %d words", record.code,
                             AsLong(start), AsLong(count), record.length);
        break;
      }
      if (!LookUpText(true, image_.SignedWord(start + 4 + count), "voice name")) break;
      callback_->OnCommandName(code, static_cast<int32_t>(count), text_.c_str());
      data.values = CopyValues(start + 4, count);
      callback_->OnCommand(code, static_cast<int32_t>(count), data, 0);
      break;
    }
    case CommandShape::kRaw:
      // Raw commands send every word after word 3, or none for shorter records.
      data.values = CopyValues(start + 4, std::max(record.length - 4, 0));
      callback_->OnCommand(code, word3, data, 0);
      break;
  }
  return kContinue;
}

// ---- Positions -----------------------------------------------------------------------------------

bool CExecScript::SetPosition(int position) {
  // The count itself is allowed and means the end.
  if (position < 0 || position > image_.GetCount()) {
    errors_.RecordFormat("position %d is outside the script (%d words)", position, image_.GetCount());
    return false;
  }
  position_ = position;
  return true;
}

ExecScriptState CExecScript::SaveState() const {
  ExecScriptState state;
  state.position = position_;
  state.depth = depth_;
  state.callStack = callSites_;
  state.systemResume = systemResume_;
  state.scriptResume = scriptResume_;
  return state;
}

// A position or depth out of range is reported and reset to 0, but the other fields are still
// taken. The saved stack holds call-site numbers, so returnPositions_ holds those numbers until
// RestoreCallStack turns them into positions.
bool CExecScript::RestoreState(const ExecScriptState& state) {
  bool ok = true;
  position_ = state.position;
  if (state.position < 0 || state.position > image_.GetCount()) {
    errors_.RecordFormat("saved position %d is outside the script (%d words)", state.position, image_.GetCount());
    position_ = 0;
    ok = false;
  }
  depth_ = state.depth;
  if (state.depth < 0 || state.depth >= kMaxCallDepth) {
    errors_.RecordFormat("saved call depth %d is outside 0..%d", state.depth, kMaxCallDepth - 1);
    depth_ = 0;
    ok = false;
  }
  returnPositions_ = state.callStack;
  callSites_ = state.callStack;
  systemResume_ = state.systemResume;
  scriptResume_ = state.scriptResume;
  return ok;
}

bool CExecScript::JumpToEntry(int number) {
  // Scene entry numbers are offset by sceneEntryBase. Indexes outside the entry table fail without
  // an error record.
  int64_t index = static_cast<int64_t>(number) + image_.GetHeader().sceneEntryBase;
  if (index < 0 || index >= image_.GetHeader().entryCount) return false;
  int32_t target = 0;
  TableLookup lookup = image_.EntryPosition(index, &target);
  if (lookup != TableLookup::kOk) {
    errors_.RecordFormat("entry %lld: %s", AsLong(index), DescribeTableLookup(lookup));
    return false;
  }
  position_ = target;
  return true;
}

// Expects position_ just after a choice: an optional block start, then case records, each followed
// by its part. Returns the position after the matching case record, or -1. It does not move
// position_. For example, with cases 0 and 1 and value 1, case 0's part and its block end are
// skipped, and the end of case 1 is returned.
int CExecScript::JumpToCase(int value) {
  if (!loaded_) return -1;
  const int64_t count = image_.GetCount();
  int64_t p = position_;
  if (p >= count) return -1;  // nothing after the choice: stay at the end
  Record record;
  if (ReadRecord(p, &record) && record.recordClass == kRecordClassControl && record.code == kCodeBlockStart) {
    p = record.End();
  }
  while (p < count) {
    if (image_.SignedWord(p) == 0) {
      errors_.Record(kErrorNoMoreScript);
      return -1;
    }
    if (!ReadRecord(p, &record)) {
      errors_.RecordFormat("record at %lld runs past the end of the script", AsLong(p));
      return -1;
    }
    if (record.recordClass != kRecordClassControl || record.code != kCodeCase) {
      errors_.Record(kErrorNotACase);
      return static_cast<int>(p);  // no label matched: go on after the labels
    }
    // The label is the low 16 bits of word 3 read as signed, so a stored 0xFFFF matches -1.
    int32_t label = record.length > 3 ? static_cast<int16_t>(image_.Word(p + 3) & 0xFFFF) : 0;
    p = record.End();
    if (label == value) return static_cast<int>(p);
    if (p >= count) break;
    if (image_.SignedWord(p) == 0) {
      errors_.Record(kErrorCaseNotFoundA);
      return -1;
    }
    Record body;
    if (!ReadRecord(p, &body)) {
      errors_.RecordFormat("record at %lld runs past the end of the script", AsLong(p));
      return -1;
    }
    bool block = body.recordClass == kRecordClassControl && body.code == kCodeBlockStart;
    if (!SkipPart(&p)) return -1;
    Record end;
    // A block end right after a skipped block is passed over as well, so the next case record is
    // found.
    if (block && ReadRecord(p, &end) && end.recordClass == kRecordClassControl && end.code == kCodeBlockEnd) {
      p = end.End();
    }
  }
  errors_.Record(kErrorCaseNotFoundB);
  return -1;
}

// systemResume_ indexes the image's resume table. The record found there must be a system call,
// and the run continues after it.
bool CExecScript::ResumeAfterSystemCall() {
  int32_t target = 0;
  TableLookup lookup = image_.SystemResumePosition(systemResume_, &target);
  Record record;
  if (lookup != TableLookup::kOk) {
    errors_.RecordFormat("system-call resume %d: %s", systemResume_, DescribeTableLookup(lookup));
    return false;
  }
  if (!ReadRecord(target, &record) || record.recordClass != kRecordClassSystemCall) {
    errors_.RecordFormat("system-call resume %d: no system call at %d", systemResume_, target);
    return false;
  }
  position_ = static_cast<int>(record.End());
  return true;
}

// Like ResumeAfterSystemCall, but the record found must be a call_script of either kind.
bool CExecScript::ResumeAfterScriptCall() {
  int32_t target = 0;
  TableLookup lookup = image_.ScriptResumePosition(scriptResume_, &target);
  Record record;
  if (lookup != TableLookup::kOk) {
    errors_.RecordFormat("script-call resume %d: %s", scriptResume_, DescribeTableLookup(lookup));
    return false;
  }
  if (!ReadRecord(target, &record) || record.recordClass != kRecordClassControl ||
      (record.code != kCodeCallScript && record.code != kCodeCallScriptAlt)) {
    errors_.RecordFormat("script-call resume %d: no script call at %d", scriptResume_, target);
    return false;
  }
  position_ = static_cast<int>(record.End());
  return true;
}

// Each level's saved call-site number must name a call record, whose end becomes the return
// position. At the first bad level the depth is cut to that level, so the levels below it stay
// usable.
bool CExecScript::RestoreCallStack() {
  for (int level = 0; level < depth_; ++level) {
    int32_t site = returnPositions_[static_cast<size_t>(level)];
    int32_t target = 0;
    TableLookup lookup = image_.CallSitePosition(site, &target);
    Record record;
    bool ok = lookup == TableLookup::kOk && ReadRecord(target, &record) && record.recordClass == kRecordClassControl &&
              record.code == kCodeCall;
    if (!ok) {
      errors_.RecordFormat("saved call site %d at depth %d names no call; depth cut to %d", site, level, level);
      depth_ = level;
      return false;
    }
    callSites_[static_cast<size_t>(level)] = site;
    returnPositions_[static_cast<size_t>(level)] = static_cast<int32_t>(record.End());
  }
  return true;
}

bool CExecScript::FindMessage(int number) {
  Record record;
  // Scans from the start and stops at the first record ReadRecord rejects. On a match, position_
  // moves past the message so the run continues after it.
  for (int64_t p = 0; ReadRecord(p, &record); p = record.End()) {
    if (record.recordClass == kRecordClassMessage && record.code >= kCodeMessageKind1 &&
        record.code <= kCodeMessageKind3 && record.length >= 5 && image_.SignedWord(p + kMessageNumberWord) == number) {
      position_ = static_cast<int>(record.End());
      return true;
    }
  }
  return false;
}

// Searches from position_ without moving it. Returns -1 when no message follows.
int CExecScript::FindNextMessageNumber() const {
  Record record;
  for (int64_t p = position_; ReadRecord(p, &record); p = record.End()) {
    if (record.recordClass == kRecordClassMessage && record.code >= kCodeMessageKind1 &&
        record.code <= kCodeMessageKind3 && record.length >= 5) {
      return image_.SignedWord(p + kMessageNumberWord);
    }
  }
  return -1;
}

bool CExecScript::FindChoice(int id) {
  Record record;
  for (int64_t p = 0; ReadRecord(p, &record); p = record.End()) {
    if (record.recordClass != kRecordClassMessage || record.code != kCodeChoice) continue;
    // Compares the word the choice statement hands over as its id, so a restored game finds the
    // choice it saved whatever trailing words the record has.
    ChoiceLayout layout;
    if (ReadChoiceLayout(image_, p, record.length, &layout) && layout.hasId && layout.id == id) {
      position_ = static_cast<int>(record.End());
      return true;
    }
  }
  return false;
}

}  // namespace qvx
