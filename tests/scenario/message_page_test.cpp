// The message page: cutting a message into lines, line length, window cut, full-page scrolling.
#include "scenario/message_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_codec.h"

namespace qvx {
namespace {

std::string Sjis(const char* utf8) { return Cp932FromUtf8Literal(utf8); }

TEST(MessagePageTest, TextIsCutAtCrLf) {
  struct Case {
    std::string text;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"Hero\r\nHello.", {"Hero", "Hello."}},
      {"one\r\ntwo\r\n", {"one", "two"}},          // an empty remainder adds no line
      {"one\r\n\r\nthree", {"one", "", "three"}},  // an empty line inside stays
      {"a\rb", {"a", "b"}},                        // a CR without LF cuts too
      {"", {}},
      {Sjis("名前\r\n本文"), {Sjis("名前"), Sjis("本文")}},
      // A lead byte right before a CR is a broken character: the CR still cuts. The trail byte of
      // 0x8D 0x0A... does not exist (trail bytes are 0x40 and above).
      {std::string("a\x8D\r\nx"), {"a\x8D", "x"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> pieces = SplitMessageText(c.text);
    ASSERT_EQ(pieces.size(), c.pieces.size()) << c.text;
    for (size_t i = 0; i < pieces.size(); ++i) EXPECT_EQ(pieces[i], c.pieces[i]) << c.text;
  }
}

TEST(MessagePageTest, LinesHoldAtMost254BytesAndNeverHalfACharacter) {
  const std::string kanji = Sjis("漢");
  struct Case {
    std::string text;
    size_t stored;
  };
  const Case cases[] = {
      {std::string(254, 'a'), 254},
      {std::string(255, 'a'), 254},
      {std::string(300, 'a'), 254},
      {std::string(253, 'a') + kanji, 253},        // the character would pass byte 254: left out whole
      {std::string(252, 'a') + kanji + "b", 254},  // ends exactly at 254
      {std::string(10, 'a') + "\x88", 10},         // a lead byte without its trail byte
  };
  for (const Case& c : cases) {
    PageLine line;
    line.SetText(c.text);
    EXPECT_EQ(line.Text().size(), c.stored) << c.text.size();
    EXPECT_EQ(line.Text(), std::string_view(c.text).substr(0, c.stored));
    EXPECT_EQ(line.text[254], '\0');
    EXPECT_EQ(line.text[255], '\0');
  }
}

TEST(MessagePageTest, MoreThanSixtyFourLinesScrollTheOldestAway) {
  MessagePage page;
  for (int i = 0; i < 70; ++i) {
    int slot = page.AddLine("line " + std::to_string(i));
    EXPECT_EQ(slot, std::min(i, 63));
  }
  EXPECT_EQ(page.GetLineCount(), 64);
  EXPECT_EQ(page.GetLineText(0), "line 6");
  EXPECT_EQ(page.GetLineText(63), "line 69");
}

TEST(MessagePageTest, WindowPagesCutAndFullPagesScroll) {
  MessagePage window;
  for (int i = 0; i < 6; ++i) window.AddLine(std::to_string(i));
  window.CutTo(4);
  EXPECT_EQ(window.GetLineCount(), 4);
  EXPECT_EQ(window.GetLineText(3), "3");

  MessagePage full;
  for (int i = 0; i < 6; ++i) full.AddLine(std::to_string(i));
  full.GetLine(5).printed = 2;
  full.SetCurrentLine(5);
  full.ScrollToFit(4);
  EXPECT_EQ(full.GetLineCount(), 4);
  EXPECT_EQ(full.GetLineText(0), "2");
  EXPECT_EQ(full.GetLineText(3), "5");
  EXPECT_EQ(full.GetLine(3).printed, 2);  // the printing state moves with its line
  EXPECT_EQ(full.GetCurrentLine(), 3);
  EXPECT_EQ(full.GetLineText(4), "");  // emptied behind
}

TEST(MessagePageTest, LimitsFromSetupAreClamped) {
  struct Case {
    int setting, kept;
  };
  const Case cases[] = {{0, 1}, {-5, 1}, {4, 4}, {64, 64}, {1000, 64}};
  for (const Case& c : cases) {
    MessagePage page;
    for (int i = 0; i < 64; ++i) page.AddLine("x");
    page.CutTo(c.setting);
    EXPECT_EQ(page.GetLineCount(), c.kept) << c.setting;
    MessagePage full;
    for (int i = 0; i < 64; ++i) full.AddLine("x");
    full.ScrollToFit(c.setting);
    EXPECT_EQ(full.GetLineCount(), c.kept) << c.setting;
  }
}

TEST(MessagePageTest, RestartPrintsEveryLineAgain) {
  MessagePage page;
  page.AddLine("a");
  page.AddLine("b");
  page.GetLine(0).printed = page.GetLine(0).total = 1;
  page.RestartPrint();
  EXPECT_EQ(page.GetCurrentLine(), 1);
  EXPECT_EQ(page.GetLine(0).printed, 0);
  EXPECT_EQ(page.GetLine(0).total, -1);
}

}  // namespace
}  // namespace qvx
