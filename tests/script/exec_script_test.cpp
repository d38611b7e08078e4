// Statements of the interpreter: control flow, calls, yields and what reaches the game.
#include "script/exec_script.h"

#include <gtest/gtest.h>

#include "script/command_table.h"
#include "script/script_assembler.h"
#include "script_test_support.h"

namespace qvx {
namespace {

using testing::Cp932;
using testing::LoadAssembled;
using testing::RecordingCallback;

// Statement that sets a variable.
OperandWords Set(ScriptAssembler& script, int variable, int32_t value) {
  // Expression that assigns value to variable, for use with Statement.
  return script.Expression({Var(variable), Num(value), ExprOp::kAssign});
}

// Variable indexes in game.vars: the two conditions, a first and a second flag for each part, and
// one flag set after the chain.
constexpr int kA = 101, kB = 102, kPart1 = 111, kPart1b = 112, kPart2 = 121, kPart2b = 122, kPart3 = 131, kPart3b = 132,
              kAfter = 199;

// if (A) part1 else if (B) part2 else part3; after. With blocks each part is two statements.
ScriptAssembler IfChain(bool blocks, bool withElse) {
  // With blocks, each part is a block of two sets; without them, a single set. With withElse
  // false, the final part is left out entirely.
  ScriptAssembler script;
  auto part = [&](int first, int second) {
    if (blocks) {
      script.Block([&] {
        script.Statement(Set(script, first, 1));
        script.Statement(Set(script, second, 1));
      });
    } else {
      script.Statement(Set(script, first, 1));
    }
  };
  script.If(script.Variable(kA));
  part(kPart1, kPart1b);
  script.ElseIf(script.Variable(kB));
  part(kPart2, kPart2b);
  if (withElse) {
    script.Else();
    part(kPart3, kPart3b);
  }
  // Runs after whichever part ran, or after none.
  script.Statement(Set(script, kAfter, 1));
  script.EndScene();
  return script;
}

// Covers all 24 combinations of blocks, withElse and the six condition pairs. Exactly the expected
// part sets its flags, and the statement after the chain always runs.
TEST(ExecScript, IfElseIfElseRunsExactlyOnePart) {
  struct Case {
    int32_t a, b;
    int part;  // 1, 2, 3, or 0 for none
  };
  for (bool blocks : {true, false}) {
    for (bool withElse : {true, false}) {
      // When both conditions hold, only the first part runs. -1 and -5 count as false here, so
      // those cases fall through to part 3.
      for (const Case& c :
           {Case{1, 0, 1}, Case{0, 1, 2}, Case{0, 0, 3}, Case{1, 1, 1}, Case{-1, 0, 3}, Case{0, -5, 3}}) {
        RecordingCallback game;
        game.vars[kA] = c.a;
        game.vars[kB] = c.b;
        CExecScript exec(&game, 1024);
        LoadAssembled(exec, IfChain(blocks, withElse));
        ASSERT_EQ(exec.Run(), static_cast<int>(kCodeEndScene));
        // Without an else there is no part 3, so an expected part 3 means that no part runs.
        int expected = c.part == 3 && !withElse ? 0 : c.part;
        std::string what = std::string(blocks ? "blocks" : "single statements") + (withElse ? " with else" : "") +
                           " a=" + std::to_string(c.a) + " b=" + std::to_string(c.b);
        EXPECT_EQ(game.vars[kPart1], expected == 1 ? 1 : 0) << what;
        EXPECT_EQ(game.vars[kPart2], expected == 2 ? 1 : 0) << what;
        EXPECT_EQ(game.vars[kPart3], expected == 3 ? 1 : 0) << what;
        if (blocks) {
          EXPECT_EQ(game.vars[kPart1b], game.vars[kPart1]) << what;
          EXPECT_EQ(game.vars[kPart2b], game.vars[kPart2]) << what;
          EXPECT_EQ(game.vars[kPart3b], game.vars[kPart3]) << what;
        }
        EXPECT_EQ(game.vars[kAfter], 1) << what;
        EXPECT_FALSE(exec.GetErrors().HasError()) << what << ": " << exec.GetErrors().GetLast();
      }
    }
  }
}

// i runs from 0 while i < 10, so sum = 0 + 1 + ... + 9 = 45 and i ends at 10.
TEST(ExecScript, LoopRunsItsBodyWhileTheConditionHolds) {
  constexpr int kI = 150, kSum = 151;
  ScriptAssembler script;
  script.While(script.Expression({Var(kI), Num(10), ExprOp::kLess}), [&] {
    script.Statement(script.Expression({Var(kSum), Var(kI), ExprOp::kAddAssign}));
    script.Statement(script.Expression({Var(kI), Num(1), ExprOp::kAddAssign}));
  });
  script.EndScene();
  RecordingCallback game;
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, script);
  EXPECT_EQ(exec.Run(), static_cast<int>(kCodeEndScene));
  EXPECT_EQ(game.vars[kSum], 45);
  EXPECT_EQ(game.vars[kI], 10);
}

// A choice followed by a block of cases: 1 and 2 with block bodies, 3 with a single statement.
ScriptAssembler ChoiceWithCases(int* choicePosition) {
  // Choice returns the choice record's position; 42 is its id and 1 its default. Case 3 has a
  // single statement instead of a block.
  ScriptAssembler script;
  *choicePosition = script.Choice({"yes", "no", "maybe"}, 42, 1);
  script.Block([&] {
    script.Case(1);
    script.Block([&] { script.Statement(Set(script, 150, 1)); });
    script.Case(2);
    script.Block([&] {
      script.Statement(Set(script, 150, 2));
      script.Statement(Set(script, 151, 2));
    });
    script.Case(3);
    script.Statement(Set(script, 150, 3));
  });
  script.Statement(Set(script, kAfter, 1));
  script.EndScene();
  return script;
}

// JumpToCase gives the position to go on from. For 9, which has no case, it still returns a usable
// position: no case body runs, the statement after the block does, and the last error is the text
// checked below.
TEST(ExecScript, JumpToCaseRunsTheMatchingCaseOnly) {
  struct Case {
    int value;
    int32_t expected;  // variable 150 afterwards
    bool notACaseError;
  };
  for (const Case& c : {Case{1, 1, false}, Case{2, 2, false}, Case{3, 3, false}, Case{9, 0, true}}) {
    RecordingCallback game;
    int choice = 0;
    CExecScript exec(&game, 1024);
    LoadAssembled(exec, ChoiceWithCases(&choice));
    ASSERT_EQ(exec.Run(), kRunChoice);
    int next = exec.JumpToCase(c.value);
    ASSERT_GE(next, 0) << c.value;
    // The returned position is applied with SetPosition before the run goes on.
    exec.SetPosition(next);
    EXPECT_EQ(exec.Run(), static_cast<int>(kCodeEndScene)) << c.value;
    EXPECT_EQ(game.vars[150], c.expected) << c.value;
    EXPECT_EQ(game.vars[151], c.value == 2 ? 2 : 0) << c.value;
    EXPECT_EQ(game.vars[kAfter], 1) << c.value;
    if (c.notACaseError) {
      EXPECT_EQ(std::string(exec.GetErrors().GetLast()), Cp932("case以外発見"));
    } else {
      EXPECT_FALSE(exec.GetErrors().HasError()) << c.value;
    }
  }
}

// The game gets, in values, the option count 2 and one leading text. Then come the string indexes
// with the leading text first (0, then 1 and 2 for the options), id 7 and default 2. countOrValue
// is the value count: 2 + 1 + 4 = 7.
TEST(ExecScript, ChoiceHandsOverItsBlock) {
  RecordingCallback game;
  ScriptAssembler script;
  script.Choice({"a", "b"}, 7, 2, {"\x81\x9Fprompt"});
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, script);
  ASSERT_EQ(exec.Run(), kRunChoice);
  ASSERT_EQ(game.calls.size(), 1u);
  const auto& call = game.calls[0];
  EXPECT_EQ(call.code, static_cast<int32_t>(kCodeChoice));
  // n, e, the three string indexes (leading text first), id, default.
  EXPECT_EQ(call.values, (std::vector<int32_t>{2, 1, 0, 1, 2, 7, 2}));
  EXPECT_EQ(call.countOrValue, 2 + 1 + 4);
  // String 1 is the first option, after the leading text at index 0.
  EXPECT_STREQ(exec.GetString(1), "a");
}

