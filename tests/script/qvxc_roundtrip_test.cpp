// Round trips: disassemble -> compile -> disassemble is stable, and compiling a listing gives the
// very words it was made from: on the sample game, on a source with every statement, on scripts
// assembled in shapes the compiler never makes, and on the script fuzz corpus.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "qvxc_support.h"
#include "script/command_table.h"
#include "script/compiler/language_tables.h"

namespace qvx::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Disassembles words, compiles the listing and checks that the words come back and that the second
// listing equals the first. Returns the listing.
std::string ExpectStableRoundTrip(const std::vector<uint32_t>& words, const ScriptSymbols* symbols,
                                  bool expectSameWords = true) {
  Disassembly first = DisassembleScriptWords(words, symbols);
  ScriptSymbols compileSymbols = symbols != nullptr ? *symbols : ScriptSymbols{};
  compileSymbols.checkScriptNames = false;
  CompiledScript compiled;
  CompileErrors errors;
  EXPECT_TRUE(CompileScriptSource(first.source, "listing.qvs", compileSymbols, &compiled, &errors))
      << FormatErrors(errors) << first.source;
  if (expectSameWords) {
    EXPECT_TRUE(first.notes.empty()) << first.notes.front();
    EXPECT_EQ(compiled.words, words) << first.source;
  }
  Disassembly second = DisassembleScriptWords(compiled.words, symbols);
  EXPECT_EQ(second.source, first.source);
  return first.source;
}

constexpr char kEverything[] = R"(// every statement of the language
start:
x = 1
y = x + 2 * 3 - (x - 1) / 2 % 5
z = x & y | z ^ 3
z = x && y || !z ^^ (x === y)
z = x ?= 1
z !:= y
x += 1
x -= 1
x *= 2
x /= 2
x %= 7
x &= 3
x |= 4
x ^= 1
z = y = x
z = -x
z = 100000 + -100000 + -5 + 32767
z = rpn(x)
z = rpn(x y)
rpn(z x =)
$300 = word(0xC0000001)
残り日数 = 2
if x > 1 {
  msg "主人公": "text \"quoted\" and \\ back\nsecond line"
} elif y: fullmsg "page ｶﾀｶﾅ \x01\x81"
else {
  addmsg #10 "more" cutin 2
}
if x {
}
while x < 10 {
  x += 1
  if x == 5: continue
  if x == 8 {
    break
  }
  while y {
    y -= 1
    if y == 2: break
  }
}
goto start
goto @0
sub helper:
return
sub helper2 {
  x = 1
}
entry opening:
call helper
call helper2
end restart
end title
end scene
end script
yield
yield alt
call_script "other"
call_script alt "main"
jump_script "other"
system selectplace(x, 2)
system #9()
func layer(1)
func #3(x + 1, -5, word(0xD0000000))
wait 10
transition 1, 2
transition
choice limit 5000 default 1 {
  ask "q1"
  ask "q2"
  "a" {
    x = 1
  }
  "b": x = 2
}
choice "c", "d"
choice id -12 "e"
{
  case 1
  x = 3
  case 2 {
  }
}
case -3
cmd music 1
cmd music
cmd voice "v"
cmd voice "v", 1, 2
cmd load_picture 1, "bg"
cmd preload_picture 1, "bg"
cmd debug_label1 "a"
cmd mouse_mode 1
cmd capture
cmd nothing 1, 2
cmd 0x33339999
cmd 0x33330007 5
record 0x66669999, 1, 2
data 1
nop
{
  x = 1
}
if x: middle:
entry closing:
done:
)";

TEST(QvxcRoundTripTest, EveryStatementSurvivesAListing) {
  ScriptSymbols symbols = TestSymbols();
  CompiledScript compiled = CompileOrFail(kEverything, symbols);
  std::string listing = ExpectStableRoundTrip(compiled.words, &symbols);
  // The structured forms are kept, not only the low-level ones.
  for (const char* expected : {"} elif y: fullmsg", "while x < 10 {", "    if y == 2: break", "  if x == 5: continue",
                               "choice limit 5000 default 1 {", "  \"b\": x = 2", "choice limit -12 \"e\"", "call sub2",
                               "entry scene0:", "z = x && y || !z ^^ x === y", "rpn(z x y =)", "data 1\n",
                               "\"text \\\"quoted\\\" and \\\\ back\\nsecond line\"", "\"page ｶﾀｶﾅ \\x01\\x81\"",
                               "cmd 0x33330007 5", "残り日数 = 2"}) {
    EXPECT_NE(listing.find(expected), std::string::npos) << expected << "\n" << listing;
  }
}

