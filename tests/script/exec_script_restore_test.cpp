// Finding the way back into a script after a saved game is loaded: call stacks, resume numbers,
// messages, choices and entries.
#include <gtest/gtest.h>

#include "script/exec_script.h"
#include "script/script_assembler.h"
#include "script_test_support.h"

namespace qvx {
namespace {

using testing::LoadAssembled;
using testing::RecordingCallback;

// Expression that assigns value to variable, for use with Statement.
OperandWords Set(ScriptAssembler& script, int variable, int32_t value) {
  return script.Expression({Var(variable), Num(value), ExprOp::kAssign});
}

// main: call outer; v199 = 1.  outer: call inner; v198 = 1; return.  inner: message; return.
struct Nested {
  // message is the position of the inner subroutine's message record, as returned by Message.
  ScriptAssembler script;
  int message = 0;
};

Nested NestedCalls() {
  Nested n;
  ScriptAssembler& s = n.script;
  // Entries are reserved before their code exists so the calls can name them. PlaceEntry later
  // fixes each one at the current position.
  int outer = s.ReserveEntry();
  int inner = s.ReserveEntry();
  s.Call(outer);
  s.Statement(Set(s, 199, 1));
  s.EndScene();
  s.PlaceEntry(outer);
  s.Call(inner);
  s.Statement(Set(s, 198, 1));
  s.Return();
  s.PlaceEntry(inner);
  n.message = s.Message(1, "deep", 77);
  s.Return();
  return n;
}

// The run stops on the inner message at depth 2. The saved call stack holds call-site numbers (0
// for main's call, 1 for outer's), not positions. A fresh interpreter turns them back into return
// positions, so both returns and the statements after them run.
TEST(ExecScriptRestore, SavedCallSitesBecomeReturnPositionsAgain) {
  RecordingCallback game;
  Nested nested = NestedCalls();
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, nested.script);
  ASSERT_EQ(exec.Run(), kRunMessage);
  ASSERT_EQ(exec.GetDepth(), 2);
  ExecScriptState saved = exec.SaveState();
  EXPECT_EQ(saved.callStack[0], 0);  // call-site numbers in call order
  EXPECT_EQ(saved.callStack[1], 1);

  // A fresh interpreter, as after loading a save: the call sites go back into the return positions.
  RecordingCallback restoredGame;
  CExecScript restored(&restoredGame, 1024);
  LoadAssembled(restored, nested.script);
  ASSERT_TRUE(restored.RestoreState(saved));
  // Must come after RestoreState, which supplies the depth and the call-site numbers this
  // converts.
  ASSERT_TRUE(restored.RestoreCallStack());
  EXPECT_EQ(restored.GetDepth(), 2);
  EXPECT_EQ(restored.Run(), static_cast<int>(kCodeEndScene));
  EXPECT_EQ(restoredGame.vars[198], 1);
  EXPECT_EQ(restoredGame.vars[199], 1);
  EXPECT_FALSE(restored.GetErrors().HasError());
}

// Call-site numbers 5, -1 and 1 << 30 name neither of the two calls. RestoreCallStack fails and
// keeps only the valid first level.
TEST(ExecScriptRestore, CallSiteThatNamesNoCallCutsTheDepth) {
  RecordingCallback game;
  Nested nested = NestedCalls();
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, nested.script);
  for (int32_t bad : {5, -1, 1 << 30}) {
    ExecScriptState state;
    state.position = nested.message;
    state.depth = 2;
    state.callStack[0] = 0;
    state.callStack[1] = bad;
    ASSERT_TRUE(exec.RestoreState(state));
    EXPECT_FALSE(exec.RestoreCallStack()) << bad;
    EXPECT_EQ(exec.GetDepth(), 1) << bad;
  }
  // A call-site table entry that points at something other than a call is refused too.
  std::vector<uint32_t> words = nested.script.FinishWords();
  // words[kHeaderCallSiteTable] is the table's position. Its first entry, call site 0, is aimed at
  // the message record instead of a call.
  words[words[kHeaderCallSiteTable]] = static_cast<uint32_t>(nested.message);
  CExecScript damaged(&game, 1024);
  std::vector<uint8_t> file = ScrambleScriptWords(words);
  damaged.LoadFromBytes("spt\\d.spt", file);
  ExecScriptState state;
  state.depth = 1;
  damaged.RestoreState(state);
  EXPECT_FALSE(damaged.RestoreCallStack());
  // With its only level refused, the depth drops to 0.
  EXPECT_EQ(damaged.GetDepth(), 0);
}

