// The command table: every row is one command with one name and one code, and the compiler, the
// disassembler and the interpreter all read the same row.
#include "script/command_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "qvxc_support.h"
#include "script/compiler/language_tables.h"

namespace qvx::testing {
namespace {

// Arguments that fit a row's shape, as a script writes them after the name.
std::string ArgumentsFor(CommandShape shape) {
  switch (shape) {
    case CommandShape::kNone:
      return "";
    case CommandShape::kValue:
      return " 7";
    case CommandShape::kValueList:
      return " 1, -2, 40000";
    case CommandShape::kLayerAndName:
      return " 2, \"bg01\"";
    case CommandShape::kName:
      return " \"some text\"";
    case CommandShape::kNamedValueList:
      return " \"hero0001\", 1, 0";
    case CommandShape::kRaw:
      return " 1, 2";
  }
  return "";
}

// The first command record of a compiled script.
const uint32_t* FirstCommandRecord(const CompiledScript& compiled) {
  const std::vector<uint32_t>& words = compiled.words;
  if (words.empty()) return nullptr;
  for (size_t at = words[kRecordLength]; at + kRecordMinimumLength <= words.size();) {
    uint32_t length = words[at + kRecordLength];
    if (length < kRecordMinimumLength) return nullptr;
    if (words[at + kRecordClass] == kRecordClassCommand) return &words[at];
    at += length;
  }
  return nullptr;
}

// The line of a listing that starts with "cmd ".
std::string CommandLine(const std::string& listing) {
  size_t start = listing.find("cmd ");
  if (start == std::string::npos) return {};
  return listing.substr(start, listing.find('\n', start) - start);
}

TEST(CommandTable, NamesAndCodesAreUniqueAndFindTheirRow) {
  std::set<std::string_view> names;
  uint32_t previousCode = 0;
  for (const ScriptCommand* row : ScriptCommands()) {
    SCOPED_TRACE(std::string(row->name));
    EXPECT_TRUE(names.insert(row->name).second) << "name given twice";
    EXPECT_GT(row->code, previousCode) << "rows out of code order or a code given twice";
    previousCode = row->code;
    EXPECT_EQ(row->code & 0xFFFF0000u, 0x33330000u);
    EXPECT_FALSE(IsReservedWord(row->name));
    EXPECT_EQ(FindScriptCommand(row->code), row);
    EXPECT_EQ(FindScriptCommand(row->name), row);
    EXPECT_EQ(GetCommandShape(row->code), row->shape);
  }
  EXPECT_EQ(FindScriptCommand("no_such_command"), nullptr);
  EXPECT_EQ(FindScriptCommand(uint32_t{0x33330099}), nullptr);
}

TEST(CommandTable, EveryRowRoundTripsThroughTheCompiler) {
  for (const ScriptCommand* row : ScriptCommands()) {
    std::string line = "cmd " + std::string(row->name) + ArgumentsFor(row->shape);
    SCOPED_TRACE(line);
    CompiledScript compiled = CompileOrFail("entry start:\n" + line + "\nend scene\n");
    const uint32_t* record = FirstCommandRecord(compiled);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record[kRecordCode], row->code);

    Disassembly listing = DisassembleScriptWords(compiled.words, nullptr);
    EXPECT_TRUE(listing.notes.empty());
    EXPECT_EQ(CommandLine(listing.source), line) << listing.source;
  }
}

TEST(CommandTable, ACommandGivenByItsCodeIsListedByItsName) {
  // The words of "cmd music 3, 1" written out by hand: count 2, then the values.
  CompiledScript compiled = CompileOrFail("entry start:\ncmd 0x33330007 2, 3, 1\nend scene\n");
  EXPECT_EQ(CommandLine(DisassembleScriptWords(compiled.words, nullptr).source), "cmd music 3, 1");
}

}  // namespace
}  // namespace qvx::testing
