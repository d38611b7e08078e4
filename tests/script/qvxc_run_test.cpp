// Compile-then-run: every statement of the script language, compiled by qvxc and run by the
// interpreter with the recording callback, does what the language description says.
#include <gtest/gtest.h>

#include "qvxc_support.h"
#include "script/command_table.h"
#include "script/compiler/language_tables.h"

namespace qvx::testing {
namespace {

// Compiles small scripts with qvxc through CompiledRun and runs them on the interpreter, then
// checks what the recording callback saw: variable slots in callback.vars and each handed-over
// call in callback.calls. The cases show that x, y and z live in slots 10, 11 and 12. Each Run
// returns at the next stop, such as a message, choice, wait, transition, system call, script call
// or end, and a later Run carries on from there. Two parameterized suites cover every operator and
// every end or yield code; the other tests each take one statement form and trace it step by step.
struct ExpressionCase {
  const char* source;  // statements run with x = 6, y = 4 set before
  int variable;        // checked afterwards
  int32_t expected;
};

class ExpressionTest : public ::testing::TestWithParam<ExpressionCase> {};

// Each case gets a fresh script with x = 6 and y = 4 run first, must run to its end with no
// interpreter errors, and is judged by one variable slot alone.
TEST_P(ExpressionTest, ComputesTheValueTheOperatorDefines) {
  const ExpressionCase& c = GetParam();
  CompiledRun run(std::string("x = 6\ny = 4\n") + c.source + "\n");
  EXPECT_EQ(run.Run(), kRunEnded);
  EXPECT_EQ(run.callback.vars[static_cast<size_t>(c.variable)], c.expected) << c.source;
  EXPECT_FALSE(run.exec.GetErrors().HasError()) << run.exec.GetErrors().GetLast();
}

// Worked examples: 6 / 4 gives 1 and 6 % 4 gives 2, so division is integral; x ^^ y is 0 because
// both sides are non-zero. Division by zero is expected to leave the left operand (7) and modulo
// by zero to give 0. The literals span the 16-bit range, a value past it and INT32_MIN.
INSTANTIATE_TEST_SUITE_P(
    EveryOperator, ExpressionTest,
    ::testing::Values(
        ExpressionCase{"z = x + y", 12, 10}, ExpressionCase{"z = x - y", 12, 2}, ExpressionCase{"z = x * y", 12, 24},
        ExpressionCase{"z = x / y", 12, 1}, ExpressionCase{"z = x % y", 12, 2}, ExpressionCase{"z = x & y", 12, 4},
        ExpressionCase{"z = x | y", 12, 6}, ExpressionCase{"z = x ^ y", 12, 2}, ExpressionCase{"z = x && 0", 12, 0},
        ExpressionCase{"z = x || 0", 12, 1}, ExpressionCase{"z = x ^^ y", 12, 0}, ExpressionCase{"z = x ^^ 0", 12, 1},
        ExpressionCase{"z = x == 6", 12, 1}, ExpressionCase{"z = x != 6", 12, 0}, ExpressionCase{"z = x ?= 6", 12, 1},
        ExpressionCase{"z = x === 5", 12, 0}, ExpressionCase{"z = x < y", 12, 0}, ExpressionCase{"z = x > y", 12, 1},
        ExpressionCase{"z = x <= 6", 12, 1}, ExpressionCase{"z = x >= 7", 12, 0}, ExpressionCase{"x += y", 10, 10},
        ExpressionCase{"x -= y", 10, 2}, ExpressionCase{"x *= y", 10, 24}, ExpressionCase{"x /= y", 10, 1},
        ExpressionCase{"x %= y", 10, 2}, ExpressionCase{"x &= y", 10, 4}, ExpressionCase{"x |= y", 10, 6},
        ExpressionCase{"x ^= y", 10, 2}, ExpressionCase{"z = 1\nz !:= y", 12, 0}, ExpressionCase{"z !:= 0", 12, 1},
        // The not of a variable sets the variable itself (and yields it).
        ExpressionCase{"z = !x", 10, 0}, ExpressionCase{"z = 7\nz = !(x - 6)", 12, 1},
        // Precedence, parentheses, right-binding assignments.
        ExpressionCase{"z = 2 + 3 * 4", 12, 14}, ExpressionCase{"z = (2 + 3) * 4", 12, 20},
        ExpressionCase{"z = 10 - 4 - 3", 12, 3}, ExpressionCase{"z = y = 9", 12, 9},
        ExpressionCase{"z = x > 5 && y < 5", 12, 1}, ExpressionCase{"z = -x", 12, -6},
        // Numbers of every encoding: literal, 16-bit, constant table; results past 16 bits.
        ExpressionCase{"z = 32767", 12, 32767}, ExpressionCase{"z = -32768", 12, -32768},
        ExpressionCase{"z = 100000", 12, 100000}, ExpressionCase{"z = -2147483648", 12, INT32_MIN},
        ExpressionCase{"z = 200 * 200", 12, 40000}, ExpressionCase{"z = 7 / 0", 12, 7},
        ExpressionCase{"z = 7 % 0", 12, 0},
        // Variables by number, by a CP932 name, and the reverse-Polish form.
        ExpressionCase{"$12 = x + 1", 12, 7}, ExpressionCase{"残り日数 = 3\nz = 残り日数", 12, 3},
        ExpressionCase{"rpn(z x y + =)", 12, 10}, ExpressionCase{"rpn(z (-2) =)", 12, -2}));

TEST(QvxcRunTest, IfElifElseRunsExactlyOnePart) {
  const char* source = R"(
if x == 1 {
  y = 10
} elif x == 2 {
  y = 20
} elif x == 3: y = 30
else {
  y = 40
}
z = 1
)";
  // A new CompiledRun for each x, so every slot starts at zero. x is set in the callback's slot
  // before Run, and y must come out as 10, 20, 30 or 40. z = 1 proves that running goes on past
  // the whole chain whichever part ran.
  for (int x : {1, 2, 3, 4}) {
    CompiledRun run(source);
    run.callback.vars[10] = x;
    EXPECT_EQ(run.Run(), kRunEnded);
    EXPECT_EQ(run.callback.vars[11], x * 10) << "x = " << x;
    EXPECT_EQ(run.callback.vars[12], 1) << "x = " << x;
  }
}

TEST(QvxcRunTest, IfWithoutElseSkipsItsPart) {
  // x is never set and stays 0, so the one-line part is skipped and y keeps 0, while the next
  // statement still runs.
  CompiledRun run("if x: y = 5\nz = 2\n");
  EXPECT_EQ(run.Run(), kRunEnded);
  EXPECT_EQ(run.callback.vars[11], 0);
  EXPECT_EQ(run.callback.vars[12], 2);
}

TEST(QvxcRunTest, WhileLoopsWithBreakAndContinue) {
  // Sums the odd numbers below 10, stopping at 7.
  CompiledRun run(R"(
x = 0
y = 0
while x < 10 {
  x += 1
  if x % 2 == 0 {
    continue
  }
  if x == 7: break
  y += x
}
)");
  // Trace: x runs 1 to 7; even values continue before the sum; at 7 the break comes before y += x,
  // so y = 1 + 3 + 5 = 9 and x stops at 7.
  EXPECT_EQ(run.Run(), kRunEnded);
  EXPECT_EQ(run.callback.vars[11], 1 + 3 + 5);
  EXPECT_EQ(run.callback.vars[10], 7);
}

TEST(QvxcRunTest, LabelsAndGotoJumpBothWays) {
  CompiledRun run(R"(
x = 0
again:
x += 1
if x < 5: goto again
goto done
x = 100
done: y = x
)");
  // The backward goto repeats until x reaches 5. The forward goto skips x = 100, so y copies 5.
  EXPECT_EQ(run.Run(), kRunEnded);
  EXPECT_EQ(run.callback.vars[11], 5);
}

TEST(QvxcRunTest, SubroutinesCallAndReturnInBothForms) {
  // The sub with braces returns at its closing brace; the labelled one returns at return. end
  // script keeps running from falling into the subs.
  CompiledRun run(R"(
call twice
call addone
y = 1
end script

sub twice {
  x *= 2
  call addone
}
sub addone:
x += 1
return
)");
  run.callback.vars[10] = 3;
  EXPECT_EQ(run.Run(), static_cast<int>(kCodeReturnScript));
  // Trace from 3: twice doubles it to 6, its nested call makes 7, and the second top-level call
  // makes 8. A depth of 0 shows that every call was matched by a return.
  EXPECT_EQ(run.callback.vars[10], (3 * 2 + 1) + 1);
  EXPECT_EQ(run.callback.vars[11], 1);
  EXPECT_EQ(run.exec.GetDepth(), 0);
}

TEST(QvxcRunTest, SceneEntriesAreWhereJumpToEntryGoes) {
  CompiledRun run(R"(
sub helper:
return
entry first:
x = 1
end scene
entry second:
x = 2
end scene
)");
  // Entry indexes count only entry labels, in source order, so the sub before them takes no index.
  // Index 2 is past the two entries and is refused.
  ASSERT_TRUE(run.exec.JumpToEntry(1));
  EXPECT_EQ(run.Run(), static_cast<int>(kCodeEndScene));
  EXPECT_EQ(run.callback.vars[10], 2);
  ASSERT_TRUE(run.exec.JumpToEntry(0));
  EXPECT_EQ(run.Run(), static_cast<int>(kCodeEndScene));
  EXPECT_EQ(run.callback.vars[10], 1);
  EXPECT_FALSE(run.exec.JumpToEntry(2));
}

struct ControlCase {
  const char* source;
  int result;
};

class ControlTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ControlTest, ReturnsItsCodeToTheCaller) {
  // x = 1 is appended so that the script does not end at the statement under test. The Run result
  // must be that statement's own stop code, not the end of the script.
  CompiledRun run(std::string(GetParam().source) + "\nx = 1\n");
  EXPECT_EQ(run.Run(), GetParam().result) << GetParam().source;
}

