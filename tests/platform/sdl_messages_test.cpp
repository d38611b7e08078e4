// The SDL event adapter, tested as the pure function it is: no SDL_Init, no window.
#include "platform/sdl/sdl_messages.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "window_message_support.h"

namespace qvx {
namespace {

using test_events::Button;
using test_events::Key;
using test_events::Motion;
using test_events::Text;
using test_events::Wheel;
using test_events::WindowEvent;

// These are the Win32 keyboard message numbers the adapter emits: key down, key up, character, and
// the system variants that the table expects for Alt combinations and F10.
constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kKeyUp = 0x0101;
constexpr uint32_t kChar = 0x0102;
constexpr uint32_t kSysKeyDown = 0x0104;
constexpr uint32_t kSysKeyUp = 0x0105;
// These are the expected key lParam values. Each has a repeat count of 1 in the low word, and the
// high bits follow the Win32 layout: bit 30 means the key was already down, bit 31 means a
// release, and bit 29 means Alt is held.
constexpr int64_t kFirstPress = 0x00000001;
// A repeat differs from a first press only in bit 30, so the adapter must honour SDL's repeat
// flag.
constexpr int64_t kRepeat = 0x40000001;
// A release sets both bit 30 and bit 31.
constexpr int64_t kRelease = 0xC0000001;
// The Alt forms add bit 29. The table expects them whenever Alt is in the modifiers, even with
// Ctrl held, where the message itself stays an ordinary key down.
constexpr int64_t kAltPress = 0x20000001;
constexpr int64_t kAltRelease = 0xE0000001;

// The game size equals both the window and the drawable, so the scale is 1 with no bars, and
// window coordinates pass through unchanged: 123,456 in gives 123,456 out.
SdlInputContext IdentityContext(int width = 800, int height = 600) {
  SdlInputContext context;
  context.viewport = FitGameViewport(width, height, width, height, width, height, false);
  return context;
}

// Each call uses a fresh adapter, so no held-button state carries over between calls; tests that
// need an earlier press to affect later messages drive one adapter by hand. An event that maps to
// nothing returns an empty list.
std::vector<WindowMessage> Translate(const SDL_Event& event, const SdlInputContext& context = IdentityContext()) {
  SdlMessageAdapter adapter;
  std::vector<WindowMessage> out;
  adapter.Translate(event, context, &out);
  return out;
}

// One row of the key table holds a label printed on failure, the synthetic SDL key event, and the
// exact message sequence it must produce, which is empty when the engine has no code for the key.
struct KeyCase {
  const char* name;
  SDL_Event event;
  std::vector<WindowMessage> expected;
};

class KeyTable : public testing::TestWithParam<KeyCase> {};

// The whole message list is compared, so an extra or missing character message fails as surely as
// a wrong key code. Enter, Backspace, Tab and Escape must add a character message.
TEST_P(KeyTable, MakesTheWindowsKeyMessages) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(Translate(c.event), c.expected) << c.name;
}

// This key code lies outside SDL's Latin letters, and its case expects the letter of the physical
// key position. A Latin key code such as SDLK_a on the Q position still wins, while digits always
// follow the position.
const SDL_Keycode kCyrillicEf = 0x0444;

// Test names come from the index because gtest parameter names may hold only letters, digits and
// underscores, which the labels break; the label appears in the failure message instead.
INSTANTIATE_TEST_SUITE_P(
    SdlKeys, KeyTable,
    testing::Values(
        KeyCase{"letter", Key(true, SDL_SCANCODE_A, SDLK_a), {{kKeyDown, 'A', kFirstPress}}},
        KeyCase{"letter up", Key(false, SDL_SCANCODE_Z, SDLK_z), {{kKeyUp, 'Z', kRelease}}},
        KeyCase{"letter follows the layout (AZERTY A on the Q key)",
                Key(true, SDL_SCANCODE_Q, SDLK_a),
                {{kKeyDown, 'A', kFirstPress}}},
        KeyCase{"non-Latin layout letter takes its position",
                Key(true, SDL_SCANCODE_A, kCyrillicEf),
                {{kKeyDown, 'A', kFirstPress}}},
        KeyCase{"digit", Key(true, SDL_SCANCODE_1, SDLK_1), {{kKeyDown, '1', kFirstPress}}},
        KeyCase{"digit zero", Key(true, SDL_SCANCODE_0, SDLK_0), {{kKeyDown, '0', kFirstPress}}},
        KeyCase{"digit row on AZERTY stays a digit",
                Key(true, SDL_SCANCODE_1, SDLK_AMPERSAND),
                {{kKeyDown, '1', kFirstPress}}},
        KeyCase{"F1", Key(true, SDL_SCANCODE_F1, SDLK_F1), {{kKeyDown, 0x70, kFirstPress}}},
        KeyCase{"F9", Key(true, SDL_SCANCODE_F9, SDLK_F9), {{kKeyDown, 0x78, kFirstPress}}},
        KeyCase{"F12", Key(true, SDL_SCANCODE_F12, SDLK_F12), {{kKeyDown, 0x7B, kFirstPress}}},
        KeyCase{"F13", Key(true, SDL_SCANCODE_F13, SDLK_F13), {{kKeyDown, 0x7C, kFirstPress}}},
        KeyCase{"F24", Key(true, SDL_SCANCODE_F24, SDLK_F24), {{kKeyDown, 0x87, kFirstPress}}},
        KeyCase{"F10 is a system key", Key(true, SDL_SCANCODE_F10, SDLK_F10), {{kSysKeyDown, 0x79, kFirstPress}}},
        KeyCase{"up arrow", Key(true, SDL_SCANCODE_UP, SDLK_UP), {{kKeyDown, 0x26, kFirstPress}}},
        KeyCase{"down arrow", Key(true, SDL_SCANCODE_DOWN, SDLK_DOWN), {{kKeyDown, 0x28, kFirstPress}}},
        KeyCase{"left arrow", Key(true, SDL_SCANCODE_LEFT, SDLK_LEFT), {{kKeyDown, 0x25, kFirstPress}}},
        KeyCase{"right arrow", Key(true, SDL_SCANCODE_RIGHT, SDLK_RIGHT), {{kKeyDown, 0x27, kFirstPress}}},
        KeyCase{"page up", Key(true, SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), {{kKeyDown, 0x21, kFirstPress}}},
        KeyCase{"page down", Key(true, SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN), {{kKeyDown, 0x22, kFirstPress}}},
        KeyCase{"home", Key(true, SDL_SCANCODE_HOME, SDLK_HOME), {{kKeyDown, 0x24, kFirstPress}}},
        KeyCase{"end", Key(true, SDL_SCANCODE_END, SDLK_END), {{kKeyDown, 0x23, kFirstPress}}},
        KeyCase{"insert", Key(true, SDL_SCANCODE_INSERT, SDLK_INSERT), {{kKeyDown, 0x2D, kFirstPress}}},
        KeyCase{"delete", Key(true, SDL_SCANCODE_DELETE, SDLK_DELETE), {{kKeyDown, 0x2E, kFirstPress}}},
        KeyCase{"space types nothing by itself",
                Key(true, SDL_SCANCODE_SPACE, SDLK_SPACE),
                {{kKeyDown, 0x20, kFirstPress}}},
        KeyCase{"enter types a carriage return",
                Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN),
                {{kKeyDown, 0x0D, kFirstPress}, {kChar, 0x0D, kFirstPress}}},
        KeyCase{"enter repeat",
                Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN, 0, true),
                {{kKeyDown, 0x0D, kRepeat}, {kChar, 0x0D, kRepeat}}},
        KeyCase{"enter up types nothing", Key(false, SDL_SCANCODE_RETURN, SDLK_RETURN), {{kKeyUp, 0x0D, kRelease}}},
        KeyCase{"backspace",
                Key(true, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE),
                {{kKeyDown, 0x08, kFirstPress}, {kChar, 0x08, kFirstPress}}},
        KeyCase{
            "tab", Key(true, SDL_SCANCODE_TAB, SDLK_TAB), {{kKeyDown, 0x09, kFirstPress}, {kChar, 0x09, kFirstPress}}},
        KeyCase{"escape",
                Key(true, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE),
                {{kKeyDown, 0x1B, kFirstPress}, {kChar, 0x1B, kFirstPress}}},
        KeyCase{"alt+enter is a system key and types nothing",
                Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT),
                {{kSysKeyDown, 0x0D, kAltPress}}},
        KeyCase{"right alt+enter too",
                Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT),
                {{kSysKeyDown, 0x0D, kAltPress}}},
        KeyCase{"alt+keypad enter",
                Key(true, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_LALT | KMOD_NUM),
                {{kSysKeyDown, 0x0D, kAltPress}}},
        KeyCase{"enter released while alt is held",
                Key(false, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT),
                {{kSysKeyUp, 0x0D, kAltRelease}}},
        KeyCase{"ctrl+alt+enter is an ordinary key",
                Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT | KMOD_LCTRL),
                {{kKeyDown, 0x0D, kAltPress}}},
        KeyCase{"ctrl+enter types nothing",
                Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL),
                {{kKeyDown, 0x0D, kFirstPress}}},
        KeyCase{
            "left shift", Key(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), {{kKeyDown, 0x10, kFirstPress}}},
        KeyCase{
            "right shift", Key(true, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_RSHIFT), {{kKeyDown, 0x10, kFirstPress}}},
        KeyCase{"shift up", Key(false, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT), {{kKeyUp, 0x10, kRelease}}},
        KeyCase{"left ctrl", Key(true, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL), {{kKeyDown, 0x11, kFirstPress}}},
        KeyCase{"right ctrl", Key(true, SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL), {{kKeyDown, 0x11, kFirstPress}}},
        KeyCase{"ctrl up", Key(false, SDL_SCANCODE_LCTRL, SDLK_LCTRL), {{kKeyUp, 0x11, kRelease}}},
        KeyCase{"alt down", Key(true, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT), {{kSysKeyDown, 0x12, kAltPress}}},
        KeyCase{"right alt down", Key(true, SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RALT), {{kSysKeyDown, 0x12, kAltPress}}},
        KeyCase{"alt up", Key(false, SDL_SCANCODE_LALT, SDLK_LALT), {{kSysKeyUp, 0x12, kRelease}}},
        KeyCase{"alt+letter", Key(true, SDL_SCANCODE_X, SDLK_x, KMOD_LALT), {{kSysKeyDown, 'X', kAltPress}}},
        KeyCase{"shift+letter stays an ordinary key",
                Key(true, SDL_SCANCODE_S, SDLK_s, KMOD_LSHIFT),
                {{kKeyDown, 'S', kFirstPress}}},
        // Numeric pad with Num Lock on: the numeric-pad codes.
        KeyCase{
            "keypad 0 num lock", Key(true, SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM), {{kKeyDown, 0x60, kFirstPress}}},
        KeyCase{
            "keypad 2 num lock", Key(true, SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NUM), {{kKeyDown, 0x62, kFirstPress}}},
        KeyCase{
            "keypad 5 num lock", Key(true, SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM), {{kKeyDown, 0x65, kFirstPress}}},
        KeyCase{
            "keypad 8 num lock", Key(true, SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), {{kKeyDown, 0x68, kFirstPress}}},
        KeyCase{
            "keypad 9 num lock", Key(true, SDL_SCANCODE_KP_9, SDLK_KP_9, KMOD_NUM), {{kKeyDown, 0x69, kFirstPress}}},
        KeyCase{"keypad point num lock",
                Key(true, SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM),
                {{kKeyDown, 0x6E, kFirstPress}}},
        // Numeric pad with Num Lock off: the editing and arrow keys, whatever key code SDL reports.
        KeyCase{"keypad 0 no num lock", Key(true, SDL_SCANCODE_KP_0, SDLK_INSERT), {{kKeyDown, 0x2D, kFirstPress}}},
        KeyCase{"keypad 1 no num lock", Key(true, SDL_SCANCODE_KP_1, SDLK_KP_1), {{kKeyDown, 0x23, kFirstPress}}},
        KeyCase{"keypad 2 no num lock", Key(true, SDL_SCANCODE_KP_2, SDLK_KP_2), {{kKeyDown, 0x28, kFirstPress}}},
        KeyCase{"keypad 3 no num lock", Key(true, SDL_SCANCODE_KP_3, SDLK_KP_3), {{kKeyDown, 0x22, kFirstPress}}},
        KeyCase{"keypad 4 no num lock", Key(true, SDL_SCANCODE_KP_4, SDLK_KP_4), {{kKeyDown, 0x25, kFirstPress}}},
        KeyCase{"keypad 5 no num lock", Key(true, SDL_SCANCODE_KP_5, SDLK_KP_5), {{kKeyDown, 0x0C, kFirstPress}}},
        KeyCase{"keypad 6 no num lock", Key(true, SDL_SCANCODE_KP_6, SDLK_KP_6), {{kKeyDown, 0x27, kFirstPress}}},
        KeyCase{"keypad 7 no num lock", Key(true, SDL_SCANCODE_KP_7, SDLK_KP_7), {{kKeyDown, 0x24, kFirstPress}}},
        KeyCase{"keypad 8 no num lock", Key(true, SDL_SCANCODE_KP_8, SDLK_KP_8), {{kKeyDown, 0x26, kFirstPress}}},
        KeyCase{"keypad 9 no num lock", Key(true, SDL_SCANCODE_KP_9, SDLK_KP_9), {{kKeyDown, 0x21, kFirstPress}}},
        KeyCase{"keypad point no num lock",
                Key(true, SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD),
                {{kKeyDown, 0x2E, kFirstPress}}},
        // Operators do not depend on Num Lock.
        KeyCase{
            "keypad multiply", Key(true, SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY), {{kKeyDown, 0x6A, kFirstPress}}},
        KeyCase{
            "keypad plus", Key(true, SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NUM), {{kKeyDown, 0x6B, kFirstPress}}},
        KeyCase{"keypad minus", Key(true, SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS), {{kKeyDown, 0x6D, kFirstPress}}},
        KeyCase{"keypad divide", Key(true, SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE), {{kKeyDown, 0x6F, kFirstPress}}},
        KeyCase{"keypad enter",
                Key(true, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER),
                {{kKeyDown, 0x0D, kFirstPress}, {kChar, 0x0D, kFirstPress}}},
        KeyCase{"semicolon", Key(true, SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON), {{kKeyDown, 0xBA, kFirstPress}}},
        KeyCase{"minus", Key(true, SDL_SCANCODE_MINUS, SDLK_MINUS), {{kKeyDown, 0xBD, kFirstPress}}},
        KeyCase{"slash", Key(true, SDL_SCANCODE_SLASH, SDLK_SLASH), {{kKeyDown, 0xBF, kFirstPress}}},
        KeyCase{
            "Japanese yen key", Key(true, SDL_SCANCODE_INTERNATIONAL3, SDLK_UNKNOWN), {{kKeyDown, 0xDC, kFirstPress}}},
        KeyCase{
            "Japanese ro key", Key(true, SDL_SCANCODE_INTERNATIONAL1, SDLK_UNKNOWN), {{kKeyDown, 0xE2, kFirstPress}}},
        KeyCase{"a key the engine has no code for", Key(true, SDL_SCANCODE_MUTE, SDLK_MUTE), {}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return "case" + std::to_string(info.index); });

