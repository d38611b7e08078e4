// A statement-level assembler on top of ScriptWriter: operands and reverse-Polish expressions, the
// control statements with their blocks and jumps, calls with their call-site and resume numbers,
// messages, choices and commands. Tests build their scripts with it; the script compiler emits
// through it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script/script_format.h"

namespace qvx {

enum class ExprOp : uint32_t {
  kAssign = OperatorWord(kOperatorClassPlain, '='),
  kNot = OperatorWord(kOperatorClassPlain, '!'),
  kAdd = OperatorWord(kOperatorClassPlain, '+'),
  kSub = OperatorWord(kOperatorClassPlain, '-'),
  kMul = OperatorWord(kOperatorClassPlain, '*'),
  kDiv = OperatorWord(kOperatorClassPlain, '/'),
  kMod = OperatorWord(kOperatorClassPlain, '%'),
  kBitAnd = OperatorWord(kOperatorClassPlain, '&'),
  kBitOr = OperatorWord(kOperatorClassPlain, '|'),
  kBitXor = OperatorWord(kOperatorClassPlain, '^'),
  kAddAssign = OperatorWord(kOperatorClassCompound, '+'),
  kSubAssign = OperatorWord(kOperatorClassCompound, '-'),
  kMulAssign = OperatorWord(kOperatorClassCompound, '*'),
  kDivAssign = OperatorWord(kOperatorClassCompound, '/'),
  kModAssign = OperatorWord(kOperatorClassCompound, '%'),
  kAndAssign = OperatorWord(kOperatorClassCompound, '&'),
  kOrAssign = OperatorWord(kOperatorClassCompound, '|'),
  kXorAssign = OperatorWord(kOperatorClassCompound, '^'),
  kNotAssign = OperatorWord(kOperatorClassCompound, '!'),
  kEqualCompound = OperatorWord(kOperatorClassCompound, '='),
  kLogicalAnd = OperatorWord(kOperatorClassLogical, '&'),
  kLogicalOr = OperatorWord(kOperatorClassLogical, '|'),
  kLogicalXor = OperatorWord(kOperatorClassLogical, '^'),
  kLogicalEqual = OperatorWord(kOperatorClassLogical, '='),
  kLess = OperatorWord(kOperatorClassOrder, '<'),
  kGreater = OperatorWord(kOperatorClassOrder, '>'),
  kNotEqual = OperatorWord(kOperatorClassCompare, '!'),
  kLessEqual = OperatorWord(kOperatorClassCompare, '<'),
  kEqual = OperatorWord(kOperatorClassCompare, '='),
  kGreaterEqual = OperatorWord(kOperatorClassCompare, '>'),
};

// One token of an expression: an operator, a variable, a number (encoded when assembled: a literal,
// a 16-bit literal or a constant-table entry) or a raw word.
struct ExprToken {
  enum class Kind { kWord, kNumber };
  Kind kind = Kind::kWord;
  uint32_t word = 0;
  int32_t number = 0;

  ExprToken(ExprOp op) : word(static_cast<uint32_t>(op)) {}  // NOLINT: operators read naturally
  static ExprToken Word(uint32_t word) {
    ExprToken token(ExprOp::kAssign);
    token.word = word;
    return token;
  }
  static ExprToken Number(int32_t value) {
    ExprToken token(ExprOp::kAssign);
    token.kind = Kind::kNumber;
    token.number = value;
    return token;
  }
};
inline ExprToken Var(int number) { return ExprToken::Word(EncodeVariable(number)); }
inline ExprToken Num(int32_t value) { return ExprToken::Number(value); }

// The words of one operand, ready to go into a record.
using OperandWords = std::vector<uint32_t>;

class ScriptAssembler {
 public:
  explicit ScriptAssembler(int headerLength = kScriptHeaderLength) : writer_(headerLength) {}

  ScriptWriter& Writer() { return writer_; }
  int Here() const { return writer_.GetPosition(); }

  // ---- Operands ----
  OperandWords Variable(int number) const { return {EncodeVariable(number)}; }
  OperandWords Number(int32_t value) { return {EncodeNumber(value)}; }
  OperandWords Raw(uint32_t word) const { return {word}; }
  OperandWords Expression(std::span<const ExprToken> tokens);
  OperandWords Expression(std::initializer_list<ExprToken> tokens) {
    return Expression(std::span<const ExprToken>(tokens.begin(), tokens.size()));
  }
  // 0..32767 as a literal, -32768..-1 as a 16-bit literal, anything else through the constant table.
  uint32_t EncodeNumber(int32_t value);

  // ---- Statements (each returns the position of its record) ----
  int NoOperation();
  int Label();
  int If(const OperandWords& condition);
  int ElseIf(const OperandWords& condition);
  int Else();
  // A block: its start record's length word is filled when the block ends.
  int BlockStart();
  int BlockEnd(int blockStart);
  template <typename Body>
  void Block(Body body) {
    int start = BlockStart();
    body();
    BlockEnd(start);
  }
  // loop head (condition), then a block holding the body and the jump back to the head.
  template <typename Body>
  void While(const OperandWords& condition, Body body) {
    int head = Loop(condition);
    Block([&] {
      body();
      Jump(head);
    });
  }
  int Loop(const OperandWords& condition);
  int Jump(int target);
  void SetJumpTarget(int jumpRecord, int target) { writer_.SetWord(jumpRecord + 3, static_cast<uint32_t>(target)); }
  int Case(int value);
  int Call(int entry);  // takes the next call-site number
  int Return();
  int ReturnScript();
  int EndRestart();
  int EndTitle();
  int EndScene();
  int Yield(uint32_t code = kCodeYield);
  int CallScript(std::string_view name, uint32_t code = kCodeCallScript);  // takes a script-resume number
  int JumpScript(std::string_view name);
  int SystemCall(int32_t key, const std::vector<OperandWords>& args);  // takes a system-resume number
  int Function(int32_t id, const std::vector<OperandWords>& args);
  int Statement(const OperandWords& expression);
  int Message(int kind, std::string_view text, int32_t number, std::optional<int32_t> cutIn = std::nullopt);
  int Wait(int32_t frames);
  int Transition(const std::vector<int32_t>& values);
  // Record: n, the n + e string indexes (leading texts first), default, id, e.
  int Choice(const std::vector<std::string>& choices, int32_t id, int32_t defaultChoice = 0,
             const std::vector<std::string>& leading = {});
  // Commands: the words after the code as they stand.
  int Command(uint32_t code, const std::vector<uint32_t>& words = {});
  int CommandValues(uint32_t code, const std::vector<int32_t>& values);       // count, values
  int CommandName(uint32_t code, std::string_view name);                      // string index
  int CommandLayerName(uint32_t code, int32_t layer, std::string_view name);  // layer, string index
  int Voice(std::string_view name, const std::vector<int32_t>& values);       // count, values, name

  // ---- Entry table ----
  int DefineEntry() { return writer_.AddEntry(Here()); }  // an entry at the next record
  int ReserveEntry() { return writer_.AddEntry(0); }
  void PlaceEntry(int entry) { writer_.SetEntry(entry, Here()); }

  std::vector<uint32_t> FinishWords() const { return writer_.FinishWords(); }
  std::vector<uint8_t> FinishFile() const { return writer_.FinishFile(); }

 private:
  int Control(uint32_t code, std::initializer_list<uint32_t> operands = {});
  int ControlWith(uint32_t code, const OperandWords& operand);

  ScriptWriter writer_;
};

}  // namespace qvx