// Script-level ends, yields and script calls return their record codes; system calls, waits and
// transitions return the kRun codes.
INSTANTIATE_TEST_SUITE_P(
    EveryEndAndYield, ControlTest,
    ::testing::Values(ControlCase{"end restart", static_cast<int>(kCodeEndRestart)},
                      ControlCase{"end title", static_cast<int>(kCodeEndTitle)},
                      ControlCase{"end scene", static_cast<int>(kCodeEndScene)},
                      ControlCase{"end script", static_cast<int>(kCodeReturnScript)},
                      ControlCase{"yield", static_cast<int>(kCodeYield)},
                      ControlCase{"yield alt", static_cast<int>(kCodeYieldAlt)},
                      ControlCase{"call_script \"other\"", static_cast<int>(kCodeCallScript)},
                      ControlCase{"call_script alt \"other\"", static_cast<int>(kCodeCallScriptAlt)},
                      ControlCase{"jump_script \"other\"", static_cast<int>(kCodeJumpScript)},
                      ControlCase{"system selectplace(1)", kRunSystemCall}, ControlCase{"wait 30", kRunWait},
                      ControlCase{"transition 3, 20", kRunTransition}));

TEST(QvxcRunTest, ScriptCallsHandTheNameAndKeepTheirResumeNumbers) {
  CompiledRun run("call_script \"main\"\njump_script \"other\"\ncall_script \"other\"\n");
  // Each script call stops the run, and the callback gets the target name as text.
  EXPECT_EQ(run.Run(), static_cast<int>(kCodeCallScript));
  EXPECT_EQ(run.Run(), static_cast<int>(kCodeJumpScript));
  EXPECT_EQ(run.Run(), static_cast<int>(kCodeCallScript));
  ASSERT_EQ(run.callback.calls.size(), 3u);
  EXPECT_EQ(run.callback.calls[0].text, "main");
  EXPECT_EQ(run.callback.calls[1].text, "other");
  // After the third stop the resume number is expected to be 1. Resuming through the table finds
  // the second call_script again, and the run then finishes normally.
  EXPECT_EQ(run.exec.GetScriptResume(), 1);
  // The resume table finds the second call again.
  ASSERT_TRUE(run.exec.ResumeAfterScriptCall());
  EXPECT_EQ(run.Run(), kRunEnded);
}