// A UTF-8 string as a text-input event would carry it, and the CP932 bytes it must become, in
// order.
struct TextCase {
  const char* utf8;
  std::vector<uint64_t> cp932Bytes;
};

class TextInput : public testing::TestWithParam<TextCase> {};

// Each CP932 byte becomes its own character message with lParam 1. A double-byte character
// therefore yields two messages, and an empty byte list means no messages at all.
TEST_P(TextInput, TypesOneCharMessagePerCp932Byte) {
  std::vector<WindowMessage> expected;
  for (uint64_t byte : GetParam().cp932Bytes) expected.push_back({kChar, byte, 1});
  EXPECT_EQ(Translate(Text(GetParam().utf8)), expected) << GetParam().utf8;
}

// The dropping rows check that a skipped character never disturbs the bytes of its neighbours.
INSTANTIATE_TEST_SUITE_P(SdlText, TextInput,
                         testing::Values(TextCase{"a", {0x61}}, TextCase{"Ab1", {0x41, 0x62, 0x31}},
                                         // Double-byte characters arrive lead byte first.
                                         TextCase{"\xE3\x81\x82", {0x82, 0xA0}},  // hiragana a
                                         TextCase{"\xE6\xBC\xA2\xE5\xAD\x97",
                                                  {0x8A, 0xBF, 0x8E, 0x9A}},  // kanji "kanji"
                                         TextCase{"\xEF\xBD\xB1", {0xB1}},    // half-width katakana a
                                         // Characters without a CP932 form are dropped, the rest kept.
                                         TextCase{"a\xF0\x9F\x98\x80"
                                                  "b",
                                                  {0x61, 0x62}},  // emoji between letters
                                         TextCase{"\xF0\x9F\x98\x80", {}},
                                         // Control characters come from the key messages, never twice.
                                         TextCase{"\r", {}},
                                         // A broken UTF-8 sequence is dropped without eating the next character.
                                         TextCase{"\xE3\x81"
                                                  "c",
                                                  {0x63}}));