// sub: x += 1; if (x < limit) call sub; return.   main: call sub; done = 1; end of scene.
ScriptAssembler Recursion(int limit) {
  ScriptAssembler script;
  int sub = script.ReserveEntry();
  script.Call(sub);
  script.Statement(Set(script, kAfter, 1));
  script.EndScene();
  script.PlaceEntry(sub);
  script.Statement(script.Expression({Var(150), Num(1), ExprOp::kAddAssign}));
  script.If(script.Expression({Var(150), Num(limit), ExprOp::kLess}));
  script.Call(sub);
  script.Return();
  return script;
}

// With limit 249, main's call makes depth 1 and each further call happens while v150 < 249. The
// deepest level is 249 with v150 = 249, every return runs, and the depth ends at 0.
TEST(ExecScript, CallsNest249DeepAndReturn) {
  RecordingCallback game;
  CExecScript exec(&game, 4096);
  LoadAssembled(exec, Recursion(249));
  EXPECT_EQ(exec.Run(), static_cast<int>(kCodeEndScene));
  EXPECT_EQ(game.vars[150], 249);
  EXPECT_EQ(game.vars[kAfter], 1);
  EXPECT_EQ(exec.GetDepth(), 0);
  EXPECT_FALSE(exec.GetErrors().HasError());
}