TEST(QvxcRunTest, SystemCallsAndFunctionsGoByTheirProjectNames) {
  CompiledRun run("x = 2\nfunc layer(3, x * 2)\nfunc #7()\nsystem printmovie(x + 1, 5)\n");
  // func calls are recorded without stopping the run; only the system call stops it. Arguments are
  // evaluated first: x * 2 gives 4 and x + 1 gives 3. #7 gives the function number directly, and
  // its empty argument list hands over no values.
  EXPECT_EQ(run.Run(), kRunSystemCall);
  ASSERT_EQ(run.callback.calls.size(), 3u);
  EXPECT_EQ(run.callback.calls[0].kind, "function");
  EXPECT_EQ(run.callback.calls[0].code, 1);  // "layer" is the second function of the project
  EXPECT_EQ(run.callback.calls[0].values, (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(run.callback.calls[1].code, 7);
  EXPECT_TRUE(run.callback.calls[1].values.empty());
  EXPECT_EQ(run.callback.calls[2].kind, "system");
  EXPECT_EQ(run.callback.calls[2].code, 1);
  EXPECT_EQ(run.callback.calls[2].values, (std::vector<int32_t>{3, 5}));
  EXPECT_EQ(run.exec.GetSystemResume(), 0);
}

TEST(QvxcRunTest, MessagesOfTheThreeKindsWithNamesNumbersAndCutIns) {
  CompiledRun run(R"(
msg "主人公": "こんにちは。\n二行目"
fullmsg "A whole page."
addmsg #40 "More." cutin 3
msg "Next."
)");
  // Each message stops the run on its own. The speaker name and the text are joined by CRLF, \n in
  // a string also becomes CRLF, and Japanese text reaches the callback in CP932.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(run.Run(), kRunMessage);
  const auto& calls = run.callback.calls;
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].code, static_cast<int32_t>(kCodeMessageKind1));
  EXPECT_EQ(calls[0].countOrValue, 1);
  EXPECT_EQ(calls[0].text, Cp932("主人公\r\nこんにちは。\r\n二行目"));
  EXPECT_EQ(calls[1].code, static_cast<int32_t>(kCodeMessageKind2));
  EXPECT_EQ(calls[1].countOrValue, 2);
  EXPECT_EQ(calls[1].text, "A whole page.");
  EXPECT_EQ(calls[2].code, static_cast<int32_t>(kCodeMessageKind3));
  EXPECT_EQ(calls[2].countOrValue, 40);
  EXPECT_EQ(calls[2].extra, 3);
  // Messages are numbered 1, 2, then the explicit #40, then 41 for the next one.
  EXPECT_EQ(calls[3].countOrValue, 41);  // numbering goes on after an explicit number
  EXPECT_EQ(calls[3].extra, 0);
  // After FindMessage(40), the next stop is the message that follows number 40.
  EXPECT_TRUE(run.exec.FindMessage(40));
  EXPECT_EQ(run.Run(), kRunMessage);
  EXPECT_EQ(run.callback.calls.back().text, "Next.");
}