// Each yielding call leaves a resume number. ResumeAfterSystemCall and ResumeAfterScriptCall move
// the position to just past the call record that number names; Here() after each call gives the
// expected positions.
TEST(ExecScriptRestore, ResumeAfterCallsMovesPastTheCallRecord) {
  RecordingCallback game;
  ScriptAssembler script;
  script.SystemCall(3, {});
  int afterSystem = script.Here();
  script.CallScript("sub");
  int afterScript = script.Here();
  script.EndScene();
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, script);
  ASSERT_EQ(exec.Run(), kRunSystemCall);
  ASSERT_EQ(exec.Run(), static_cast<int>(kCodeCallScript));
  ExecScriptState saved = exec.SaveState();

  CExecScript restored(&game, 1024);
  LoadAssembled(restored, script);
  // The restored interpreter's position is not set here; the resume functions set it.
  restored.RestoreState(saved);
  ASSERT_TRUE(restored.ResumeAfterSystemCall());
  EXPECT_EQ(restored.GetPosition(), afterSystem);
  ASSERT_TRUE(restored.ResumeAfterScriptCall());
  EXPECT_EQ(restored.GetPosition(), afterScript);

  // Resume numbers from a damaged save name nothing.
  saved.systemResume = 9;
  saved.scriptResume = -2;
  restored.RestoreState(saved);
  restored.SetPosition(0);
  EXPECT_FALSE(restored.ResumeAfterSystemCall());
  EXPECT_FALSE(restored.ResumeAfterScriptCall());
  EXPECT_EQ(restored.GetPosition(), 0);
}

TEST(ExecScriptRestore, ResumeInAScriptWithAShortHeaderFails) {
  RecordingCallback game;
  // With the short header, both resume lookups fail even right after a system call has yielded.
  ScriptAssembler script(kScriptShortHeaderLength);
  script.SystemCall(3, {});
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, script);
  ASSERT_EQ(exec.Run(), kRunSystemCall);
  EXPECT_FALSE(exec.ResumeAfterSystemCall());
  EXPECT_FALSE(exec.ResumeAfterScriptCall());
}

// FindMessage and FindChoice search by number and set the position just past the record they find,
// while a failed search leaves the position alone. FindChoice(5) succeeding after FindChoice(6)
// shows the search also finds records before the current position.
TEST(ExecScriptRestore, FindMessageAndFindChoice) {
  RecordingCallback game;
  ScriptAssembler script;
  script.Message(1, "a", 10);
  script.Choice({"x", "y"}, 5);
  int afterFirstChoice = script.Here();
  script.Message(2, "b", 11);
  int afterMessage = script.Here();
  script.Choice({"z"}, 6);
  int afterSecondChoice = script.Here();
  script.EndScene();
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, script);
  ASSERT_TRUE(exec.FindMessage(11));
  EXPECT_EQ(exec.GetPosition(), afterMessage);
  EXPECT_FALSE(exec.FindMessage(12));
  EXPECT_EQ(exec.GetPosition(), afterMessage);
  ASSERT_TRUE(exec.FindChoice(6));
  EXPECT_EQ(exec.GetPosition(), afterSecondChoice);
  ASSERT_TRUE(exec.FindChoice(5));
  EXPECT_EQ(exec.GetPosition(), afterFirstChoice);
  EXPECT_FALSE(exec.FindChoice(7));
}