// ---- Mouse ----

TEST(SdlMouse, MotionInsideAnUnscaledWindowGivesTheSamePointAndASetCursorFirst) {
  // Motion inside the window first yields WM_SETCURSOR. Its lParam carries the triggering mouse
  // message, 0x0200 (WM_MOUSEMOVE), in the high word and hit-test code 1 (the client area) in the
  // low word. The move follows with no buttons held, so its wParam is 0.
  std::vector<WindowMessage> expected = {{win::WM_SETCURSOR, 0, (0x0200 << 16) | 1},
                                         {win::WM_MOUSEMOVE, 0, MakePointParam(123, 456)}};
  EXPECT_EQ(Translate(Motion(123, 456)), expected);
}

// One mapping row holds the window and drawable sizes used to fit an 800x600 game, a pointer
// position in window coordinates, and the game coordinates expected in the move message.
struct MouseMapCase {
  const char* name;
  int windowWidth, windowHeight, drawableWidth, drawableHeight;
  int windowX, windowY;
  int gameX, gameY;
};

class MouseMapping : public testing::TestWithParam<MouseMapCase> {};

// Only the last message is checked, because a SETCURSOR comes before the move when the pointer is
// inside the window and is absent outside it.
TEST_P(MouseMapping, CarriesGameCoordinates) {
  const MouseMapCase& c = GetParam();
  SdlInputContext context;
  context.viewport = FitGameViewport(800, 600, c.windowWidth, c.windowHeight, c.drawableWidth, c.drawableHeight, false);
  std::vector<WindowMessage> out = Translate(Motion(c.windowX, c.windowY), context);
  ASSERT_FALSE(out.empty());
  const WindowMessage& move = out.back();
  ASSERT_EQ(move.message, win::WM_MOUSEMOVE);
  EXPECT_EQ(PointParamX(move.lparam), c.gameX) << c.name;
  EXPECT_EQ(PointParamY(move.lparam), c.gameY) << c.name;
}

