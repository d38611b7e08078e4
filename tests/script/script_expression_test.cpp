/*
 * Checks how the script interpreter evaluates postfix expressions. Each case is assembled by
 * ScriptAssembler into a single expression statement followed by an end of scene. The result is
 * loaded into a CExecScript whose RecordingCallback supplies the variables, and the expression is
 * evaluated directly at its operand. The table then compares the value, the words consumed, any
 * variable written and the single error recorded. Further tests cover where wide intermediate
 * results are kept, the 255-entry stack limit, which variables resolve through the system look-up,
 * bad slot or constant indexes, and an expression record that claims more tokens than it holds.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

#include "script/exec_script.h"
#include "script/script_assembler.h"
#include "script_test_support.h"

namespace qvx {
namespace {

using testing::Cp932;
using testing::LoadAssembled;
using testing::RecordingCallback;

constexpr int kX = 150;   // a plain variable (numbers above 99 never resolve system variables)
constexpr int kLow = 10;  // a variable that expressions read through the system-variable look-up

// The result of one evaluation: the value Evaluate returned, the number of words the operand used,
// and the errors recorded while it ran.
struct Outcome {
  int32_t value = 0;
  int length = 0;
  std::vector<std::string> errors;
};

// Assembles one expression statement and evaluates its operand.
Outcome Evaluate(RecordingCallback& game, const std::vector<ExprToken>& tokens) {
  ScriptAssembler script;
  // Statement returns the position of the record it wrote; the expression operand is read relative
  // to that position below.
  int record = script.Statement(script.Expression(tokens));
  script.EndScene();
  // A fresh interpreter for every call keeps errors and positions from one evaluation out of the
  // next; only the callback, and so the variables, is shared with the caller.
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, script);
  Outcome outcome;
  // Evaluation starts three words past the record's start, where this test takes the expression
  // operand to begin; the words consumed are written through the second argument.
  outcome.value = exec.Evaluate(record + 3, &outcome.length);
  outcome.errors = exec.GetErrors().GetRecent();
  return outcome;
}

// One row of the operator table; expected is the value Evaluate must return, and every error row
// expects 0.
struct ExpressionCase {
  const char* name;
  std::vector<ExprToken> tokens;
  int32_t expected;
  std::optional<std::pair<int, int32_t>> variableAfter = std::nullopt;  // (number, value)
  const char* error = nullptr;                                          // UTF-8 text of the one error expected, or none
};

// Builds an operator token from any class and character. This lets rows pair a character with a
// class that does not accept it, as the bad-operator rows do.
ExprToken Op(int operatorClass, char character) { return ExprToken::Word(OperatorWord(operatorClass, character)); }

// The rows run against variable 150 holding 4 and variable 10 holding 5, as set up in
// OperatorTable. Worked results: subtract-assign gives 4 - 10 = -6; and-assign gives 4 & 6 = 4;
// xor-assign gives 4 ^ 5 = 1. Divide-assign by zero treats the divisor as one, so 4 / 1 = 4. 65536
// * 65536 is 2^32, which wraps to 0, and INT32_MAX + 1 wraps to INT32_MIN.
std::vector<ExpressionCase> Cases() {
  return {
      // Plain arithmetic and bitwise operations.
      {"add", {Num(2), Num(3), ExprOp::kAdd}, 5},
      {"subtract below zero", {Num(2), Num(5), ExprOp::kSub}, -3},
      {"multiply", {Num(6), Num(7), ExprOp::kMul}, 42},
      {"divide truncates", {Num(17), Num(5), ExprOp::kDiv}, 3},
      {"divide negative truncates toward zero", {Num(-17), Num(5), ExprOp::kDiv}, -3},
      {"remainder", {Num(17), Num(5), ExprOp::kMod}, 2},
      {"divide by zero counts as one", {Num(7), Num(0), ExprOp::kDiv}, 7},
      {"remainder by zero counts as one", {Num(7), Num(0), ExprOp::kMod}, 0},
      {"bit and", {Num(12), Num(10), ExprOp::kBitAnd}, 8},
      {"bit or", {Num(12), Num(10), ExprOp::kBitOr}, 14},
      {"bit xor", {Num(12), Num(10), ExprOp::kBitXor}, 6},
      // Wide values and 32-bit wrap-around.
      {"wide product keeps 40000", {Num(200), Num(200), ExprOp::kMul}, 40000},
      {"wide value feeds the next operator", {Num(200), Num(200), ExprOp::kMul, Num(1), ExprOp::kAdd}, 40001},
      {"constant-table operand", {Num(100000), Num(1), ExprOp::kSub}, 99999},
      {"minus 32768 is wide", {Num(-32767), Num(1), ExprOp::kSub}, -32768},
      {"INT_MIN / -1 wraps", {Num(INT32_MIN), Num(-1), ExprOp::kDiv}, INT32_MIN},
      {"INT_MIN % -1 is 0", {Num(INT32_MIN), Num(-1), ExprOp::kMod}, 0},
      {"addition overflow wraps", {Num(INT32_MAX), Num(1), ExprOp::kAdd}, INT32_MIN},
      {"multiplication overflow wraps", {Num(65536), Num(65536), ExprOp::kMul}, 0},
      {"short negative literal", {Num(-5), Num(3), ExprOp::kMul}, -15},
      // Assignments.
      {"assignment yields the variable", {Var(kX), Num(5), ExprOp::kAssign}, 5, {{kX, 5}}},
      {"assignment of a wide value",
       {Var(kX), Num(300), Num(300), ExprOp::kMul, ExprOp::kAssign},
       90000,
       {{kX, 90000}}},
      {"not of a variable sets it", {Var(kLow), ExprOp::kNot}, 0, {{kLow, 0}}},
      {"not of zero", {Num(0), ExprOp::kNot}, 1},
      {"not of a number", {Num(3), ExprOp::kNot}, 0},
      {"add-assign", {Var(kX), Num(3), ExprOp::kAddAssign}, 7, {{kX, 7}}},
      {"subtract-assign", {Var(kX), Num(10), ExprOp::kSubAssign}, -6, {{kX, -6}}},
      {"multiply-assign", {Var(kX), Num(3), ExprOp::kMulAssign}, 12, {{kX, 12}}},
      {"divide-assign by zero", {Var(kX), Num(0), ExprOp::kDivAssign}, 4, {{kX, 4}}},
      {"remainder-assign by zero", {Var(kX), Num(0), ExprOp::kModAssign}, 0, {{kX, 0}}},
      {"and-assign", {Var(kX), Num(6), ExprOp::kAndAssign}, 4, {{kX, 4}}},
      {"or-assign", {Var(kX), Num(3), ExprOp::kOrAssign}, 7, {{kX, 7}}},
      {"xor-assign", {Var(kX), Num(5), ExprOp::kXorAssign}, 1, {{kX, 1}}},
      {"not-assign", {Var(kX), Num(0), ExprOp::kNotAssign}, 1, {{kX, 1}}},
      {"compound equality", {Num(4), Num(4), ExprOp::kEqualCompound}, 1},
      // Logical and comparison classes.
      {"logical and", {Num(2), Num(3), ExprOp::kLogicalAnd}, 1},
      {"logical and with zero", {Num(2), Num(0), ExprOp::kLogicalAnd}, 0},
      {"logical or", {Num(0), Num(0), ExprOp::kLogicalOr}, 0},
      {"logical xor of two truths", {Num(2), Num(3), ExprOp::kLogicalXor}, 0},
      {"logical equality compares values", {Num(2), Num(3), ExprOp::kLogicalEqual}, 0},
      {"less", {Num(2), Num(3), ExprOp::kLess}, 1},
      {"greater", {Num(2), Num(3), ExprOp::kGreater}, 0},
      {"not equal", {Num(2), Num(3), ExprOp::kNotEqual}, 1},
      {"less or equal", {Num(3), Num(3), ExprOp::kLessEqual}, 1},
      {"equal", {Num(3), Num(4), ExprOp::kEqual}, 0},
      {"greater or equal", {Num(2), Num(3), ExprOp::kGreaterEqual}, 0},
      {"comparison of wide values", {Num(100000), Num(99999), ExprOp::kGreater}, 1},
      // Errors: each ends the evaluation with 0.
      {"assignment without operands", {Var(kX), ExprOp::kAssign}, 0, std::nullopt, "代入演算エラー(パラメータ不足)"},
      {"assignment to a number",
       {Num(5), Num(3), ExprOp::kAssign},
       0,
       std::nullopt,
       "代入演算エラー(変数以外に代入しています)"},
      {"compound assignment to a number",
       {Num(5), Num(3), ExprOp::kAddAssign},
       0,
       std::nullopt,
       "代入演算エラー(変数以外に代入しています)"},
      {"not without operand", {ExprOp::kNot}, 0, std::nullopt, "単項演算エラー(パラメータ不足)"},
      {"add with one operand", {Num(1), ExprOp::kAdd}, 0, std::nullopt, "代入演算エラー(パラメータ不足)"},
      {"compound with one operand", {Var(kX), ExprOp::kAddAssign}, 0, std::nullopt, "代入演算エラー(パラメータ不足)"},
      {"logical with one operand", {Num(1), ExprOp::kLogicalOr}, 0, std::nullopt, "演算エラー(パラメータ不足)4"},
      {"order with one operand", {Num(1), ExprOp::kLess}, 0, std::nullopt, "演算エラー(パラメータ不足)5"},
      {"compare with one operand", {Num(1), ExprOp::kEqual}, 0, std::nullopt, "演算エラー(パラメータ不足)6"},
      {"bad plain operator", {Num(1), Num(2), Op(0, '<')}, 0, std::nullopt, "不当な演算子エラー1"},
      {"bad compound operator", {Var(kX), Num(2), Op(2, '<')}, 0, std::nullopt, "不当な演算子エラー2"},
      {"bad logical operator", {Num(1), Num(2), Op(3, '+')}, 0, std::nullopt, "不当な演算子エラー3"},
      {"bad order operator", {Num(1), Num(2), Op(4, '=')}, 0, std::nullopt, "不当な演算子エラー4"},
      {"bad compare operator", {Num(1), Num(2), Op(5, '+')}, 0, std::nullopt, "不当な演算子エラー5"},
      {"operator class 1", {Num(1), Num(2), Op(1, '+')}, 0, std::nullopt, "存在しにゃいかつかえない演算子です"},
      {"operator class 15", {Num(1), Num(2), Op(15, '+')}, 0, std::nullopt, "存在しにゃいかつかえない演算子です"},
      {"plain word as token", {ExprToken::Word(0x12345678)}, 0, std::nullopt, "計算式につかえないものがあります"},
      {"raw word as token", {Num(1), ExprToken::Word(0xC0000001)}, 0, std::nullopt, "計算式につかえないものがあります"},
      {"two values left", {Num(1), Num(2)}, 0, std::nullopt, "ポーランド演算スタックがへんです"},
      {"neither variable nor number",
       {ExprToken::Word(0x80010000)},
       0,
       std::nullopt,
       "変数でも数値でもにゃいのに・・・"},
      {"empty expression", {}, 0},
  };
}

// Every row, failing or not, must report a consumed length of its token count plus two. The two
// extra words are the heading of an expression operand, the marker and the count, as the record
// built in ExpressionThatRunsPastItsRecordIsRefused shows.
TEST(ScriptExpression, OperatorTable) {
  for (const ExpressionCase& c : Cases()) {
    RecordingCallback game;
    // The worked results in Cases() depend on these starting values; for example, add-assign gives
    // 7 only because it starts from 4.
    game.vars[kX] = 4;
    game.vars[kLow] = 5;
    Outcome outcome = Evaluate(game, c.tokens);
    EXPECT_EQ(outcome.value, c.expected) << c.name;
    EXPECT_EQ(outcome.length, static_cast<int>(c.tokens.size()) + 2) << c.name;
    if (c.variableAfter) {
      EXPECT_EQ(game.vars[static_cast<size_t>(c.variableAfter->first)], c.variableAfter->second) << c.name;
    }
    if (c.error != nullptr) {
      // A failing ASSERT returns from the whole test body, so the rows after this one are not
      // checked.
      ASSERT_EQ(outcome.errors.size(), 1u) << c.name;
      // The table holds UTF-8 text, which is passed through Cp932 before it is compared with what
      // the interpreter recorded.
      EXPECT_EQ(outcome.errors[0], Cp932(c.error)) << c.name;
    } else {
      EXPECT_TRUE(outcome.errors.empty()) << c.name << ": " << (outcome.errors.empty() ? "" : outcome.errors[0]);
    }
  }
}

// Tokens 1, 200, 200, *, +: the product 40000 is computed at stack position 1 and kept in that
// position's wide slot. The final sum 40001 then lands in slot 0, so each slot holds the last wide
// value computed at its position.
TEST(ScriptExpression, WideResultLivesInTheSlotOfItsStackPosition) {
  RecordingCallback game;
  ScriptAssembler script;
  // 1, (200 * 200): the product sits at stack position 1.
  int record = script.Statement(script.Expression({Num(1), Num(200), Num(200), ExprOp::kMul, ExprOp::kAdd}));
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, script);
  int length = 0;
  EXPECT_EQ(exec.Evaluate(record + 3, &length), 40001);
  EXPECT_EQ(exec.GetWideValue(1), 40000);
  EXPECT_EQ(exec.GetWideValue(0), 40001);
}

// 255 pushes of 1 followed by 254 additions sum to 255 and stay within the limit. A 256th push
// overflows the stack, so the evaluation ends with 0 and exactly one error.
TEST(ScriptExpression, StackHoldsAtMost255Entries) {
  for (int pushes : {255, 256}) {
    RecordingCallback game;
    std::vector<ExprToken> tokens(static_cast<size_t>(pushes), Num(1));
    for (int i = 1; i < pushes; ++i) tokens.push_back(ExprOp::kAdd);
    Outcome outcome = Evaluate(game, tokens);
    if (pushes == 255) {
      EXPECT_EQ(outcome.value, 255);
      EXPECT_TRUE(outcome.errors.empty());
    } else {
      EXPECT_EQ(outcome.value, 0);
      ASSERT_EQ(outcome.errors.size(), 1u);
      EXPECT_EQ(outcome.errors[0], Cp932("計算式が複雑すぎますにゃ"));
    }
  }
}

TEST(ScriptExpression, SystemVariablesResolveOnlyBelow100InsideExpressions) {
  RecordingCallback game;
  game.vars[kX] = 1;
  game.vars[kLow] = 2;
  game.system[kX] = 77;    // a system variable given number 150 in the name list
  game.system[kLow] = 88;  // and one given number 10
  // Inside an expression, number 150 reads the plain variable (1), while number 10 reads the
  // system value (88).
  EXPECT_EQ(Evaluate(game, {Var(kX)}).value, 1);
  EXPECT_EQ(Evaluate(game, {Var(kLow)}).value, 88);

  // As a single operand (outside an expression) every variable goes through the system look-up.
  ScriptAssembler script;
  // Function 1 takes five operands: a variable, two raw words and two numbers. The callback
  // records the values the function received.
  int record = script.Function(1, {script.Variable(kX), script.Raw(0x9000FFFB), script.Raw(0xC0001234),
                                   script.Number(5), script.Number(-70000)});
  script.EndScene();
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, script);
  EXPECT_EQ(exec.Run(), kCodeEndScene);
  ASSERT_EQ(game.calls.size(), 1u);
  // Exactly one call is recorded, and its first value is 77, the system value of number 150,
  // although the expression above read 1 for the same number.
  EXPECT_EQ(game.calls[0].values, (std::vector<int32_t>{77, -5, static_cast<int32_t>(0xC0001234), 5, -70000}));
  (void)record;
}

TEST(ScriptExpression, BadSlotAndConstantIndexesGiveZeroWithAnError) {
  RecordingCallback game;
  // A wide slot index of 256 and a constant index the assembled script never stored; each must
  // evaluate to 0 and record one error.
  for (uint32_t token : {kOperandWide + 256u, kOperandConstant + 50u}) {
    Outcome outcome = Evaluate(game, {ExprToken::Word(token)});
    EXPECT_EQ(outcome.value, 0);
    EXPECT_EQ(outcome.errors.size(), 1u) << std::hex << token;
  }
}

TEST(ScriptExpression, ExpressionThatRunsPastItsRecordIsRefused) {
  RecordingCallback game;
  ScriptAssembler script;
  // An expression record claiming 50 tokens but holding 2.
  int record = script.Statement({kOperandExpression, 50, EncodeVariable(kX), kOperandLiteral + 1});
  script.EndScene();
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, script);
  EXPECT_EQ(exec.Run(), kCodeEndScene);
  EXPECT_EQ(game.vars[kX], 0);
  EXPECT_TRUE(exec.GetErrors().HasError());
  (void)record;
}

}  // namespace
}  // namespace qvx