TEST(QvxcRunTest, WaitsAndTransitionsHandTheirValues) {
  CompiledRun run("wait 0\nwait 25\ntransition 4, 16, 2\n");
  // The wait of 0 records its value but does not stop, so the first stop is the wait of 25. All
  // three calls are still recorded.
  EXPECT_EQ(run.Run(), kRunWait);  // a wait of 0 goes on
  EXPECT_EQ(run.Run(), kRunTransition);
  const auto& calls = run.callback.calls;
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].values, (std::vector<int32_t>{0}));
  EXPECT_EQ(calls[1].values, (std::vector<int32_t>{25}));
  EXPECT_EQ(calls[2].code, static_cast<int32_t>(kCodeTransition));
  EXPECT_EQ(calls[2].values, (std::vector<int32_t>{4, 16, 2}));
}

// The word after a choice's texts is its time limit: 0 unless "limit N" (or "id N") gives one, so
// choices no longer count 1, 2, 3 there.
TEST(QvxcRunTest, ChoiceTimeLimitWord) {
  struct Case {
    const char* source;
    int32_t limit;
    int32_t fallback;
  };
  // limit and default may come in either order; id N fills the same word as limit, and a missing
  // default gives 0.
  const Case cases[] = {
      {"choice \"a\", \"b\"\nchoice \"c\"\n", 0, 0},
      {"choice limit 5000 default 2 \"a\", \"b\"\n", 5000, 2},
      {"choice default 1 limit -12 \"a\"\n", -12, 1},
      {"choice id 300 \"a\"\n", 300, 0},
  };
  for (const Case& c : cases) {
    CompiledRun run(c.source);
    EXPECT_EQ(run.Run(), kRunChoice) << c.source;
    const RecordedCall& call = run.callback.calls.at(0);
    ASSERT_GE(call.values.size(), 2u);
    // The limit is always the second-to-last value and the default the last.
    EXPECT_EQ(call.values[call.values.size() - 2], c.limit) << c.source;
    EXPECT_EQ(call.values.back(), c.fallback) << c.source;
    // Only the first case has a second choice, and it must hand over a limit of 0 too.
    if (c.limit == 0) {
      // The second choice of the script has no limit either.
      EXPECT_EQ(run.Run(), kRunChoice);
      EXPECT_EQ(run.callback.calls.at(1).values[run.callback.calls.at(1).values.size() - 2], 0);
    }
  }
}