// A 1000x600 window shows the 800x600 game at scale 1 with 100 px bars on each side, so window x
// 50 gives -50, 100 gives 0 and 950 gives 850. An 800x800 window leaves 100 px bars above and
// below, so y 99 gives -1. The high-DPI row shows that positions are read in window coordinates,
// not drawable pixels. The last rows clamp to the signed 16-bit range instead of wrapping, so both
// 100000 and 65535 give 32767.
INSTANTIATE_TEST_SUITE_P(
    SdlMouse, MouseMapping,
    testing::Values(MouseMapCase{"doubled window, centre", 1600, 1200, 1600, 1200, 800, 600, 400, 300},
                    MouseMapCase{"doubled window, last pixel", 1600, 1200, 1600, 1200, 1599, 1199, 799, 599},
                    MouseMapCase{"pillarbox: left bar reads negative", 1000, 600, 1000, 600, 50, 10, -50, 10},
                    MouseMapCase{"pillarbox: first game column", 1000, 600, 1000, 600, 100, 10, 0, 10},
                    MouseMapCase{"pillarbox: right bar reads beyond", 1000, 600, 1000, 600, 950, 10, 850, 10},
                    MouseMapCase{"letterbox: top bar reads negative", 800, 800, 800, 800, 400, 99, 400, -1},
                    MouseMapCase{"high-DPI drawable", 800, 600, 1600, 1200, 400, 300, 400, 300},
                    MouseMapCase{"left of the window while dragging", 800, 600, 800, 600, -300, 20, -300, 20},
                    MouseMapCase{"far right never wraps to a negative", 800, 600, 800, 600, 100000, 20, 32767, 20},
                    MouseMapCase{"far left stays at the lowest value", 800, 600, 800, 600, -100000, -70000, -32768,
                                 -32768},
                    MouseMapCase{"65535 reads as far right, not -1", 800, 600, 800, 600, 65535, 0, 32767, 0}),
    [](const testing::TestParamInfo<MouseMapCase>& info) { return "case" + std::to_string(info.index); });