// With limit 1000, v150 is 249 at depth 249, and the next call would open the 250th level, which
// is refused. The run stops with the depth left at 249 and the depth error recorded.
TEST(ExecScript, The250thNestedCallFailsAndLeavesDepth249) {
  RecordingCallback game;
  CExecScript exec(&game, 4096);
  LoadAssembled(exec, Recursion(1000));
  EXPECT_EQ(exec.Run(), kRunStopped);
  EXPECT_EQ(game.vars[150], 249);
  EXPECT_EQ(exec.GetDepth(), 249);
  EXPECT_EQ(std::string(exec.GetErrors().GetLast()), Cp932("サブルーチンコールが250段を超えました"));
}

// With no caller, Return stops the run, and the statement after it never runs.
TEST(ExecScript, ReturnAtDepthZeroStopsTheRun) {
  RecordingCallback game;
  ScriptAssembler script;
  script.Return();
  script.Statement(Set(script, 150, 1));
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, script);
  EXPECT_EQ(exec.Run(), kRunStopped);
  EXPECT_EQ(game.vars[150], 0);
  EXPECT_EQ(std::string(exec.GetErrors().GetLast()), Cp932("return without subエラー"));
}

// Every recorded error also reaches the game, with the script it happened in (the game's error log
// keeps them); errors of a load that found nothing carry the interpreter's earlier context.
TEST(ExecScript, RecordedErrorsReachTheGameWithTheirScript) {
  // The failed load happens before any script is loaded, so its entry carries the context "exec"
  // set here. The Return error carries the loaded script's name, and GetCount counts both entries.
  RecordingCallback game;
  ScriptAssembler script;
  script.Return();
  CExecScript exec(&game, 1024);
  exec.GetErrors().SetContext("exec");
  EXPECT_FALSE(exec.Load("spt\\nothere.spt"));
  LoadAssembled(exec, script, "spt\\first.spt");
  EXPECT_EQ(exec.Run(), kRunStopped);
  const std::vector<std::string> expected = {"exec: Script File not found:spt\\nothere.spt",
                                             "spt\\first.spt: " + Cp932("return without subエラー")};
  EXPECT_EQ(game.errors, expected);
  EXPECT_EQ(exec.GetErrors().GetCount(), 2);
}