TEST(QvxcRoundTripTest, ListingsWithoutAProjectUseNumbers) {
  CompiledScript compiled = CompileOrFail("x = 1\nfunc layer(x)\nsystem printmovie()\n");
  std::string listing = ExpectStableRoundTrip(compiled.words, nullptr);
  EXPECT_EQ(listing, "$10 = 1\nfunc #1($10)\nsystem #1()\n");
}

// Scripts assembled in shapes the compiler does not make come back word for word through the
// low-level forms.
TEST(QvxcRoundTripTest, ShapesTheCompilerNeverMakesComeBackWordForWord) {
  std::vector<std::vector<uint32_t>> scripts;
  {
    ScriptAssembler a;
    a.Choice({"a", "b"}, 3);  // a choice without case blocks after it
    a.If(a.Variable(1));      // an if whose part is another if record
    a.If(a.Variable(2));
    a.Statement(a.Expression({Var(1), Num(2), ExprOp::kAssign}));
    a.Else();                          // a stray else record
    int head = a.Loop(a.Variable(3));  // a loop head without the jump back
    a.Statement(a.Expression({Var(3), Num(1), ExprOp::kSubAssign}));
    a.Jump(head + 1);  // a jump into the middle of a record
    a.Writer().AppendRecord(kRecordClassControl, kCodeCase, std::vector<uint32_t>{70000});  // beyond 16 bits
    a.Command(command::kMusic.code, {9, 1});  // a value list whose count is wrong
    a.Writer().AppendRecord(kRecordClassControl, kCodeBlockEnd, {});
    a.Writer().AppendRecord(kRecordClassExpression, 0, std::vector<uint32_t>{kOperandExpression, 0});
    a.Statement(a.Expression({Var(1), ExprToken::Word(0xA1000000), ExprOp::kAssign}));
    a.Statement(a.Expression({Num(3), Num(4), ExprOp::kAssign}));  // assignment to a number
    a.Statement({0x90000005});                                     // a positive number as a 16-bit literal
    scripts.push_back(a.FinishWords());
  }
  {
    ScriptAssembler a(kScriptShortHeaderLength);  // damaged on purpose below: a record running past the end
    a.Statement(a.Variable(1));
    a.Writer().AppendWords(std::vector<uint32_t>{40, kRecordClassControl});
    std::vector<uint32_t> words = a.FinishWords();
    scripts.push_back(words);
  }
  ExpectStableRoundTrip(scripts[0], nullptr);
  Disassembly damaged = DisassembleScriptWords(scripts[1], nullptr);
  EXPECT_FALSE(damaged.notes.empty());
  EXPECT_NE(damaged.source.find("data 40, 0x66660002"), std::string::npos) << damaged.source;
}

TEST(QvxcRoundTripTest, DeeplyNestedScriptsListFlatPastTheNestingLimit) {
  std::string source;
  for (int i = 0; i < 180; ++i) source += "if x {\n";
  source += "y = 1\n";
  for (int i = 0; i < 180; ++i) source += "}\n";
  CompiledScript compiled = CompileOrFail(source);
  ScriptSymbols symbols = TestSymbols();
  std::string listing = ExpectStableRoundTrip(compiled.words, &symbols);
  EXPECT_NE(listing.find("record 0x66660002, 0x55560002"), std::string::npos);
}

TEST(QvxcRoundTripTest, WhatAListingCannotCarryIsNoted) {
  ScriptAssembler a;
  a.Statement(a.Variable(1));
  a.Writer().SetHeaderWord(30, 5);  // a header word the compiler never writes
  Disassembly listing = DisassembleScriptWords(a.FinishWords(), nullptr);
  ASSERT_EQ(listing.notes.size(), 1u);
  EXPECT_NE(listing.notes[0].find("other words from word 30"), std::string::npos) << listing.notes[0];

  ScriptAssembler b;
  b.Choice({"a"}, 1);
  b.Writer().AddString("never used");  // a table entry no statement refers to
  listing = DisassembleScriptWords(b.FinishWords(), nullptr);
  EXPECT_EQ(listing.notes.size(), 1u);
}

