// The names the qvx script language gives to the parts of the compiled format: the spelling of every
// expression operator, the end statements and the reserved words. The parser and the disassembler
// both read these tables, so a name is spelled the same way in both directions. Command names are
// the rows of script/command_table.h, which the engine shares.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "script/script_assembler.h"

namespace qvx {

// Binary operators, from the loosest binding to the tightest. Assignments bind from the right.
struct OperatorSpelling {
  std::string_view spelling;
  ExprOp op;
  int precedence;   // 1 (assignments) .. 11 (* / %)
  bool assignment;  // the left side must be a variable
};
std::span<const OperatorSpelling> BinaryOperators();
const OperatorSpelling* FindBinaryOperator(std::string_view spelling);
const OperatorSpelling* FindBinaryOperator(uint32_t operatorWord);
constexpr int kAssignmentPrecedence = 1;
constexpr int kUnaryPrecedence = 12;
constexpr int kPrimaryPrecedence = 13;
// The unary logical not: "!x" (0xA0 '!').
constexpr std::string_view kNotSpelling = "!";

// "end KIND" statements and the other control codes without operands.
struct EndStatement {
  std::string_view kind;  // the word after "end"
  uint32_t code;
};
std::span<const EndStatement> EndStatements();

// The reserved words: they cannot name variables, labels, subroutines or scripts.
bool IsReservedWord(std::string_view word);

// The byte the compiler puts in front of every leading text (question line) of a choice; the choice
// mode drops the first byte of each leading text. A control byte, so a reader that did not drop it
// would show nothing for it either.
constexpr char kChoiceLeadingTextMark = '\x01';

}  // namespace qvx