// Message(kind, text, number, extra) returns the record's position, so after the first yield the
// position is the second message's, just past the first. The game gets the kind's code, the number
// in countOrValue, the text, and extra (0 when not given).
TEST(ExecScript, MessageYieldsWithThePositionAfterIt) {
  RecordingCallback game;
  ScriptAssembler script;
  script.Message(1, "first", 10);
  int second = script.Message(2, "second", 11, 5);
  script.Message(3, "third", 12);
  script.EndScene();
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, script);
  EXPECT_EQ(exec.Run(), kRunMessage);
  EXPECT_EQ(exec.GetPosition(), second);
  EXPECT_EQ(exec.Run(), kRunMessage);
  EXPECT_EQ(exec.Run(), kRunMessage);
  EXPECT_EQ(exec.Run(), static_cast<int>(kCodeEndScene));
  ASSERT_EQ(game.calls.size(), 3u);
  EXPECT_EQ(game.calls[0].code, static_cast<int32_t>(kCodeMessageKind1));
  EXPECT_EQ(game.calls[0].countOrValue, 10);
  EXPECT_EQ(game.calls[0].text, "first");
  EXPECT_EQ(game.calls[0].extra, 0);
  EXPECT_EQ(game.calls[1].code, static_cast<int32_t>(kCodeMessageKind2));
  EXPECT_EQ(game.calls[1].extra, 5);
  EXPECT_EQ(game.calls[2].code, static_cast<int32_t>(kCodeMessageKind3));
}

// Both waits reach the game, but only the non-zero one yields kRunWait. The transition then yields
// with its value count of 2.
TEST(ExecScript, WaitOfZeroGoesOnAndOtherWaitsYield) {
  RecordingCallback game;
  ScriptAssembler script;
  script.Wait(0);
  script.Wait(30);
  script.Transition({4, 20});
  script.EndScene();
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, script);
  EXPECT_EQ(exec.Run(), kRunWait);
  ASSERT_EQ(game.calls.size(), 2u);
  EXPECT_EQ(game.calls[0].values, std::vector<int32_t>{0});
  EXPECT_EQ(game.calls[1].values, std::vector<int32_t>{30});
  // countOrValue is the value count, 1.
  EXPECT_EQ(game.calls[1].countOrValue, 1);
  EXPECT_EQ(exec.Run(), kRunTransition);
  EXPECT_EQ(game.calls[2].countOrValue, 2);
  EXPECT_EQ(game.calls[2].values, (std::vector<int32_t>{4, 20}));
  EXPECT_EQ(exec.Run(), static_cast<int>(kCodeEndScene));
}

// Restart, title and return-script leave the position on their own record. Scene end and both
// yields move past it.
TEST(ExecScript, EndStatementsReturnTheirCodes) {
  struct Case {
    uint32_t code;
    bool moves;
  };
  for (const Case& c : {Case{kCodeEndRestart, false}, Case{kCodeEndTitle, false}, Case{kCodeReturnScript, false},
                        Case{kCodeEndScene, true}, Case{kCodeYield, true}, Case{kCodeYieldAlt, true}}) {
    RecordingCallback game;
    ScriptAssembler script;
    // Yield returns the record's position, which is compared with the position after Run.
    int at = script.Yield(c.code);
    CExecScript exec(&game, 1024);
    LoadAssembled(exec, script);
    EXPECT_EQ(exec.Run(), static_cast<int>(c.code));
    EXPECT_EQ(exec.GetPosition() == at, !c.moves) << std::hex << c.code;
  }
}

// Each script call yields its own code and hands its name over as text. The resume number counts
// script calls from 0 in file order.
TEST(ExecScript, ScriptCallsHandTheNameOverAndKeepTheirResumeNumber) {
  RecordingCallback game;
  ScriptAssembler script;
  script.CallScript("first");
  script.CallScript("second", kCodeCallScriptAlt);
  script.JumpScript("third");
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, script);
  EXPECT_EQ(exec.Run(), static_cast<int>(kCodeCallScript));
  EXPECT_EQ(exec.GetScriptResume(), 0);
  EXPECT_EQ(exec.Run(), static_cast<int>(kCodeCallScriptAlt));
  EXPECT_EQ(exec.GetScriptResume(), 1);
  EXPECT_EQ(exec.Run(), static_cast<int>(kCodeJumpScript));
  ASSERT_EQ(game.calls.size(), 3u);
  EXPECT_EQ(game.calls[0].text, "first");
  EXPECT_EQ(game.calls[1].text, "second");
  EXPECT_EQ(game.calls[2].text, "third");
  EXPECT_EQ(game.calls[2].code, static_cast<int32_t>(kCodeJumpScript));
}

