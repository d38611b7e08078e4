/*
 * Holds the fixed tables of operator spellings, end statements and reserved words, and answers
 * lookups by a linear scan over them. Each lookup returns a pointer into the static table, or null
 * when no row matches, so the pointer stays valid for the whole run. The parser looks operators up
 * by spelling, and a reader of compiled words maps an operator code back to its row.
 */
#include "script/compiler/language_tables.h"

namespace qvx {
namespace {

// No spelling or op code appears twice, so each lookup finds at most one row. Every assignment has
// precedence 1 and the assignment flag set; no other row has either, matching
// kAssignmentPrecedence.
constexpr OperatorSpelling kBinaryOperators[] = {
    {"=", ExprOp::kAssign, 1, true},          {"+=", ExprOp::kAddAssign, 1, true},
    {"-=", ExprOp::kSubAssign, 1, true},      {"*=", ExprOp::kMulAssign, 1, true},
    {"/=", ExprOp::kDivAssign, 1, true},      {"%=", ExprOp::kModAssign, 1, true},
    {"&=", ExprOp::kAndAssign, 1, true},      {"|=", ExprOp::kOrAssign, 1, true},
    {"^=", ExprOp::kXorAssign, 1, true},      {"!:=", ExprOp::kNotAssign, 1, true},
    {"||", ExprOp::kLogicalOr, 2, false},     {"^^", ExprOp::kLogicalXor, 3, false},
    {"&&", ExprOp::kLogicalAnd, 4, false},    {"|", ExprOp::kBitOr, 5, false},
    {"^", ExprOp::kBitXor, 6, false},         {"&", ExprOp::kBitAnd, 7, false},
    {"==", ExprOp::kEqual, 8, false},         {"!=", ExprOp::kNotEqual, 8, false},
    {"?=", ExprOp::kEqualCompound, 8, false}, {"===", ExprOp::kLogicalEqual, 8, false},
    {"<", ExprOp::kLess, 9, false},           {">", ExprOp::kGreater, 9, false},
    {"<=", ExprOp::kLessEqual, 9, false},     {">=", ExprOp::kGreaterEqual, 9, false},
    {"+", ExprOp::kAdd, 10, false},           {"-", ExprOp::kSub, 10, false},
    {"*", ExprOp::kMul, 11, false},           {"/", ExprOp::kDiv, 11, false},
    {"%", ExprOp::kMod, 11, false},
};

constexpr EndStatement kEndStatements[] = {
    {"restart", kCodeEndRestart},
    {"title", kCodeEndTitle},
    {"scene", kCodeEndScene},
    {"script", kCodeReturnScript},
};

constexpr std::string_view kReservedWords[] = {
    "if",   "elif",   "else",    "while",  "break", "continue",    "goto",        "sub",    "entry",
    "call", "return", "end",     "yield",  "alt",   "call_script", "jump_script", "system", "func",
    "cmd",  "msg",    "fullmsg", "addmsg", "wait",  "transition",  "choice",      "ask",    "case",
    "nop",  "record", "data",    "word",   "rpn",   "cutin",
};

}  // namespace

std::span<const OperatorSpelling> BinaryOperators() { return kBinaryOperators; }

const OperatorSpelling* FindBinaryOperator(std::string_view spelling) {
  for (const OperatorSpelling& entry : BinaryOperators()) {
    if (entry.spelling == spelling) return &entry;
  }
  return nullptr;
}

// Compares the numeric value of each row's ExprOp with the word; a word with no row here, such as
// ExprOp::kNot, gives null.
const OperatorSpelling* FindBinaryOperator(uint32_t operatorWord) {
  for (const OperatorSpelling& entry : BinaryOperators()) {
    if (static_cast<uint32_t>(entry.op) == operatorWord) return &entry;
  }
  return nullptr;
}

std::span<const EndStatement> EndStatements() { return kEndStatements; }

// An exact, case-sensitive match, so "If" or "IF" is not reserved.
bool IsReservedWord(std::string_view word) {
  for (std::string_view reserved : kReservedWords) {
    if (reserved == word) return true;
  }
  return false;
}

}  // namespace qvx