// Outside the window, here at x -5, only the move is sent, still carrying its coordinates.
TEST(SdlMouse, MotionOutsideTheWindowMakesNoSetCursor) {
  std::vector<WindowMessage> out = Translate(Motion(-5, 10));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].message, win::WM_MOUSEMOVE);
}

// One adapter is driven through a sequence, so buttons it tracks from earlier presses appear in
// later messages. A down message's wParam already includes its own button, and an up message's no
// longer does. Shift and Ctrl come from the context's modifiers and count only while they are set.
// The X1 press adds no message and no held state, since the final right release carries wParam 0
// and HeldButtons ends at 0.
TEST(SdlMouse, ButtonMessagesCarryEveryHeldButtonAndTheModifiers) {
  SdlMessageAdapter adapter;
  SdlInputContext context = IdentityContext();
  std::vector<WindowMessage> out;
  adapter.Translate(Button(true, SDL_BUTTON_LEFT, 10, 20), context, &out);
  adapter.Translate(Button(true, SDL_BUTTON_RIGHT, 11, 21), context, &out);
  context.modifiers = KMOD_LSHIFT | KMOD_RCTRL;
  adapter.Translate(Motion(12, 22, SDL_BUTTON_LMASK | SDL_BUTTON_RMASK), context, &out);
  context.modifiers = 0;
  adapter.Translate(Button(false, SDL_BUTTON_LEFT, 13, 23), context, &out);
  adapter.Translate(Button(true, SDL_BUTTON_MIDDLE, 14, 24), context, &out);
  adapter.Translate(Button(false, SDL_BUTTON_MIDDLE, 15, 25), context, &out);
  adapter.Translate(Button(true, SDL_BUTTON_X1, 15, 25), context, &out);        // no message for extra buttons
  // A release is still reported when it happens off the window, at its mapped position.
  adapter.Translate(Button(false, SDL_BUTTON_RIGHT, -40, 700), context, &out);  // released off the window
  std::vector<WindowMessage> expected = {
      {win::WM_LBUTTONDOWN, win::MK_LBUTTON, MakePointParam(10, 20)},
      {win::WM_RBUTTONDOWN, win::MK_LBUTTON | win::MK_RBUTTON, MakePointParam(11, 21)},
      {win::WM_SETCURSOR, 0, (0x0200 << 16) | 1},
      {win::WM_MOUSEMOVE, win::MK_LBUTTON | win::MK_RBUTTON | win::MK_SHIFT | win::MK_CONTROL, MakePointParam(12, 22)},
      {win::WM_LBUTTONUP, win::MK_RBUTTON, MakePointParam(13, 23)},
      {win::WM_MBUTTONDOWN, win::MK_RBUTTON | win::MK_MBUTTON, MakePointParam(14, 24)},
      {win::WM_MBUTTONUP, win::MK_RBUTTON, MakePointParam(15, 25)},
      {win::WM_RBUTTONUP, 0, MakePointParam(-40, 700)},
  };
  EXPECT_EQ(out, expected);
  EXPECT_EQ(adapter.HeldButtons(), 0u);
}