// The message after a position (what a voice command is spoken with): the next message record in
// file order, one inside a block included; -1 past the last one. The position does not move.
TEST(ExecScriptRestore, FindNextMessageNumberLooksAheadOfThePosition) {
  RecordingCallback game;
  ScriptAssembler script;
  int start = script.Here();
  script.Voice("ak0001", {1, 0});
  script.Message(1, "a", 10);
  int afterFirst = script.Here();
  script.Statement(Set(script, 5, 1));
  int ifRecord = script.Here();
  script.If(script.Variable(5));
  script.Block([&] { script.Message(3, "b", 11); });
  int afterBlock = script.Here();
  script.Voice("ak0002", {2, 0});
  int lastVoice = script.Here();
  script.Message(2, "c", 12);
  int end = script.Here();
  script.EndScene();
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, script);
  // Each position is paired with the number FindNextMessageNumber must report from there. From
  // ifRecord the message inside the If's block counts; from end nothing follows, so the answer is
  // -1.
  const struct {
    int position;
    int number;
  } cases[] = {{start, 10}, {afterFirst, 11}, {ifRecord, 11}, {afterBlock, 12}, {lastVoice, 12}, {end, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    ASSERT_TRUE(exec.SetPosition(c.position));
    EXPECT_EQ(exec.FindNextMessageNumber(), c.number);
    EXPECT_EQ(exec.GetPosition(), c.position);
  }
}

// With a scene entry base of 1, JumpToEntry(n) goes to entry n + 1. So 0 reaches entry 1, 1
// reaches entry 2, and 2 would be the nonexistent entry 3; failures leave the position where it
// was.
TEST(ExecScriptRestore, JumpToEntryCountsFromTheSceneEntryBase) {
  RecordingCallback game;
  ScriptAssembler script;
  script.DefineEntry();  // entry 0: a subroutine
  script.Return();
  int scene0 = script.Here();
  script.DefineEntry();  // entry 1: scene part 0
  script.EndScene();
  int scene1 = script.Here();
  script.DefineEntry();  // entry 2: scene part 1
  script.EndScene();
  // Writes the scene entry base into the script's header.
  script.Writer().SetSceneEntryBase(1);
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, script);
  ASSERT_TRUE(exec.JumpToEntry(0));
  EXPECT_EQ(exec.GetPosition(), scene0);
  ASSERT_TRUE(exec.JumpToEntry(1));
  EXPECT_EQ(exec.GetPosition(), scene1);
  EXPECT_FALSE(exec.JumpToEntry(2));
  EXPECT_FALSE(exec.JumpToEntry(-2));
  EXPECT_EQ(exec.GetPosition(), scene1);
}

TEST(ExecScriptRestore, JumpToCaseFailuresLeaveThePosition) {
  RecordingCallback game;
  ScriptAssembler script;
  script.Choice({"a"}, 1);
  script.Case(1);
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, script);
  ASSERT_EQ(exec.Run(), kRunChoice);
  // Case 2 is not there and the script ends after the label's body: no place to go on.
  EXPECT_EQ(exec.JumpToCase(2), -1);
  EXPECT_EQ(std::string(exec.GetErrors().GetLast()), testing::Cp932("case発見できずB"));
  // The returned position is four words past where the choice left the run, the first word after
  // the case 1 label record.
  EXPECT_EQ(exec.JumpToCase(1), exec.GetPosition() + 4);
  CExecScript unloaded(&game, 1024);
  // An interpreter with nothing loaded finds no case.
  EXPECT_EQ(unloaded.JumpToCase(1), -1);
  // At the end of the script there is nothing left to scan.
  exec.SetPosition(exec.GetCount());
  EXPECT_EQ(exec.JumpToCase(1), -1);
}

}  // namespace
}  // namespace qvx