// The function call does not yield: its arguments are evaluated (9 * 2 = 18, then -1) and the run
// goes on to the first system call. Each system call yields kRunSystemCall, and the system resume
// number counts them from 0.
TEST(ExecScript, SystemCallsAndFunctionsGetEvaluatedArguments) {
  RecordingCallback game;
  game.vars[150] = 9;
  ScriptAssembler script;
  script.Function(3, {script.Expression({Var(150), Num(2), ExprOp::kMul}), script.Number(-1)});
  script.SystemCall(12, {script.Variable(150)});
  script.SystemCall(13, {});
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, script);
  EXPECT_EQ(exec.Run(), kRunSystemCall);
  EXPECT_EQ(exec.GetSystemResume(), 0);
  EXPECT_EQ(exec.Run(), kRunSystemCall);
  EXPECT_EQ(exec.GetSystemResume(), 1);
  ASSERT_EQ(game.calls.size(), 3u);
  EXPECT_EQ(game.calls[0].kind, "function");
  EXPECT_EQ(game.calls[0].values, (std::vector<int32_t>{18, -1}));
  EXPECT_EQ(game.calls[1].kind, "system");
  EXPECT_EQ(game.calls[1].code, 12);
  EXPECT_EQ(game.calls[1].values, std::vector<int32_t>{9});
  // The system call with no arguments hands over no values.
  EXPECT_TRUE(game.calls[2].values.empty());
}

// Seven commands make eight calls. The voice first hands over its name (kind "name", countOrValue
// 3 for its three values), then its code with the values.
TEST(ExecScript, CommandsReachTheGameInTheirShapes) {
  RecordingCallback game;
  ScriptAssembler script;
  script.Voice("v_001", {1, 0, 7});
  script.CommandLayerName(command::kLoadPicture.code, 2, "bg01a");
  script.CommandValues(command::kMusic.code, {3, 1});
  script.Command(command::kCapture.code);
  script.Command(0x3333005B, {4});
  script.CommandName(command::kDebugLabel1.code, "label");
  script.Command(0x33339999, {5, 6, 7});
  script.EndScene();
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, script);
  EXPECT_EQ(exec.Run(), static_cast<int>(kCodeEndScene));
  ASSERT_EQ(game.calls.size(), 8u);
  EXPECT_EQ(game.calls[0].kind, "name");
  EXPECT_EQ(game.calls[0].text, "v_001");
  EXPECT_EQ(game.calls[0].countOrValue, 3);
  EXPECT_EQ(game.calls[1].code, static_cast<int32_t>(command::kVoice.code));
  EXPECT_EQ(game.calls[1].values, (std::vector<int32_t>{1, 0, 7}));
  // The layer-and-name command puts the layer (2) in countOrValue and the name in text.
  EXPECT_EQ(game.calls[2].countOrValue, 2);
  EXPECT_EQ(game.calls[2].text, "bg01a");
  EXPECT_EQ(game.calls[3].values, (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(game.calls[4].code, static_cast<int32_t>(command::kCapture.code));
  // A single value goes into countOrValue.
  EXPECT_EQ(game.calls[5].countOrValue, 4);
  EXPECT_EQ(game.calls[6].text, "label");
  // With three values, the first goes into countOrValue and the rest into values.
  EXPECT_EQ(game.calls[7].countOrValue, 5);
  EXPECT_EQ(game.calls[7].values, (std::vector<int32_t>{6, 7}));
}

TEST(ExecScript, JumpGoesToItsTarget) {
  RecordingCallback game;
  ScriptAssembler script;
  // Target 0 is a placeholder, patched by SetJumpTarget once the target position is known.
  int jump = script.Jump(0);
  script.Statement(Set(script, 150, 1));  // jumped over
  int target = script.Here();
  script.Statement(Set(script, 151, 1));
  script.EndScene();
  script.SetJumpTarget(jump, target);
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, script);
  EXPECT_EQ(exec.Run(), static_cast<int>(kCodeEndScene));
  EXPECT_EQ(game.vars[150], 0);
  EXPECT_EQ(game.vars[151], 1);
}

