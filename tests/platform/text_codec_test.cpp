#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qvx {
namespace {

TEST(TextCodec, RoundTripsBetweenUtf8AndCp932) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"windowSizeX,1024\r\n", "windowSizeX,1024\r\n"},
      {"あいう", "\x82\xa0\x82\xa2\x82\xa4"},
      {"ソ表", "\x83\x5c\x95\x5c"},  // trail bytes equal to '\'
      {"ｱｲ", "\xb1\xb2"},            // half-width katakana: single bytes
      {"漢字テスト", "\x8a\xbf\x8e\x9a\x83\x65\x83\x58\x83\x67"},
      {"①", "\x87\x40"},   // NEC special character, part of CP932
      {"～", "\x81\x60"},  // full-width tilde maps to the CP932 wave dash slot
  };
  for (const auto& [utf8, cp932] : cases) {
    std::optional<std::string> converted = Utf8ToCp932(utf8);
    ASSERT_TRUE(converted.has_value()) << utf8;
    EXPECT_EQ(*converted, cp932) << utf8;
    EXPECT_EQ(Cp932ToUtf8(cp932), utf8) << utf8;
  }
}

TEST(TextCodec, InvalidCp932BytesBecomeReplacementCharacters) {
  const std::string replacement = "\xEF\xBF\xBD";
  EXPECT_EQ(Cp932ToUtf8("a\xA0z"), "a" + replacement + "z");
  EXPECT_EQ(Cp932ToUtf8("a\xFF"), "a" + replacement);
  // A lead byte cut off at the end of the text.
  EXPECT_EQ(Cp932ToUtf8("\x82\xa0\x82"), "あ" + replacement);
  // Valid text after a bad byte is still converted.
  EXPECT_EQ(Cp932ToUtf8("\x80\x82\xa0"), replacement + "あ");
}

TEST(TextCodec, Utf8ToCp932FailsOnWhatHasNoCp932Form) {
  const std::vector<std::string> failing = {
      "caf\xC3\xA9",       // é
      "\xF0\x9F\x98\x80",  // emoji
      "\xC3",              // cut-off UTF-8
      "a\xFF"
      "b",             // not UTF-8
      "\xED\xA0\x80",  // a surrogate
  };
  for (const std::string& text : failing) {
    EXPECT_EQ(Utf8ToCp932(text), std::nullopt) << text;
  }
}

TEST(TextCodec, LiteralConversionReplacesWhatHasNoForm) {
  EXPECT_EQ(Cp932FromUtf8Literal("エラー"), "\x83\x47\x83\x89\x81\x5b");
  // The character without a form becomes question marks; the text around it survives.
  std::string converted = Cp932FromUtf8Literal("caf\xC3\xA9!");
  ASSERT_GE(converted.size(), 5u);
  EXPECT_EQ(converted.substr(0, 4), "caf?");
  EXPECT_EQ(converted.back(), '!');
  EXPECT_EQ(converted.find_first_not_of('?', 3), converted.size() - 1);
}

}  // namespace
}  // namespace qvx