TEST(SdlMouse, ButtonPositionsMapThroughTheViewport) {
  SdlInputContext context;
  context.viewport = FitGameViewport(800, 600, 1920, 1080, 1920, 1080, false);  // 1.8x, 240 px bars
  // Window x 240 + 900 lies 900 px into the picture, which at 1.8x is game x 500, and y 540
  // likewise maps to 300. A button press brings no SETCURSOR, so exactly one message comes out.
  std::vector<WindowMessage> out = Translate(Button(true, SDL_BUTTON_LEFT, 240 + 900, 540), context);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(PointParamX(out[0].lparam), 500);
  EXPECT_EQ(PointParamY(out[0].lparam), 300);
}

// One wheel row holds the SDL steps, whether SDL marks the direction flipped, and the delta
// expected in wParam's high word.
struct WheelCase {
  int steps;
  bool flipped;
  int expectedDelta;  // 0: no message
};

class WheelDeltas : public testing::TestWithParam<WheelCase> {};

// The delta sits in bits 16 to 31, read as a signed 16-bit value, with nothing above bit 31, so a
// negative delta must not be sign-extended into the rest of the 64-bit wParam. lParam carries the
// pointer at 30,40 through the identity viewport.
TEST_P(WheelDeltas, Carry120PerStepInTheSignedHighWord) {
  const WheelCase& c = GetParam();
  std::vector<WindowMessage> out = Translate(Wheel(c.steps, 30, 40, c.flipped));
  if (c.expectedDelta == 0) {
    EXPECT_TRUE(out.empty());
    return;
  }
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].message, win::WM_MOUSEWHEEL);
  EXPECT_EQ(static_cast<int16_t>(out[0].wparam >> 16), c.expectedDelta);
  EXPECT_EQ(out[0].wparam >> 32, 0u);
  EXPECT_EQ(out[0].lparam, MakePointParam(30, 40));
}

