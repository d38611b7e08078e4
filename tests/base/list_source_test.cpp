/*
 * Tests ConvertListSource, which turns UTF-8 list text into the CP932 bytes CNameList reads,
 * optionally masked, and reports the line, column and reason for text it cannot convert. TokensOf
 * loads the converted bytes back through CNameList, so a test also checks that the engine's
 * tokeniser splits them as expected.
 */
#include "base/list_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/name_list.h"
#include "platform/text_codec.h"

namespace qvx {
namespace {

std::vector<std::string> TokensOf(const std::string& bytes) {
  CNameList list;
  list.LoadFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  std::vector<std::string> tokens;
  // The tokens are converted back to UTF-8 so the expected values can be written as UTF-8
  // literals.
  for (int i = 0; i < list.GetCount(); ++i) tokens.emplace_back(Cp932ToUtf8(list.GetToken(i)));
  return tokens;
}

std::string Repeat(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

TEST(ListSource, ConvertsToCp932BytesTheEngineReads) {
  ListSourceResult result = ConvertListSource("windowSizeX,1024\nwindowName ソ表テスト\n", false);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.bytes, "windowSizeX,1024\nwindowName \x83\x5c\x95\x5c\x83\x65\x83\x58\x83\x67\n");
  EXPECT_EQ(TokensOf(result.bytes), (std::vector<std::string>{"windowSizeX", "1024", "windowName", "ソ表テスト"}));
}

// The byte order mark is dropped, not converted, so the output starts at the first list character.
TEST(ListSource, SkipsByteOrderMark) {
  ListSourceResult result = ConvertListSource(
      "\xEF\xBB\xBF"
      "a b",
      false);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.bytes, "a b");
}

// Each output byte is xored with kListMask on its own, including both bytes of a double-byte
// character.
TEST(ListSource, MaskedOutputIsXoredWithTheListMask) {
  ListSourceResult result = ConvertListSource("a,あ", true);
  ASSERT_TRUE(result.ok) << result.error;
  const std::string plain = "a,\x82\xa0";
  ASSERT_EQ(result.bytes.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(static_cast<uint8_t>(result.bytes[i]), static_cast<uint8_t>(plain[i]) ^ kListMask) << i;
  }
}

struct FailureCase {
  const char* label;
  std::string source;
  int line;
  int column;
  const char* errorPart;
};

// Lines and columns count from 1, and columns count characters. In "ab é" the é is character 4. In
// the last case "テ " fills columns 1 and 2, so the long token starts at column 3. Its 64
// double-byte characters make 128 bytes, one more than a token can hold.
TEST(ListSource, NamesThePlaceOfWhatCannotBeAList) {
  const std::vector<FailureCase> cases = {
      {"character without CP932 form", "ok\nab é\n", 2, 4, "no CP932 form"},
      {"emoji", "key \xF0\x9F\x98\x80", 1, 5, "no CP932 form"},
      {"invalid UTF-8", "a\nb\n\xC3(", 3, 1, "invalid UTF-8"},
      {"cut-off sequence", "abc\xE3\x81", 1, 4, "invalid UTF-8"},
      {"token longer than a slot", "a b\nkey " + std::string(128, 'x') + "\n", 2, 5, "128 bytes"},
      {"double-byte characters count once in the column", "テ " + Repeat("あ", 64), 1, 3, "128 bytes"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.label);
    ListSourceResult result = ConvertListSource(c.source, false);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.line, c.line);
    EXPECT_EQ(result.column, c.column);
    EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << result.error;
  }
}

// 127 bytes is the longest token accepted; the 128-byte case above is refused.
TEST(ListSource, TokenOf127BytesIsAccepted) {
  ListSourceResult result = ConvertListSource("key " + std::string(127, 'x'), false);
  EXPECT_TRUE(result.ok) << result.error;
}

}  // namespace
}  // namespace qvx