// Before any load, Run stops. An empty byte file counts as loaded, and Run on it just ends.
// Running off the last statement also ends the run, without an error.
TEST(ExecScript, EmptyAndUnloadedScripts) {
  RecordingCallback game;
  CExecScript exec(&game, 1024);
  EXPECT_EQ(exec.Run(), kRunStopped);
  exec.LoadFromBytes("spt\\empty.spt", {});
  EXPECT_TRUE(exec.IsLoaded());
  EXPECT_EQ(exec.Run(), kRunEnded);
  // A script that runs off its last statement ends there.
  ScriptAssembler script;
  script.Statement(Set(script, 150, 1));
  LoadAssembled(exec, script);
  EXPECT_EQ(exec.Run(), kRunEnded);
  EXPECT_EQ(game.vars[150], 1);
  EXPECT_FALSE(exec.GetErrors().HasError());
}

TEST(ExecScript, RecordOfLengthZeroEndsTheRunWithAnError) {
  RecordingCallback game;
  ScriptAssembler script;
  script.Statement(Set(script, 150, 1));
  // A record of length 0: the run ends with kRunEnded and an error, and the statement after it
  // never runs.
  script.Writer().AppendWords(std::vector<uint32_t>{0, kRecordClassControl, kCodeEndScene});
  script.Statement(Set(script, 151, 1));
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, script);
  EXPECT_EQ(exec.Run(), kRunEnded);
  EXPECT_EQ(game.vars[150], 1);
  EXPECT_EQ(game.vars[151], 0);
  EXPECT_EQ(std::string(exec.GetErrors().GetLast()), Cp932("これ以上のスクリプトはありません"));
}

// A statement and a jump back to it loop forever; Run's second argument caps the number of steps.
TEST(ExecScript, StepBudgetStopsAnEndlessLoopAndTheNextRunGoesOn) {
  RecordingCallback game;
  ScriptAssembler script;
  int head = script.Here();
  script.Statement(script.Expression({Var(150), Num(1), ExprOp::kAddAssign}));
  script.Jump(head);
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, script);
  EXPECT_EQ(exec.Run(-1, 1000), kRunStepBudgetSpent);
  EXPECT_EQ(exec.GetLastRunSteps(), 1000);
  // The header record counts as one step: 999 statements, alternating increments and jumps.
  int32_t first = game.vars[150];
  // 1000 steps minus 1 for the header leave 999, alternating increment and jump and starting with
  // an increment, which makes 500 increments.
  EXPECT_EQ(first, 500);
  EXPECT_EQ(exec.Run(-1, 1000), kRunStepBudgetSpent);
  // A second budgeted run adds another 500.
  EXPECT_EQ(game.vars[150], first + 500);
}

// Trace hook that keeps each event's formatted line and position.
class RecordingTrace : public ScriptTraceHook {
 public:
  void OnStatement(const ScriptTraceEvent& event) override {
    lines.push_back(FormatTraceLine(event));
    positions.push_back(event.position);
  }
  std::vector<std::string> lines;
  std::vector<int> positions;
};

TEST(ExecScript, TraceHookSeesEveryExecutedRecord) {
  RecordingCallback game;
  ScriptAssembler script;
  int ifAt = script.If(script.Number(0));
  script.Statement(Set(script, 150, 1));
  int messageAt = script.Message(1, "hi", 3);
  CExecScript exec(&game, 1024);
  RecordingTrace trace;
  // The 2 appears as "layer 2" in each formatted line.
  exec.SetTraceHook(&trace, 2);
  LoadAssembled(exec, script, "spt\\trace.spt");
  EXPECT_EQ(exec.Run(), kRunMessage);
  // Traced are the header at 0, the If, and the message where Run yields. The set statement that
  // the false If passes over is not traced.
  EXPECT_EQ(trace.positions, (std::vector<int>{0, ifAt, messageAt}));
  ASSERT_EQ(trace.lines.size(), 3u);
  EXPECT_EQ(trace.lines[1], "layer 2 spt\\trace.spt @" + std::to_string(ifAt) + ": if");
  EXPECT_EQ(trace.lines[2], "layer 2 spt\\trace.spt @" + std::to_string(messageAt) + ": message kind 1 number 3");
}

}  // namespace
}  // namespace qvx
