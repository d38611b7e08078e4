/*
 * Turns statement calls into records appended through the ScriptWriter it owns, each method
 * returning its record's position. A statement method builds its operand words and calls
 * AppendRecord with a record class and a code. Numbers become literal, short or constant-table
 * words. Strings, texts, call sites and resume numbers are registered with the writer first, so
 * their indexes can go into the record. Block lengths and jump targets are patched into records
 * already written, so BlockStart needs a matching BlockEnd after its body, and a forward jump
 * needs SetJumpTarget once its target is known.
 */
#include "script/script_assembler.h"

#include "script/command_table.h"

namespace qvx {

// Picks the cheapest form for the value. For example, 5 gives kOperandLiteral + 5, and -2 gives
// the short prefix ORed with 0xFFFE. A value above kMaxLiteral or below -32768 adds an entry to
// the writer's constant table and refers to it by index.
uint32_t ScriptAssembler::EncodeNumber(int32_t value) {
  if (value >= 0 && value <= kMaxLiteral) return kOperandLiteral + static_cast<uint32_t>(value);
  // Masking to the low 16 bits keeps the two's-complement form of the negative value in the
  // operand's low half.
  if (value >= -32768 && value < 0) return kOperandShort | (static_cast<uint32_t>(value) & 0xFFFF);
  return kOperandConstant + static_cast<uint32_t>(writer_.AddConstant(value));
}

// Emits kOperandExpression, then the token count, then one word per token. Each number token
// encodes to exactly one word, so the count always equals the words that follow. For example,
// {Var(1), Num(3), kAdd} gives five words. The evaluator uses that count to find the expression's
// end.
OperandWords ScriptAssembler::Expression(std::span<const ExprToken> tokens) {
  OperandWords words{kOperandExpression, static_cast<uint32_t>(tokens.size())};
  for (const ExprToken& token : tokens) {
    words.push_back(token.kind == ExprToken::Kind::kNumber ? EncodeNumber(token.number) : token.word);
  }
  return words;
}

int ScriptAssembler::Control(uint32_t code, std::initializer_list<uint32_t> operands) {
  return writer_.AppendRecord(kRecordClassControl, code, std::span<const uint32_t>(operands.begin(), operands.size()));
}

int ScriptAssembler::ControlWith(uint32_t code, const OperandWords& operand) {
  return writer_.AppendRecord(kRecordClassControl, code, operand);
}

int ScriptAssembler::NoOperation() { return writer_.AppendRecord(kRecordClassNoOperation, 0, {}); }
int ScriptAssembler::Label() { return Control(kCodeLabel); }
int ScriptAssembler::If(const OperandWords& condition) { return ControlWith(kCodeIf, condition); }
int ScriptAssembler::ElseIf(const OperandWords& condition) { return ControlWith(kCodeElseIf, condition); }
int ScriptAssembler::Else() { return Control(kCodeElse); }
int ScriptAssembler::Loop(const OperandWords& condition) { return ControlWith(kCodeLoop, condition); }

// The single zero operand is the length slot that BlockEnd fills in.
int ScriptAssembler::BlockStart() { return Control(kCodeBlockStart, {0}); }

int ScriptAssembler::BlockEnd(int blockStart) {
  // The end record is appended first, so that Here() measures past it.
  int end = Control(kCodeBlockEnd);
  // The block's length counts from its start record to past its end record.
  writer_.SetWord(blockStart + 3, static_cast<uint32_t>(Here() - blockStart));
  return end;
}

int ScriptAssembler::Jump(int target) { return Control(kCodeJump, {static_cast<uint32_t>(target)}); }
int ScriptAssembler::Case(int value) { return Control(kCodeCase, {static_cast<uint32_t>(value) & 0xFFFF}); }

// Here() is read before the record is appended, so the call site is registered with the position
// of the call record itself.
int ScriptAssembler::Call(int entry) {
  int position = Here();
  int site = writer_.AddCallSite(position);
  return Control(kCodeCall, {static_cast<uint32_t>(entry), static_cast<uint32_t>(site)});
}

int ScriptAssembler::Return() { return Control(kCodeReturn); }
int ScriptAssembler::ReturnScript() { return Control(kCodeReturnScript); }
int ScriptAssembler::EndRestart() { return Control(kCodeEndRestart); }
int ScriptAssembler::EndTitle() { return Control(kCodeEndTitle); }
int ScriptAssembler::EndScene() { return Control(kCodeEndScene); }
int ScriptAssembler::Yield(uint32_t code) { return Control(code); }

// As in Call, the resume number is tied to the position this record is about to take. The name's
// string index comes first, then the resume number.
int ScriptAssembler::CallScript(std::string_view name, uint32_t code) {
  int position = Here();
  int resume = writer_.AddScriptResume(position);
  int index = writer_.AddString(name);
  return Control(code, {static_cast<uint32_t>(index), static_cast<uint32_t>(resume)});
}

int ScriptAssembler::JumpScript(std::string_view name) {
  return Control(kCodeJumpScript, {static_cast<uint32_t>(writer_.AddString(name))});
}

// Record layout: the argument count, each argument's words back to back, then the resume number.
// An argument may span several words (an expression), so the count is of arguments, not words.
int ScriptAssembler::SystemCall(int32_t key, const std::vector<OperandWords>& args) {
  int position = Here();
  int resume = writer_.AddSystemResume(position);
  OperandWords words{static_cast<uint32_t>(args.size())};
  for (const OperandWords& arg : args) words.insert(words.end(), arg.begin(), arg.end());
  words.push_back(static_cast<uint32_t>(resume));
  return writer_.AppendRecord(kRecordClassSystemCall, static_cast<uint32_t>(key), words);
}

// Same layout as SystemCall, but with no resume number, and the id goes in as the record's code.
int ScriptAssembler::Function(int32_t id, const std::vector<OperandWords>& args) {
  OperandWords words{static_cast<uint32_t>(args.size())};
  for (const OperandWords& arg : args) words.insert(words.end(), arg.begin(), arg.end());
  return writer_.AppendRecord(kRecordClassFunction, static_cast<uint32_t>(id), words);
}

int ScriptAssembler::Statement(const OperandWords& expression) {
  return writer_.AppendRecord(kRecordClassExpression, 0, expression);
}

// The kind selects the code: kind 1 gives kCodeMessageKind1, and kind 2 gives the next code. The
// cut-in word is added only when given, so the record carries two or three operand words.
int ScriptAssembler::Message(int kind, std::string_view text, int32_t number, std::optional<int32_t> cutIn) {
  OperandWords words{static_cast<uint32_t>(writer_.AddText(text)), static_cast<uint32_t>(number)};
  if (cutIn) words.push_back(static_cast<uint32_t>(*cutIn));
  return writer_.AppendRecord(kRecordClassMessage, kCodeMessageKind1 + static_cast<uint32_t>(kind - 1), words);
}

int ScriptAssembler::Wait(int32_t frames) {
  // The leading 1 is the value count, matching the wait's countOrValue of 1 on the callback side.
  OperandWords words{1, static_cast<uint32_t>(frames)};
  return writer_.AppendRecord(kRecordClassMessage, kCodeWait, words);
}

int ScriptAssembler::Transition(const std::vector<int32_t>& values) {
  OperandWords words{static_cast<uint32_t>(values.size())};
  for (int32_t value : values) words.push_back(static_cast<uint32_t>(value));
  return writer_.AppendRecord(kRecordClassMessage, kCodeTransition, words);
}

// Leading texts are added to the string table before the choices, so their indexes come first. The
// default, the id and the leading count follow the strings.
int ScriptAssembler::Choice(const std::vector<std::string>& choices, int32_t id, int32_t defaultChoice,
                            const std::vector<std::string>& leading) {
  OperandWords words{static_cast<uint32_t>(choices.size())};
  for (const std::string& text : leading) words.push_back(static_cast<uint32_t>(writer_.AddString(text)));
  for (const std::string& text : choices) words.push_back(static_cast<uint32_t>(writer_.AddString(text)));
  words.push_back(static_cast<uint32_t>(defaultChoice));
  words.push_back(static_cast<uint32_t>(id));
  words.push_back(static_cast<uint32_t>(leading.size()));
  return writer_.AppendRecord(kRecordClassMessage, kCodeChoice, words);
}

int ScriptAssembler::Command(uint32_t code, const std::vector<uint32_t>& words) {
  return writer_.AppendRecord(kRecordClassCommand, code, words);
}

// Prefixes the values with their count, then passes them on as raw command words.
int ScriptAssembler::CommandValues(uint32_t code, const std::vector<int32_t>& values) {
  OperandWords words{static_cast<uint32_t>(values.size())};
  for (int32_t value : values) words.push_back(static_cast<uint32_t>(value));
  return Command(code, words);
}

int ScriptAssembler::CommandName(uint32_t code, std::string_view name) {
  return Command(code, {static_cast<uint32_t>(writer_.AddString(name))});
}

int ScriptAssembler::CommandLayerName(uint32_t code, int32_t layer, std::string_view name) {
  return Command(code, {static_cast<uint32_t>(layer), static_cast<uint32_t>(writer_.AddString(name))});
}

// Unlike CommandValues, the name's string index follows the counted values.
int ScriptAssembler::Voice(std::string_view name, const std::vector<int32_t>& values) {
  OperandWords words{static_cast<uint32_t>(values.size())};
  for (int32_t value : values) words.push_back(static_cast<uint32_t>(value));
  words.push_back(static_cast<uint32_t>(writer_.AddString(name)));
  return Command(command::kVoice.code, words);
}

}  // namespace qvx