// A flipped event negates the steps, so 1 flipped gives -120. Saturation stops at 32760, the
// largest multiple of 120 that fits in 16 signed bits (273 × 120), for either sign, so INT_MIN
// flipped gives +32760.
INSTANTIATE_TEST_SUITE_P(SdlWheel, WheelDeltas,
                         testing::Values(WheelCase{1, false, 120}, WheelCase{-1, false, -120}, WheelCase{3, false, 360},
                                         WheelCase{-2, false, -240}, WheelCase{1, true, -120}, WheelCase{-1, true, 120},
                                         WheelCase{0, false, 0},
                                         // Huge deltas saturate instead of wrapping the 16-bit field.
                                         WheelCase{1000, false, 32760}, WheelCase{-1000, false, -32760},
                                         WheelCase{INT_MIN, false, -32760}, WheelCase{INT_MIN, true, 32760}));

// The list is cleared after the press so only the wheel message is checked. A step of -1 gives
// -120, which is 0xFF88 as an unsigned 16-bit word, in the high word, and the held left button
// shows as MK_LBUTTON in the low word.
TEST(SdlWheel, LowWordHoldsTheHeldButtons) {
  SdlMessageAdapter adapter;
  SdlInputContext context = IdentityContext();
  std::vector<WindowMessage> out;
  adapter.Translate(Button(true, SDL_BUTTON_LEFT, 1, 1), context, &out);
  out.clear();
  adapter.Translate(Wheel(-1, 1, 1), context, &out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].wparam, (uint64_t{0xFF88} << 16) | win::MK_LBUTTON);
}

