/*
 * Tests ParseInputScript, which turns a script of frame-numbered mouse, key, wheel and text lines
 * into InputAction records, and VirtualKeyFromName, which maps key names to Windows virtual-key
 * codes. The cases pin down the parsing rules: '#' starts a comment except inside typed text, CRLF
 * endings are accepted, and key names ignore case. Any bad line makes the whole script fail with
 * an error that starts with "line N:" and leaves no actions.
 */
#include "shell/input_script.h"

#include <gtest/gtest.h>

#include "platform/win_messages.h"

namespace qvx {
namespace {

TEST(InputScript, ParsesEveryAction) {
  InputScript script = ParseInputScript(
      "# a playthrough\n"
      "3 click 400 300\n"
      "3 click 10 20 right   # trailing comment\r\n"
      "5 press 1 2 middle\n"
      "6 release 1 2 middle\n"
      "7 move -5 700\n"
      "8 key Enter\n"
      "8 keydown ctrl\n"
      "9 keyup CTRL\n"
      "10 key F12\n"
      "10 key Alt+Enter\n"
      "11 wheel -2\n"
      "12 text 山田 #1\n");
  ASSERT_TRUE(script.ok()) << script.error;
  // The comment line yields no action, so thirteen text lines give twelve actions, and actions on
  // the same frame are kept separately.
  ASSERT_EQ(script.actions.size(), 12u);
  EXPECT_EQ(script.actions[0].kind, InputAction::Kind::kClick);
  EXPECT_EQ(script.actions[0].x, 400);
  // Buttons are stored as indices: "right" gives 1 and "middle" gives 2.
  EXPECT_EQ(script.actions[1].button, 1);
  EXPECT_EQ(script.actions[2].button, 2);
  EXPECT_EQ(script.actions[4].x, -5);
  EXPECT_EQ(script.actions[5].key, win::VK_RETURN);
  EXPECT_EQ(script.actions[6].kind, InputAction::Kind::kKeyDown);
  // "CTRL" here and "ctrl" above both resolve to VK_CONTROL.
  EXPECT_EQ(script.actions[7].key, win::VK_CONTROL);
  EXPECT_EQ(script.actions[8].key, win::VK_F12);
  // A key written with Alt+ becomes a kSysKey action rather than kKey.
  EXPECT_EQ(script.actions[9].kind, InputAction::Kind::kSysKey);
  EXPECT_EQ(script.actions[10].steps, -2);
  EXPECT_EQ(script.actions[11].text, "\x8e\x52\x93\x63 #1");  // CP932, '#' kept in typed text
}

TEST(InputScript, TypedTextStartsAfterTheBlanksThatFollowTheVerb) {
  // The words of a line may be separated by tabs as well as spaces; the typed text is what follows.
  struct Case {
    const char* line;
    const char* text;
  };
  // Blanks before the frame number are allowed, and \v and \f count as blanks too. Only the blanks
  // right after the verb are dropped, so the tab inside "ab\tc" is kept, and a bare "text" gives
  // empty text rather than an error.
  const Case cases[] = {
      {"4 text ab c\n", "ab c"},
      {"4\ttext\tab c\n", "ab c"},
      {"  4 \t text \t\tab\tc\n", "ab\tc"},
      {"4\vtext\fab\n", "ab"},
      {"4 text\n", ""},
      {"4\ttext\t\n", ""},
  };
  for (const Case& c : cases) {
    InputScript script = ParseInputScript(c.line);
    ASSERT_TRUE(script.ok()) << script.error;
    ASSERT_EQ(script.actions.size(), 1u) << c.line;
    EXPECT_EQ(script.actions[0].kind, InputAction::Kind::kText);
    EXPECT_EQ(script.actions[0].text, c.text) << c.line;
  }
}

TEST(InputScript, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Each case breaks one rule: a non-numeric frame, frame 0, frames going backwards, a missing
  // coordinate, an unknown button, an unknown key, a zero wheel step, an unknown verb, a
  // coordinate out of range, and a line with no verb.
  const Case cases[] = {
      {"x click 1 2\n", "line 1:"},
      {"0 click 1 2\n", "line 1:"},
      {"5 move 1 1\n4 move 1 1\n", "line 2:"},
      {"1 click 1\n", "line 1:"},
      {"1 click 1 2 sideways\n", "line 1:"},
      {"1 key Hyper\n", "line 1:"},
      {"1 wheel 0\n", "line 1:"},
      {"1 jump\n", "line 1:"},
      {"1 move 99999 0\n", "line 1:"},
      {"1\n", "line 1:"},
  };
  for (const Case& c : cases) {
    InputScript script = ParseInputScript(c.text);
    EXPECT_FALSE(script.ok()) << c.text;
    // rfind with position 0 can only match at the start, so this checks that the message begins
    // with the line prefix.
    EXPECT_EQ(script.error.rfind(c.error, 0), 0u) << script.error;
    EXPECT_TRUE(script.actions.empty());
  }
}

TEST(InputScript, KeyNames) {
  // Letters map to their upper-case ASCII code and digits to their own character.
  EXPECT_EQ(VirtualKeyFromName("a"), 'A');
  EXPECT_EQ(VirtualKeyFromName("7"), '7');
  EXPECT_EQ(VirtualKeyFromName("F1"), win::VK_F1);
  EXPECT_EQ(VirtualKeyFromName("f24"), win::VK_F24);
  // Function keys stop at F24; "f25" is unknown and gives -1.
  EXPECT_EQ(VirtualKeyFromName("f25"), -1);
  EXPECT_EQ(VirtualKeyFromName("Num8"), win::VK_NUMPAD8);
  EXPECT_EQ(VirtualKeyFromName("PageDown"), win::VK_NEXT);
  EXPECT_EQ(VirtualKeyFromName("numsub"), win::VK_SUBTRACT);
}

}  // namespace
}  // namespace qvx
