// The log's edge: messages are the engine's CP932 text and leave as UTF-8; text marked as native and
// the non-ASCII text of our own format strings pass unchanged; nothing leaves that is not UTF-8.
#include "platform/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qvx {
namespace {

// Keeps what the log hands its sink while it lives.
class SinkCapture {
 public:
  SinkCapture() {
    previous_ = SetLogSink([this](LogLevel, const std::string& text) { messages.push_back(text); });
  }
  ~SinkCapture() { SetLogSink(std::move(previous_)); }
  std::string Last() const { return messages.empty() ? std::string() : messages.back(); }
  std::vector<std::string> messages;

 private:
  LogSink previous_;
};

bool IsUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t length = c < 0x80                   ? 1
                          : (c >= 0xC2 && c <= 0xDF) ? 2
                          : (c >= 0xE0 && c <= 0xEF) ? 3
                          : (c >= 0xF0 && c <= 0xF4) ? 4
                                                     : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

TEST(Log, EngineTextLeavesAsUtf8) {
  struct Case {
    const char* why;
    std::string argument;  // CP932
    std::string expected;  // the message as it leaves
  };
  const Case cases[] = {
      {"ASCII stays", "bg\\bg01", "picture bg\\bg01 not found"},
      {"katakana", "bg\\BG\x83\x41\x83\x43", "picture bg\\BGアイ not found"},
      {"second byte 0x5C is no separator", "ev\\\x83\x5C\x95\x5C", "picture ev\\ソ表 not found"},
      {"half-width kana", "ta\\\xB1\xB2", "picture ta\\ｱｲ not found"},
      {"broken bytes become U+FFFD", "bg\\\x83", "picture bg\\\xEF\xBF\xBD not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SinkCapture log;
    LogWarning("picture %s not found", c.argument.c_str());
    EXPECT_EQ(log.Last(), c.expected);
  }
}

TEST(Log, NativeTextAndOwnLiteralsAreNotConvertedTwice) {
  SinkCapture log;
  // A native path with characters CP932 has and has not, beside an engine name.
  LogError("cannot open %s for %s", NativeText("/home/josé/ゲーム/dwq/bg.gpk").c_str(), "bg\\\x83\x41");
  EXPECT_EQ(log.Last(), "cannot open /home/josé/ゲーム/dwq/bg.gpk for bg\\ア");
  // Our own UTF-8 literal around an engine name.
  LogInfo("システムファイル %s が見つかりません", "\x95\x5C");
  EXPECT_EQ(log.Last(), "システムファイル 表 が見つかりません");
  // A native text that is not UTF-8 after all, and the marks themselves inside it, come out as
  // UTF-8 all the same.
  LogInfo("%s|%s", NativeText("bad \x83\x41 \xFE\xFF").c_str(), "\xFE\xFF stray marks");
  EXPECT_TRUE(IsUtf8(log.Last())) << log.Last();
  EXPECT_NE(log.Last().find(" stray marks"), std::string::npos);
}

TEST(Log, LongMessagesAreNotCut) {
  SinkCapture log;
  const std::string name(5000, 'a');
  LogWarning("picture %s not found", name.c_str());
  EXPECT_EQ(log.Last(), "picture " + name + " not found");
}

}  // namespace
}  // namespace qvx