TEST(QvxcRunTest, ChoiceHandsItsTextsAndRunsTheChosenCase) {
  const char* source = R"(
choice id 7 default 2 {
  ask "どちらへ?"
  "Left" {
    x = 1
  }
  "Middle": x = 2
  "Right" {
    x = 3
    y = 3
  }
}
z = x + 10
)";
  for (int chosen : {1, 2, 3}) {
    CompiledRun run(source);
    EXPECT_EQ(run.Run(), kRunChoice);
    const RecordedCall& call = run.callback.calls.at(0);
    // n, e, the string indexes (leading text first), id, default
    ASSERT_EQ(call.values.size(), 8u);
    EXPECT_EQ(call.values[0], 3);
    EXPECT_EQ(call.values[1], 1);
    EXPECT_EQ(std::string(run.exec.GetString(call.values[2])),
              std::string(1, kChoiceLeadingTextMark) + Cp932("どちらへ?"));
    EXPECT_STREQ(run.exec.GetString(call.values[3]), "Left");
    EXPECT_STREQ(run.exec.GetString(call.values[5]), "Right");
    EXPECT_EQ(call.values[6], 7);
    EXPECT_EQ(call.values[7], 2);
    // JumpToCase gives the position of the chosen case, which the caller must set before running
    // on. Only that case's statements run, and then z = x + 10 runs after the block. Option 3
    // alone sets y.
    int next = run.exec.JumpToCase(chosen);
    ASSERT_GE(next, 0);
    run.exec.SetPosition(next);
    EXPECT_EQ(run.Run(), kRunEnded);
    EXPECT_EQ(run.callback.vars[10], chosen);
    EXPECT_EQ(run.callback.vars[11], chosen == 3 ? 3 : 0);
    EXPECT_EQ(run.callback.vars[12], chosen + 10);
    EXPECT_TRUE(run.exec.FindChoice(7));
  }
}

