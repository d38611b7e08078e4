/*
 * Checks the script file form and ScriptImage, which loads it. Words are stored scrambled by their
 * index and come back as the plain words after Assign. ScriptImage keeps them in a word buffer
 * that grows when a file fills it. It reads the header's table positions and answers text, string,
 * constant, entry and resume look-ups with a TableLookup code. AssignPlainWords lets damaged word
 * lists be fed in directly, and the command table's shape for each code is checked last.
 */
#include "script/script_format.h"

#include <gtest/gtest.h>

#include <cstring>

#include "script/command_table.h"
#include "script/script_assembler.h"
#include "script/script_scramble.h"
#include "script_test_support.h"

namespace qvx {
namespace {

using testing::LoadAssembled;
using testing::RecordingCallback;

TEST(ScriptFormat, StoredWordsFollowTheScrambleFormula) {
  // 0 and all-ones are included so that the XOR and the added offset are checked at both ends of
  // the 32-bit range.
  std::vector<uint32_t> plain = {0, 1, 0xFFFFFFFF, 0x66660002, 12345};
  std::vector<uint8_t> file = ScrambleScriptWords(plain);
  ASSERT_EQ(file.size(), plain.size() * 4);
  for (size_t i = 0; i < plain.size(); ++i) {
    uint32_t stored;
    std::memcpy(&stored, file.data() + i * 4, 4);
    // plain = (stored XOR (K + i*A)) + i*B, computed here in 64 bits and reduced.
    uint64_t key = (uint64_t{kScriptScrambleKey} + i * uint64_t{kScriptScrambleKeyStep}) & 0xFFFFFFFFu;
    uint64_t offset = (i * uint64_t{kScriptScrambleOffsetStep}) & 0xFFFFFFFFu;
    uint32_t decoded = static_cast<uint32_t>(((stored ^ key) + offset) & 0xFFFFFFFFu);
    EXPECT_EQ(decoded, plain[i]) << "word " << i;
  }
  // The library's own decoder must give back exactly the same words as the formula above.
  EXPECT_EQ(UnscrambleScriptBytes(file), plain);
}

TEST(ScriptFormat, AssembledScriptRoundTripsThroughTheFileForm) {
  ScriptAssembler script;
  script.Message(1, "\x82\xa0 hello", 7);  // "あ hello" in CP932
  script.Statement(script.Expression({Var(3), Num(100000), ExprOp::kAssign}));
  script.CallScript("sub01");
  // The same assembler is finished twice, once as plain words and once as the scrambled file.
  // Loading the file must reproduce every word.
  std::vector<uint32_t> words = script.FinishWords();
  ScriptImage image(16);
  image.Assign(script.FinishFile());
  ASSERT_EQ(image.GetCount(), static_cast<int>(words.size()));
  for (size_t i = 0; i < words.size(); ++i) ASSERT_EQ(image.Word(static_cast<int64_t>(i)), words[i]) << i;

  const char* text = nullptr;
  // The message text, the called script's name and the constant 100000 each land at index 0 of
  // their own table.
  ASSERT_EQ(image.Text(0, &text), TableLookup::kOk);
  EXPECT_STREQ(text, "\x82\xa0 hello");
  ASSERT_EQ(image.String(0, &text), TableLookup::kOk);
  EXPECT_STREQ(text, "sub01");
  int32_t constant = 0;
  ASSERT_EQ(image.Constant(0, &constant), TableLookup::kOk);
  EXPECT_EQ(constant, 100000);
  EXPECT_EQ(image.GetHeader().length, kScriptHeaderLength);
}

TEST(ScriptFormat, TrailingBytesThatDoNotFillAWordAreIgnored) {
  ScriptAssembler script;
  script.EndScene();
  std::vector<uint8_t> file = script.FinishFile();
  // The word count is taken before two extra bytes make the size not a multiple of four; the image
  // must count only those whole words.
  size_t words = file.size() / 4;
  file.push_back(0xAB);
  file.push_back(0xCD);
  ScriptImage image(16);
  image.Assign(file);
  EXPECT_EQ(image.GetCount(), static_cast<int>(words));
}

TEST(ScriptFormat, BufferGrowsToHoldALargeFile) {
  // An 80 000-byte file (20 000 words) in a buffer of 16 384 words grows it to 21 504 words.
  std::vector<uint32_t> plain(20000);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint32_t>(i * 7 + 1);
  ScriptImage image(16384);
  image.Assign(ScrambleScriptWords(plain));
  EXPECT_EQ(image.GetCapacity(), 21504);
  ASSERT_EQ(image.GetCount(), 20000);
  EXPECT_EQ(image.Word(19999), plain[19999]);
  EXPECT_EQ(image.Word(0), plain[0]);
}

TEST(ScriptFormat, BufferGrowsOnlyWhenTheFileFillsIt) {
  struct Case {
    int capacity;
    size_t words;
    int expectedCapacity;
  };
  // A file of exactly capacity words grows the buffer (1024 words in 1024 gives 2048), while one
  // word less does not. A small file leaves a large buffer unchanged.
  for (const Case& c : {Case{1024, 1023, 1024}, Case{1024, 1024, 2048}, Case{4096, 10, 4096}}) {
    ScriptImage image(c.capacity);
    image.Assign(ScrambleScriptWords(std::vector<uint32_t>(c.words, 0)));
    EXPECT_EQ(image.GetCapacity(), c.expectedCapacity) << c.capacity << " " << c.words;
    EXPECT_EQ(image.GetCount(), static_cast<int>(c.words));
  }
  // It never shrinks.
  ScriptImage image(1024);
  image.Assign(ScrambleScriptWords(std::vector<uint32_t>(5000, 0)));
  int grown = image.GetCapacity();
  image.Assign(ScrambleScriptWords(std::vector<uint32_t>(10, 0)));
  EXPECT_EQ(image.GetCapacity(), grown);
}

TEST(ScriptFormat, ShortHeaderHasNoCallSiteOrResumeTables) {
  ScriptAssembler script(kScriptShortHeaderLength);
  int entry = script.ReserveEntry();
  script.Call(entry);
  script.SystemCall(5, {});
  script.CallScript("a");
  script.PlaceEntry(entry);
  script.Return();
  ScriptImage image(64);
  image.Assign(script.FinishFile());
  // With the short header only the entry table remains; the three call-site and resume table words
  // read 0, and their look-ups answer kNoTable.
  EXPECT_EQ(image.GetHeader().length, 24);
  EXPECT_EQ(image.GetHeader().callSiteTable, 0);
  EXPECT_EQ(image.GetHeader().systemResumeTable, 0);
  EXPECT_EQ(image.GetHeader().scriptResumeTable, 0);
  int32_t position = -1;
  EXPECT_EQ(image.CallSitePosition(0, &position), TableLookup::kNoTable);
  EXPECT_EQ(image.SystemResumePosition(0, &position), TableLookup::kNoTable);
  EXPECT_EQ(image.ScriptResumePosition(0, &position), TableLookup::kNoTable);
  // The entry table is still there.
  EXPECT_EQ(image.EntryPosition(0, &position), TableLookup::kOk);
}

TEST(ScriptFormat, HeaderLongerThanTheFileReadsMissingWordsAsZero) {
  // Length says 32 but only 8 words exist: the tables read as absent, nothing past the end is read.
  std::vector<uint32_t> plain = {32, 0, 0, 0, 0, 7, 0, 7};
  ScriptImage image(64);
  image.AssignPlainWords(plain);
  EXPECT_EQ(image.GetHeader().textTable, 7);
  EXPECT_EQ(image.GetHeader().constantTable, 0);
  const char* text = nullptr;
  EXPECT_EQ(image.Text(0, &text), TableLookup::kOk);  // word 7 holds 7: a text at word 7, bytes 07 00
  // The text table starts at the last word, so entry 1 would be word 8, past the end of the eight
  // words.
  EXPECT_EQ(image.Text(1, &text), TableLookup::kIndexOutOfRange);
}

TEST(ScriptFormat, TableLookupsCheckIndexesTargetsAndTerminators) {
  ScriptAssembler script;
  script.Message(1, "ok", 1);
  script.DefineEntry();
  script.EndScene();
  std::vector<uint32_t> words = script.FinishWords();
  int textTable = static_cast<int>(words[kHeaderTextTable]);

  struct Case {
    const char* what;
    uint32_t textEntry;  // what the text table's entry 0 holds
    bool unterminatedTail;
    TableLookup expected;
  };
  // Each case damages entry 0 of the text table in a copy of a valid script. The damaged entry
  // points past the end, at a target that is negative as a signed word, or at an appended word
  // with no zero byte, so the text would run off the end.
  for (const Case& c : {Case{"past the end", 0x7FFFFFFF, false, TableLookup::kTargetOutOfRange},
                        Case{"negative", 0xFFFFFFFF, false, TableLookup::kTargetOutOfRange},
                        Case{"runs to the end", 0, true, TableLookup::kUnterminated}}) {
    std::vector<uint32_t> damaged = words;
    if (c.unterminatedTail) {
      damaged.push_back(0x41414141);  // "AAAA" with no NUL up to the end
      damaged[static_cast<size_t>(textTable)] = static_cast<uint32_t>(damaged.size() - 1);
    } else {
      damaged[static_cast<size_t>(textTable)] = c.textEntry;
    }
    ScriptImage image(64);
    image.AssignPlainWords(damaged);
    const char* text = nullptr;
    EXPECT_EQ(image.Text(0, &text), c.expected) << c.what;
  }

  ScriptImage image(64);
  image.AssignPlainWords(words);
  const char* text = nullptr;
  EXPECT_EQ(image.Text(-1, &text), TableLookup::kIndexOutOfRange);
  // An index beyond 32 bits must be refused, not wrapped into range.
  EXPECT_EQ(image.Text(1LL << 40, &text), TableLookup::kIndexOutOfRange);
  int32_t position = 0;
  EXPECT_EQ(image.EntryPosition(1, &position), TableLookup::kIndexOutOfRange);  // one entry only
  EXPECT_EQ(image.EntryPosition(0, &position), TableLookup::kOk);
}

TEST(ScriptFormat, CommandShapesFollowTheirCodes) {
  // GetCommandShape classifies a code by the operands its command takes; the last code here must
  // come out as kRaw.
  EXPECT_EQ(GetCommandShape(command::kVoice.code), CommandShape::kNamedValueList);
  EXPECT_EQ(GetCommandShape(command::kLoadPicture.code), CommandShape::kLayerAndName);
  EXPECT_EQ(GetCommandShape(command::kMusic.code), CommandShape::kValueList);
  EXPECT_EQ(GetCommandShape(command::kCapture.code), CommandShape::kNone);
  EXPECT_EQ(GetCommandShape(0x3333005B), CommandShape::kValue);
  EXPECT_EQ(GetCommandShape(command::kDebugLabel2.code), CommandShape::kName);
  EXPECT_EQ(GetCommandShape(0x33339999), CommandShape::kRaw);
}

}  // namespace
}  // namespace qvx