// ---- Window events ----

TEST(SdlWindowEvents, BecomeTheWindowLevelMessages) {
  // The context belongs to window 7. Each case first sets the context's window flags, because the
  // two SIZE_CHANGED rows differ only in SDL_WINDOW_MAXIMIZED, and that flag picks SIZE_MAXIMIZED
  // over SIZE_RESTORED. The MAXIMIZED event carries no size, yet its WM_SIZE reports 800x600, the
  // size the identity context was built with. SHOWN has no message, and SDL_QUIT, which names no
  // window, still becomes WM_CLOSE.
  SdlInputContext context = IdentityContext();
  context.windowId = 7;
  struct Case {
    SDL_Event event;
    uint32_t windowFlags;
    std::vector<WindowMessage> expected;
  };
  std::vector<Case> cases = {
      {WindowEvent(SDL_WINDOWEVENT_MOVED, 30, -12, 7), 0, {{win::WM_MOVE, 0, MakePointParam(30, -12)}}},
      {WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768, 7),
       0,
       {{win::WM_SIZE, win::SIZE_RESTORED, MakePointParam(1024, 768)}}},
      {WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1920, 1050, 7),
       SDL_WINDOW_MAXIMIZED,
       {{win::WM_SIZE, win::SIZE_MAXIMIZED, MakePointParam(1920, 1050)}}},
      {WindowEvent(SDL_WINDOWEVENT_MAXIMIZED, 0, 0, 7),
       SDL_WINDOW_MAXIMIZED,
       {{win::WM_SIZE, win::SIZE_MAXIMIZED, MakePointParam(800, 600)}}},
      {WindowEvent(SDL_WINDOWEVENT_MINIMIZED, 0, 0, 7), 0, {{win::WM_SIZE, win::SIZE_MINIMIZED, 0}}},
      {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0, 7), 0, {{win::WM_ACTIVATEAPP, 1, 0}}},
      {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, 0, 0, 7), 0, {{win::WM_ACTIVATEAPP, 0, 0}}},
      {WindowEvent(SDL_WINDOWEVENT_EXPOSED, 0, 0, 7), 0, {{win::WM_PAINT, 0, 0}}},
      {WindowEvent(SDL_WINDOWEVENT_CLOSE, 0, 0, 7), 0, {{win::WM_CLOSE, 0, 0}}},
      // Another window's events (a message box, say) are not ours.
      {WindowEvent(SDL_WINDOWEVENT_CLOSE, 0, 0, 8), 0, {}},
      {WindowEvent(SDL_WINDOWEVENT_SHOWN, 0, 0, 7), 0, {}},
  };
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  cases.push_back({quit, 0, {{win::WM_CLOSE, 0, 0}}});
  for (size_t i = 0; i < cases.size(); ++i) {
    context.windowFlags = cases[i].windowFlags;
    EXPECT_EQ(Translate(cases[i].event, context), cases[i].expected) << "case " << i;
  }
}

// The last argument given to Motion and Button here sets the event's window. Input from window 4
// is dropped against context window 3, while the same motion from window 3 gives the usual
// SETCURSOR and move.
TEST(SdlWindowEvents, InputOfAnotherWindowIsIgnored) {
  SdlInputContext context = IdentityContext();
  context.windowId = 3;
  EXPECT_TRUE(Translate(Motion(5, 5, 0, 4), context).empty());
  EXPECT_TRUE(Translate(Button(true, SDL_BUTTON_LEFT, 5, 5, 4), context).empty());
  EXPECT_EQ(Translate(Motion(5, 5, 0, 3), context).size(), 2u);
}

}  // namespace
}  // namespace qvx