TEST(QvxcRunTest, BareChoiceAndCaseBlocksWork) {
  CompiledRun run(R"(
choice "A", "B"
{
  case 1 {
    x = 1
  }
  case 2
  x = 2
}
y = 9
)");
  EXPECT_EQ(run.Run(), kRunChoice);
  // Two options: values[0] is the option count, values[2] and values[3] are the strings, and
  // values[4] is the limit word.
  EXPECT_EQ(run.callback.calls[0].values[0], 2);
  EXPECT_EQ(run.callback.calls[0].values[4], 0);  // no time limit unless "limit N" gives one
  // Case 2 has no braces, so its statements run up to the end of the block, then y = 9 runs.
  run.exec.SetPosition(run.exec.JumpToCase(2));
  EXPECT_EQ(run.Run(), kRunEnded);
  EXPECT_EQ(run.callback.vars[10], 2);
  EXPECT_EQ(run.callback.vars[11], 9);
}

TEST(QvxcRunTest, CommandsOfEveryLayout) {
  CompiledRun run(R"(
cmd music 3, 1, 80
cmd voice "v0001", 5, 0
cmd load_picture 2, "bg01"
cmd debug_line "line"
cmd mouse_mode 2
cmd capture
cmd cutin_mode -1
cmd 0x33330099 7, 0xC0000001
cmd nothing
)");
  EXPECT_EQ(run.Run(), kRunEnded);
  const auto& calls = run.callback.calls;
  // Nine commands give ten calls because voice first hands its file name as a separate "name"
  // call, then its numbers. cutin_mode is expected to arrive as code 0x3333005B with -1. The
  // raw-coded command passes 0xC0000001 unchanged as a value.
  ASSERT_EQ(calls.size(), 10u);
  EXPECT_EQ(calls[0].code, static_cast<int32_t>(command::kMusic.code));
  EXPECT_EQ(calls[0].values, (std::vector<int32_t>{3, 1, 80}));
  EXPECT_EQ(calls[1].kind, "name");
  EXPECT_EQ(calls[1].text, "v0001");
  EXPECT_EQ(calls[2].code, static_cast<int32_t>(command::kVoice.code));
  EXPECT_EQ(calls[2].values, (std::vector<int32_t>{5, 0}));
  EXPECT_EQ(calls[3].countOrValue, 2);
  EXPECT_EQ(calls[3].text, "bg01");
  EXPECT_EQ(calls[4].text, "line");
  EXPECT_EQ(calls[5].countOrValue, 2);
  EXPECT_EQ(calls[6].code, static_cast<int32_t>(command::kCapture.code));
  EXPECT_EQ(calls[7].code, 0x3333005B);
  EXPECT_EQ(calls[7].countOrValue, -1);
  EXPECT_EQ(calls[8].code, 0x33330099);
  EXPECT_EQ(calls[8].countOrValue, 7);
  EXPECT_EQ(calls[8].values, (std::vector<int32_t>{static_cast<int32_t>(0xC0000001)}));
  EXPECT_EQ(calls[9].code, static_cast<int32_t>(command::kNothing.code));
}

TEST(QvxcRunTest, RawRecordsDataAndNopRunAsTheirWords) {
  // A raw expression record and a no-operation record of the compiler's own making.
  CompiledRun run("nop\nrecord 0x66660005, 0, 0xA0000000, 3, 0x8000000A, 0x80008009, 0xA000003D\ny = x\n");
  EXPECT_EQ(run.Run(), kRunEnded);
  EXPECT_EQ(run.callback.vars[11], 9);
}

TEST(QvxcRunTest, OperandsGivenAsWordsPassUnchanged) {
  // word() operands reach the function call as their exact 32-bit patterns, not as encoded
  // numbers.
  CompiledRun run("func #2(word(0xC0000005), word(0xDFFFFFFF))\n");
  EXPECT_EQ(run.Run(), kRunEnded);
  EXPECT_EQ(run.callback.calls[0].values,
            (std::vector<int32_t>{static_cast<int32_t>(0xC0000005), static_cast<int32_t>(0xDFFFFFFF)}));
}

}  // namespace
}  // namespace qvx::testing
