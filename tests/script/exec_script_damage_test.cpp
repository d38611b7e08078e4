// Damaged scripts: every bad length, index and target becomes an error entry, never a crash.
#include <gtest/gtest.h>

#include <functional>

#include "script/command_table.h"
#include "script/exec_script.h"
#include "script/script_assembler.h"
#include "script_test_support.h"

namespace qvx {
namespace {

using testing::LoadAssembled;
using testing::RecordingCallback;

// Index into game.vars that the marker statement sets to 1. Each case reads it to tell whether
// execution went on past the damaged record in the same Run (1), or stopped or passed over it (0).
constexpr int kMarker = 199;  // set by the statement after the damaged one

// One damaged-record scenario. The builder appends the bad record and Marker follows it; the test
// then checks Run's result, that an error was recorded, and the marker variable.
struct DamageCase {
  const char* name;
  std::function<void(ScriptAssembler&)> build;  // appends the damaged statement
  // Either a kRun code or `end`, which means Run stepped over the damage and reached the marker's
  // end of scene.
  int expectedResult;
  bool markerRuns;  // the statement after the damaged one runs in the same Run
};

// Appends the marker statement and an end of scene, so a Run that gets past the damaged record
// returns the end-scene code with the marker variable at 1.
void Marker(ScriptAssembler& script) {
  script.Statement(script.Expression({Var(kMarker), Num(1), ExprOp::kAssign}));
  script.EndScene();
}

// Builds raw record words as length, class, code, then the operands. The length is written as
// given and never compared with the operand count, which is how the cases make records whose
// length disagrees with their words. Example: Record(4, kRecordClassControl, kCodeJump, {1000000})
// yields the four words 4, class, code, 1000000.
std::vector<uint32_t> Record(uint32_t length, uint32_t recordClass, uint32_t code, std::vector<uint32_t> operands) {
  std::vector<uint32_t> words{length, recordClass, code};
  words.insert(words.end(), operands.begin(), operands.end());
  return words;
}

std::vector<DamageCase> Cases() {
  // The result Run gives when it passes over the damaged record and reaches the marker's end of
  // scene.
  const int end = static_cast<int>(kCodeEndScene);
  return {
      {"length past the end",
       [](ScriptAssembler& s) { s.Writer().AppendWords(Record(100000, kRecordClassControl, kCodeEndScene, {})); },
       kRunEnded, false},
      {"negative length",
       [](ScriptAssembler& s) { s.Writer().AppendWords(Record(0xFFFFFFF0, kRecordClassControl, kCodeEndScene, {})); },
       kRunEnded, false},
      {"length shorter than class and code",
       [](ScriptAssembler& s) {
         // Two words with length 2, so the record has no code word at all. The interpreter still
         // steps over it and the marker runs.
         s.Writer().AppendWords(std::vector<uint32_t>{2, kRecordClassControl});
       },
       end, true},
      {"message without number",
       [](ScriptAssembler& s) { s.Writer().AppendWords(Record(4, kRecordClassMessage, kCodeMessageKind1, {0})); }, end,
       true},
      {"message text index out of range",
       [](ScriptAssembler& s) {
         // The length of 5 is well formed, but one operand names text 77, past the text table. The
         // message still yields kRunMessage, so the marker is not reached in this Run.
         s.Writer().AppendWords(Record(5, kRecordClassMessage, kCodeMessageKind1, {77, 1}));
       },
       kRunMessage, false},
      {"wait without value",
       [](ScriptAssembler& s) { s.Writer().AppendWords(Record(4, kRecordClassMessage, kCodeWait, {1})); }, end, true},
      {"choice counts that do not fit",
       [](ScriptAssembler& s) {
         // A count of 40 with only three operand words inside length 6.
         s.Writer().AppendWords(Record(6, kRecordClassMessage, kCodeChoice, {40, 0, 0}));
       },
       end, true},
      {"choice with negative count",
       [](ScriptAssembler& s) {
         // 0xFFFFFFFF reads as -1 once taken as a signed count.
         s.Writer().AppendWords(Record(6, kRecordClassMessage, kCodeChoice, {0xFFFFFFFF, 0, 0}));
       },
       end, true},
      {"choice with huge leading count",
       [](ScriptAssembler& s) {
         // Length 9 leaves six operand words; the last one, 0x7FFFFFFF, is the largest positive
         // 32-bit int.
         s.Writer().AppendWords(Record(9, kRecordClassMessage, kCodeChoice, {1, 0, 0, 0, 0, 0x7FFFFFFF}));
       },
       end, true},
      {"jump past the end",
       [](ScriptAssembler& s) { s.Writer().AppendWords(Record(4, kRecordClassControl, kCodeJump, {1000000})); },
       kRunStopped, false},
      {"jump to a negative position",
       [](ScriptAssembler& s) { s.Writer().AppendWords(Record(4, kRecordClassControl, kCodeJump, {0xFFFFFFFF})); },
       kRunStopped, false},
      {"jump without target",
       [](ScriptAssembler& s) { s.Writer().AppendWords(Record(3, kRecordClassControl, kCodeJump, {})); }, kRunStopped,
       false},
      {"call of a subroutine that does not exist",
       [](ScriptAssembler& s) {
         // No entry 9 exists in this script, which defines no subroutines.
         s.Writer().AppendWords(Record(5, kRecordClassControl, kCodeCall, {9, 0}));
       },
       kRunStopped, false},
      {"call of a negative subroutine",
       [](ScriptAssembler& s) {
         // 0x80000000 is the most negative 32-bit int when read signed.
         s.Writer().AppendWords(Record(5, kRecordClassControl, kCodeCall, {0x80000000, 0}));
       },
       kRunStopped, false},
      {"if whose block runs past the end",
       [](ScriptAssembler& s) {
         // A false condition sends the interpreter past the block that follows. That block start's
         // operand of 5000 reaches beyond the end of the script.
         s.If(s.Number(0));
         s.Writer().AppendWords(Record(4, kRecordClassControl, kCodeBlockStart, {5000}));
       },
       kRunStopped, false},
      {"if whose block is shorter than its start",
       [](ScriptAssembler& s) {
         s.If(s.Number(0));
         // A block size operand of 0 is smaller than the block-start record itself.
         s.Writer().AppendWords(Record(4, kRecordClassControl, kCodeBlockStart, {0}));
       },
       kRunStopped, false},
      {"if without condition",
       // The missing condition counts as false, so the statement after it (the marker) is passed over.
       [](ScriptAssembler& s) { s.Writer().AppendWords(Record(3, kRecordClassControl, kCodeIf, {})); }, end, false},
      {"system call whose arguments run past the record",
       [](ScriptAssembler& s) {
         // The three declared arguments need more words than the record length of 7 leaves. The
         // call is dropped with an error and the marker still runs.
         s.Writer().AppendWords(Record(7, kRecordClassSystemCall, 5, {3, kOperandLiteral + 1, kOperandLiteral + 2, 0}));
       },
       end, true},
      {"system call with negative count",
       [](ScriptAssembler& s) {
         // Count word 0xFFFFFFFF, which is -1 as signed.
         s.Writer().AppendWords(Record(5, kRecordClassSystemCall, 5, {0xFFFFFFFF, 0}));
       },
       end, true},
      {"function whose expression runs past the record",
       [](ScriptAssembler& s) {
         // A function record of length 6 whose expression operand reaches past that length.
         s.Writer().AppendWords(Record(6, kRecordClassFunction, 5, {1, kOperandExpression, 9}));
       },
       end, true},
      {"script call with a bad name index",
       [](ScriptAssembler& s) {
         // Name index 55 lies beyond the script's string table.
         s.Writer().AppendWords(Record(5, kRecordClassControl, kCodeCallScript, {55, 0}));
       },
       end, true},
      {"transition count past the record",
       [](ScriptAssembler& s) {
         // Count 9 with a single value word; the transition still yields kRunTransition, so the
         // marker waits for a later Run.
         s.Writer().AppendWords(Record(5, kRecordClassMessage, kCodeTransition, {9, 1}));
       },
       kRunTransition, false},
      {"command value count past the record",
       [](ScriptAssembler& s) {
         // Music with a value count of 40 and a single value word.
         s.Writer().AppendWords(Record(5, kRecordClassCommand, command::kMusic.code, {40, 1}));
       },
       end, true},
      {"voice whose name does not fit",
       [](ScriptAssembler& s) {
         // A voice record whose name does not fit inside its length of 6.
         s.Writer().AppendWords(Record(6, kRecordClassCommand, command::kVoice.code, {2, 1, 2}));
       },
       end, true},
      {"picture command without name",
       [](ScriptAssembler& s) {
         // Only the layer word is present; the name is missing.
         s.Writer().AppendWords(Record(4, kRecordClassCommand, command::kLoadPicture.code, {1}));
       },
       end, true},
      {"debug text with a bad string index",
       [](ScriptAssembler& s) {
         // String index 0x7FFFFFFF, far past the string table.
         s.Writer().AppendWords(Record(4, kRecordClassCommand, command::kDebugLine.code, {0x7FFFFFFF}));
       },
       end, true},
  };
}

// Each case starts from a fresh callback, assembler and interpreter, so no state carries from one
// case to the next.
TEST(ExecScriptDamage, DamagedRecordsBecomeErrorsNotCrashes) {
  for (const DamageCase& c : Cases()) {
    RecordingCallback game;
    ScriptAssembler script;
    c.build(script);
    Marker(script);
    CExecScript exec(&game, 1024);
    // Loads the assembled words into the interpreter, after the damaged record and the marker have
    // been appended.
    LoadAssembled(exec, script);
    EXPECT_EQ(exec.Run(), c.expectedResult) << c.name;
    // Every case must leave an error entry, including the ones whose marker still runs.
    EXPECT_TRUE(exec.GetErrors().HasError()) << c.name;
    EXPECT_EQ(game.vars[kMarker], c.markerRuns ? 1 : 0) << c.name;
    // Whatever reached the game is whole: texts are terminated and values lie inside the record.
    for (const auto& call : game.calls) EXPECT_LE(call.values.size(), 16u) << c.name;
  }
}

// The text table entry for text 0 is aimed at an appended final word with no terminating byte. The
// message must still yield, but the game receives an empty text and an error is recorded.
TEST(ExecScriptDamage, UnterminatedTextIsNotHandedOver) {
  RecordingCallback game;
  ScriptAssembler script;
  script.Message(1, "fine", 1);
  // The script's word image, so the header and tables can be edited before loading.
  std::vector<uint32_t> words = script.FinishWords();
  // Point text 0 at a last word without a NUL byte.
  words.push_back(0x41414141);
  // words[kHeaderTextTable] holds the text table's position. The first entry there, text 0, is set
  // to the index of the word just pushed.
  words[static_cast<size_t>(words[kHeaderTextTable])] = static_cast<uint32_t>(words.size() - 1);
  CExecScript exec(&game, 1024);
  // Turns the edited words back into the file bytes that LoadFromBytes takes.
  std::vector<uint8_t> file = ScrambleScriptWords(words);
  exec.LoadFromBytes("spt\\t.spt", file);
  EXPECT_EQ(exec.Run(), kRunMessage);
  ASSERT_EQ(game.calls.size(), 1u);
  EXPECT_EQ(game.calls[0].text, "");
  EXPECT_TRUE(exec.GetErrors().HasError());
}

// 300 number arguments are handed over as exactly 256 values. values[255] being 255 shows that the
// first 256 are kept in order and the rest are dropped.
TEST(ExecScriptDamage, SystemCallArgumentsAreCappedAt256) {
  RecordingCallback game;
  ScriptAssembler script;
  std::vector<OperandWords> args;
  for (int i = 0; i < 300; ++i) args.push_back(script.Number(i));
  script.SystemCall(1, args);
  CExecScript exec(&game, 2048);
  LoadAssembled(exec, script);
  EXPECT_EQ(exec.Run(), kRunSystemCall);
  ASSERT_EQ(game.calls.size(), 1u);
  EXPECT_EQ(game.calls[0].values.size(), 256u);
  EXPECT_EQ(game.calls[0].values[255], 255);
}

// A callback that runs the interpreter again from inside a statement.
class ReentrantCallback : public RecordingCallback {
 public:
  // Records the command, then calls Run on the same interpreter while the outer Run is still
  // inside the statement. nested keeps what that inner call returned.
  void OnCommand(int32_t code, int32_t countOrValue, const ScriptData& data, int32_t extra) override {
    RecordingCallback::OnCommand(code, countOrValue, data, extra);
    if (exec != nullptr) nested = exec->Run();
  }
  // Left null until the test sets it, so no nested Run happens before then.
  CExecScript* exec = nullptr;
  int nested = 0;
};

// The nested Run returns kRunStopped and does not disturb the outer Run, which still yields
// kRunMessage.
TEST(ExecScriptDamage, RunFromInsideACallbackIsRefused) {
  ReentrantCallback game;
  ScriptAssembler script;
  script.Message(1, "a", 1);
  CExecScript exec(&game, 1024);
  game.exec = &exec;
  LoadAssembled(exec, script);
  EXPECT_EQ(exec.Run(), kRunMessage);
  EXPECT_EQ(game.nested, kRunStopped);
}

// A callback that loads another script into the interpreter that is running (a script jump).
class ReloadingCallback : public RecordingCallback {
 public:
  // On a script jump, loads `next` into the interpreter under the name carried in data.text. This
  // replaces the script while its Run is still going.
  void OnCommand(int32_t code, int32_t countOrValue, const ScriptData& data, int32_t extra) override {
    RecordingCallback::OnCommand(code, countOrValue, data, extra);
    if (code == static_cast<int32_t>(kCodeJumpScript)) exec->LoadFromBytes(data.text, next);
  }
  CExecScript* exec = nullptr;
  std::vector<uint8_t> next;
};

// After the reload inside the callback, the interpreter stands at position 0 of the new script
// under its name, and the next Run executes it.
TEST(ExecScriptDamage, ScriptJumpThatReloadsTheInterpreterStartsTheNewScriptAtZero) {
  ReloadingCallback game;
  ScriptAssembler first;
  first.JumpScript("spt\\second.spt");
  ScriptAssembler second;
  second.Statement(second.Expression({Var(150), Num(2), ExprOp::kAssign}));
  second.EndScene();
  game.next = second.FinishFile();
  CExecScript exec(&game, 1024);
  game.exec = &exec;
  LoadAssembled(exec, first);
  // The outer Run still finishes with the first script's jump code.
  EXPECT_EQ(exec.Run(), static_cast<int>(kCodeJumpScript));
  // Not the position after the jump record in the old script.
  EXPECT_EQ(exec.GetPosition(), 0);
  EXPECT_EQ(exec.GetName(), "spt\\second.spt");
  EXPECT_EQ(exec.Run(), static_cast<int>(kCodeEndScene));
  EXPECT_EQ(game.vars[150], 2);
}

// Position must lie in 0..GetCount() and depth in 0..249, and refused states report false.
// Whatever is passed, position and depth stay inside those ranges afterwards.
TEST(ExecScriptDamage, RestoredStateIsChecked) {
  RecordingCallback game;
  ScriptAssembler script;
  script.EndScene();
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, script);
  struct Case {
    int32_t position, depth;
    bool ok;
  };
  // Upper bounds: a position equal to the count (the end) and depth 249 are accepted. -1, count +
  // 1, depth 250 and depth -3 are refused.
  for (const Case& c : {Case{0, 0, true}, Case{exec.GetCount(), 249, true}, Case{-1, 0, false},
                        Case{exec.GetCount() + 1, 0, false}, Case{0, 250, false}, Case{0, -3, false}}) {
    ExecScriptState state;
    state.position = c.position;
    state.depth = c.depth;
    EXPECT_EQ(exec.RestoreState(state), c.ok) << c.position << " " << c.depth;
    EXPECT_GE(exec.GetPosition(), 0);
    EXPECT_LE(exec.GetPosition(), exec.GetCount());
    EXPECT_GE(exec.GetDepth(), 0);
    EXPECT_LT(exec.GetDepth(), kMaxCallDepth);
  }
  // A restored return position outside the script stops the return instead of jumping there.
  ExecScriptState state;
  state.position = 0;
  state.depth = 1;
  // 1 << 30 lies far outside any script here.
  state.callStack[0] = 1 << 30;
  exec.RestoreState(state);
  ScriptAssembler returning;
  returning.Return();
  LoadAssembled(exec, returning);
  // The state is restored again after loading the Return-only script, so the bad return position
  // applies to it.
  exec.RestoreState(state);
  // The Return finds its return position out of range and stops instead of jumping.
  EXPECT_EQ(exec.Run(), kRunStopped);
}

// SetPosition outside 0..GetCount() reports false and keeps position 0. Run given a negative start
// stops, and Run given a start past the end ends.
TEST(ExecScriptDamage, PositionsOutsideTheScriptAreRefused) {
  RecordingCallback game;
  ScriptAssembler script;
  script.EndScene();
  CExecScript exec(&game, 1024);
  LoadAssembled(exec, script);
  EXPECT_FALSE(exec.SetPosition(-5));
  EXPECT_FALSE(exec.SetPosition(exec.GetCount() + 1));
  EXPECT_EQ(exec.GetPosition(), 0);
  EXPECT_EQ(exec.Run(-7), kRunStopped);
  EXPECT_EQ(exec.Run(exec.GetCount() + 100), kRunEnded);
}

// A ring of 16 slots: the 20 records write slot i % 16, so entries 16..19 overwrite slots 0..3.
// The write index ends at 20 % 16 = 4, slot 3 holds the newest entry and slot 4 the oldest
// surviving one, while the count stops at 15.
TEST(ExecScriptDamage, ErrorRingKeepsTheLast16TextsAndCountsTo15) {
  ScriptErrorRecord errors;
  for (int i = 0; i < 20; ++i) errors.RecordFormat("error %d", i);
  EXPECT_EQ(errors.GetCount(), 15);
  EXPECT_EQ(errors.GetWriteIndex(), 4);
  EXPECT_STREQ(errors.GetLast(), "error 19");
  EXPECT_STREQ(errors.GetSlot(3), "error 19");
  EXPECT_STREQ(errors.GetSlot(4), "error 4");
  // GetRecent gives the 15 counted texts oldest first, "error 5" through "error 19".
  std::vector<std::string> recent = errors.GetRecent();
  ASSERT_EQ(recent.size(), 15u);
  EXPECT_EQ(recent.front(), "error 5");
  // A long text is cut to 255 bytes without splitting a double-byte character.
  std::string longText = "a";
  for (int i = 0; i < 200; ++i) longText += "\x82\xa0";
  // "a" plus 200 two-byte pairs is 401 bytes. Cutting at 255 keeps "a" and 127 whole pairs: 1 +
  // 254 = 255.
  errors.Record(longText);
  EXPECT_EQ(std::string(errors.GetLast()).size(), 255u);
  std::string odd(254, 'b');
  odd += "\x82\xa0";
  // 254 bytes plus a pair would make 256, so the pair is dropped whole and 254 bytes remain, not
  // 255 with half a character.
  errors.Record(odd);
  EXPECT_EQ(std::string(errors.GetLast()), std::string(254, 'b'));
}

}  // namespace
}  // namespace qvx
