// The seed corpus of the script fuzz target is built here from readable scripts. The test checks that
// the committed seeds match what these builders produce; QVX_UPDATE_SCRIPT_CORPUS=1 rewrites them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "script/command_table.h"
#include "script/script_assembler.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

// Builds the operand words of the assignment `variable = value`. The tokens go in postfix order,
// with both operands before the operator. The result is passed to Statement by the seeds that call
// it.
OperandWords Set(ScriptAssembler& s, int variable, int32_t value) {
  return s.Expression({Var(variable), Num(value), ExprOp::kAssign});
}

// Each pair is a seed name and the builder that writes its script. The name is also the corpus
// file name, `<name>.bin`, and "short_header" picks the short header length in the test below.
std::vector<std::pair<std::string, std::function<void(ScriptAssembler&)>>> Seeds() {
  return {
      {"if_chain",
       [](ScriptAssembler& s) {
         s.If(s.Expression({Var(101), Num(1), ExprOp::kEqual}));
         s.Block([&] { s.Statement(Set(s, 110, 1)); });
         // This else-if body is one bare Statement, while the if body above is a Block, so one
         // seed covers both body forms.
         s.ElseIf(s.Variable(102));
         s.Statement(Set(s, 111, 1));
         s.Else();
         s.Block([&] { s.Message(1, "else", 3); });
         s.EndScene();
       }},
      {"loop_expressions",
       [](ScriptAssembler& s) {
         s.While(s.Expression({Var(150), Num(20), ExprOp::kLess}), [&] {
           // Read in postfix order: var151 += var150 * 200000.
           s.Statement(s.Expression({Var(151), Var(150), Num(200000), ExprOp::kMul, ExprOp::kAddAssign}));
           // The modulus here has a zero right operand.
           s.Statement(s.Expression({Var(152), Num(7), Num(0), ExprOp::kMod, ExprOp::kAssign}));
           s.Statement(s.Expression({Var(150), Num(1), ExprOp::kAddAssign}));
         });
         s.EndScene();
       }},
      {"choice_cases",
       [](ScriptAssembler& s) {
         s.Choice({"a", "b"}, 9, 1, {"prompt"});
         s.Block([&] {
           s.Case(0);
           s.Block([&] { s.Statement(Set(s, 150, 1)); });
           s.Case(1);
           s.Statement(Set(s, 150, 2));
         });
         s.EndScene();
       }},
      {"calls",
       [](ScriptAssembler& s) {
         // The entry is reserved before its position is known, so the Call just below can name it.
         // PlaceEntry then binds it to the current position, after the EndScene that ends the main
         // path.
         int sub = s.ReserveEntry();
         s.Call(sub);
         s.EndScene();
         s.PlaceEntry(sub);
         s.Statement(s.Expression({Var(150), Num(1), ExprOp::kAddAssign}));
         // The subroutine adds 1 to var150 and calls itself while var150 < 300, then returns.
         s.If(s.Expression({Var(150), Num(300), ExprOp::kLess}));
         s.Call(sub);
         s.Return();
       }},
      {"statements",
       [](ScriptAssembler& s) {
         s.Message(1, "\x82\xa0\x82\xa2", 1, 2);
         s.Wait(0);
         s.Wait(5);
         s.Transition({3, 10});
         s.SystemCall(4, {s.Number(1), s.Variable(150)});
         s.Function(2, {s.Expression({Num(3), Num(4), ExprOp::kMul})});
         s.Voice("v001", {1, 0});
         s.CommandLayerName(command::kLoadPicture.code, 1, "bg01");
         s.CommandValues(command::kMusic.code, {2, 1});
         s.CallScript("next");
         s.JumpScript("other");
         s.ReturnScript();
       }},
      {"short_header",
       [](ScriptAssembler& s) {
         // A system call with an empty argument list.
         s.SystemCall(1, {});
         s.Message(2, "x", 1);
         s.EndTitle();
       }},
  };
}

// Copies each 32-bit word in the host's byte order, 4 bytes per word. The committed seeds
// therefore match only when built on a host with the same byte order as the one that wrote them.
std::vector<uint8_t> PlainBytes(const std::vector<uint32_t>& words) {
  std::vector<uint8_t> bytes(words.size() * 4);
  std::memcpy(bytes.data(), words.data(), bytes.size());
  return bytes;
}

TEST(ScriptFuzzCorpus, SeedsMatchTheirBuilders) {
  fs::path corpus = fs::path(QVX_SOURCE_DIR) / "fuzz" / "corpus" / "script";
  // Only whether the variable is set is checked, not its value.
  bool update = std::getenv("QVX_UPDATE_SCRIPT_CORPUS") != nullptr;
  for (const auto& [name, build] : Seeds()) {
    // Only the "short_header" seed gets the short header; every other seed uses the full header
    // length.
    ScriptAssembler script(name == "short_header" ? kScriptShortHeaderLength : kScriptHeaderLength);
    build(script);
    std::vector<uint8_t> bytes = PlainBytes(script.FinishWords());
    fs::path file = corpus / (name + ".bin");
    if (update) {
      fs::create_directories(corpus);
      std::ofstream out(file, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      // In update mode the seed is rewritten without comparing, so the test passes whatever the
      // old file held.
      continue;
    }
    std::ifstream in(file, std::ios::binary);
    // ASSERT ends the whole test at the first missing seed, so later seeds are not checked in that
    // run.
    ASSERT_TRUE(in) << file << " is missing; run with QVX_UPDATE_SCRIPT_CORPUS=1";
    std::vector<uint8_t> committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // EXPECT lets the loop go on, so every seed that differs from its builder is reported in one
    // run.
    EXPECT_EQ(committed, bytes) << file << " differs from its builder; run with QVX_UPDATE_SCRIPT_CORPUS=1";
  }
}

}  // namespace
}  // namespace qvx