TEST(QvxcRoundTripTest, TheFuzzCorpusListsStably) {
  fs::path corpus = fs::path(QVX_SOURCE_DIR) / "fuzz" / "corpus" / "script";
  int files = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    // The corpus holds plain words (the fuzz target scrambles them itself).
    std::string bytes = ReadText(entry.path());
    std::vector<uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    Disassembly first = DisassembleScriptWords(words, nullptr);
    CompiledScript compiled;
    CompileErrors errors;
    ASSERT_TRUE(CompileScriptSource(first.source, "listing.qvs", ScriptSymbols{}, &compiled, &errors))
        << entry.path() << "\n"
        << FormatErrors(errors) << first.source;
    if (first.notes.empty()) {
      EXPECT_EQ(compiled.words, words) << entry.path() << "\n" << first.source;
    }
    EXPECT_EQ(DisassembleScriptWords(compiled.words, nullptr).source, first.source) << entry.path();
    ++files;
  }
  EXPECT_GT(files, 5);
}

// The sample game, as the build made it: its listings compile back to the same files, and the
// build's files are what the sources compile to.
class SampleGameRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    CompileErrors errors;
    ASSERT_TRUE(LoadGameProject((fs::path(QVX_SOURCE_DIR) / "sample" / "scripts").string(), &project_, &errors))
        << FormatErrors(errors);
    symbols_ = MakeProjectSymbols(project_);
  }

  GameProject project_;
  ScriptSymbols symbols_;
};

TEST_F(SampleGameRoundTrip, DisassembleCompileDisassembleIsStable) {
  ASSERT_FALSE(project_.scripts.empty());
  for (const ProjectScript& script : project_.scripts) {
    fs::path file = fs::path(QVX_SAMPLE_GAME_DIR) / "spt" / (script.name + ".spt");
    std::string bytes = ReadText(file);
    ASSERT_FALSE(bytes.empty()) << file;
    std::vector<uint32_t> words =
        UnscrambleScriptBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    std::string listing = ExpectStableRoundTrip(words, &symbols_);
    EXPECT_EQ(listing.find("record "), std::string::npos) << script.name << " lists as low-level records:\n" << listing;
  }
}

TEST_F(SampleGameRoundTrip, TheBuiltFilesAreWhatTheSourcesCompileTo) {
  fs::path folder = fs::path(QVX_SOURCE_DIR) / "sample" / "scripts";
  SourceReader reader = [&](const std::string& relative, std::string* text, std::string* shown) {
    *shown = relative;
    *text = ReadText(folder / relative);
    return !text->empty();
  };
  std::vector<BuiltFile> files;
  CompileErrors errors;
  ASSERT_TRUE(BuildGameProject(project_, reader, &files, &errors)) << FormatErrors(errors);
  for (const BuiltFile& built : files) {
    std::string name = built.dataName;
    std::replace(name.begin(), name.end(), '\\', '/');
    std::string onDisk = ReadText(fs::path(QVX_SAMPLE_GAME_DIR) / name);
    EXPECT_EQ(onDisk, std::string(built.bytes.begin(), built.bytes.end())) << name;
  }
}

// The command-line tool: errors on stderr with file:line:column and exit code 1; listings on
// stdout; nothing written for a failed compile.
TEST(QvxcToolTest, CompileAndDisassembleFromTheCommandLine) {
  fs::path folder = MakeTestFolder("qvxc_tool");
  fs::create_directories(folder);
  std::string qvxc = (fs::path(QVX_BINARY_DIR) / "qvxc").string();
  {
    std::ofstream(folder / "bad.qvs") << "$1 = 1\nx = 1\n";
    std::ofstream(folder / "good.qvs") << "$1 = 2\nmsg \"hi\"\n";
  }
  std::string bad = qvxc + " compile " + (folder / "bad.qvs").string() + " -o " + (folder / "bad.spt").string() +
                    " 2> " + (folder / "bad.err").string();
  int status = std::system(bad.c_str());
  EXPECT_NE(status, 0);
  EXPECT_FALSE(fs::exists(folder / "bad.spt"));
  std::string errors = ReadText(folder / "bad.err");
  EXPECT_NE(errors.find("bad.qvs:2:1: error: unknown variable 'x'"), std::string::npos) << errors;

  std::string good = qvxc + " compile " + (folder / "good.qvs").string() + " -o " + (folder / "good.spt").string();
  ASSERT_EQ(std::system(good.c_str()), 0);
  std::string list = qvxc + " disasm " + (folder / "good.spt").string() + " > " + (folder / "good.lst").string();
  ASSERT_EQ(std::system(list.c_str()), 0);
  EXPECT_EQ(ReadText(folder / "good.lst"), "$1 = 2\nmsg \"hi\"\n");
  fs::remove_all(folder);
}

}  // namespace
}  // namespace qvx::testing
