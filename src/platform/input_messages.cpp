/*
 * Builds the Windows-style messages the window back ends queue, packing each input into the
 * message code, wparam and lparam layout the engine reads, with coordinates clamped to 16-bit
 * fields. Key events go through AppendKeyMessages, which picks key or system-key messages and may
 * add a WM_CHAR. Typed text goes through AppendTextMessages, which splits UTF-8 into characters,
 * converts each one to CP932 and hands the bytes to AppendCharMessages. None of these functions
 * keeps state of its own.
 */
#include "platform/input_messages.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/text_codec.h"

namespace qvx {
namespace {

// Flag bits of a key message's lparam; the low 16 bits hold the repeat count, which is always 1
// here.
constexpr uint32_t kKeyContextAlt = 1u << 29;
constexpr uint32_t kKeyPreviousDown = 1u << 30;
constexpr uint32_t kKeyTransitionUp = 1u << 31;
// The most steps one wheel message carries: the delta must fit in a signed 16-bit field.
constexpr int kMaxWheelSteps = 32767 / win::WHEEL_DELTA;

// The character TranslateMessage adds for a key that types a control character.
int ControlCharacterOf(int virtualKey) {
  // Only these four keys type a control character; -1 for any other key means no WM_CHAR follows.
  switch (virtualKey) {
    case win::VK_BACK:
      return 0x08;
    case win::VK_TAB:
      return 0x09;
    case win::VK_RETURN:
      return 0x0D;
    case win::VK_ESCAPE:
      return 0x1B;
    default:
      return -1;
  }
}

// Length of the UTF-8 sequence a lead byte starts (1 for a stray byte, so it is skipped alone).
size_t Utf8SequenceLength(unsigned char lead) {
  // A continuation byte (0x80 to 0xBF) or a byte of 0xF8 and above gives 1, so it is taken on its
  // own.
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

uint64_t MouseKeyBits(unsigned heldButtons, const HeldModifiers& modifiers) {
  uint64_t bits = 0;
  // Alt has no MK_* bit, and held-button bits above bit 2 are ignored.
  if (heldButtons & MouseButtonBit(kMouseLeft)) bits |= win::MK_LBUTTON;
  if (heldButtons & MouseButtonBit(kMouseRight)) bits |= win::MK_RBUTTON;
  if (heldButtons & MouseButtonBit(kMouseMiddle)) bits |= win::MK_MBUTTON;
  if (modifiers.shift) bits |= win::MK_SHIFT;
  if (modifiers.control) bits |= win::MK_CONTROL;
  return bits;
}

// Values are limited to -32768..32767, for example 70000 becomes 32767 and -40000 becomes -32768.
int ClampToPointRange(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }

int64_t ClampedPointParam(int64_t x, int64_t y) { return MakePointParam(ClampToPointRange(x), ClampToPointRange(y)); }

WindowMessage MouseMoveMessage(uint64_t mouseKeys, int gameX, int gameY) {
  return {win::WM_MOUSEMOVE, mouseKeys, ClampedPointParam(gameX, gameY)};
}

WindowMessage MouseButtonMessage(int button, bool down, uint64_t mouseKeys, int gameX, int gameY) {
  uint32_t message = 0;
  // Any button other than left or right makes the middle-button messages.
  switch (button) {
    case kMouseLeft:
      message = down ? win::WM_LBUTTONDOWN : win::WM_LBUTTONUP;
      break;
    case kMouseRight:
      message = down ? win::WM_RBUTTONDOWN : win::WM_RBUTTONUP;
      break;
    default:
      message = down ? win::WM_MBUTTONDOWN : win::WM_MBUTTONUP;
      break;
  }
  return {message, mouseKeys, ClampedPointParam(gameX, gameY)};
}

WindowMessage MouseWheelMessage(int steps, uint64_t mouseKeys, int gameX, int gameY) {
  // The limit is 32767 / 120 = 273 steps, so 1000 steps are sent as 273 x 120 = 32760. Three steps
  // towards the user give -360, stored as 0xFE98 in the high word.
  int clampedSteps = std::clamp(steps, -kMaxWheelSteps, kMaxWheelSteps);
  int16_t delta = static_cast<int16_t>(clampedSteps * win::WHEEL_DELTA);
  // The MK_* bits are cut to the 16 bits of the low word.
  uint64_t wparam = (static_cast<uint64_t>(static_cast<uint16_t>(delta)) << 16) | (mouseKeys & 0xFFFF);
  return {win::WM_MOUSEWHEEL, wparam, ClampedPointParam(gameX, gameY)};
}

WindowMessage SetCursorMessage(uint32_t mouseMessage) {
  // The high word holds the mouse message and the low word holds HTCLIENT; wparam is 0.
  return {win::WM_SETCURSOR, 0, static_cast<int64_t>((static_cast<uint64_t>(mouseMessage) << 16) | win::HTCLIENT)};
}

void AppendKeyMessages(int virtualKey, bool down, bool repeat, const HeldModifiers& modifiers,
                       std::vector<WindowMessage>* out) {
  if (virtualKey <= 0 || virtualKey >= 255) return;
  // With Alt held, 'A' makes WM_SYSKEYDOWN, but Alt and Ctrl together make a plain WM_KEYDOWN. Alt
  // itself and F10 are system keys whatever else is held.
  bool system = virtualKey == win::VK_MENU || virtualKey == win::VK_F10 || (modifiers.alt && !modifiers.control);
  uint32_t param = 1;
  if (modifiers.alt) param |= kKeyContextAlt;
  // A release sets bits 30 and 31, a repeat sets only bit 30, and a first press sets neither.
  if (!down) param |= kKeyPreviousDown | kKeyTransitionUp;
  if (down && repeat) param |= kKeyPreviousDown;
  uint32_t message =
      down ? (system ? win::WM_SYSKEYDOWN : win::WM_KEYDOWN) : (system ? win::WM_SYSKEYUP : win::WM_KEYUP);
  out->push_back({message, static_cast<uint64_t>(virtualKey), static_cast<int64_t>(param)});
  // The WM_CHAR carries the same lparam as its key message. A repeated down types the character
  // again, and a held Ctrl stops it.
  if (down && !system && !modifiers.control) {
    int character = ControlCharacterOf(virtualKey);
    if (character >= 0) out->push_back({win::WM_CHAR, static_cast<uint64_t>(character), static_cast<int64_t>(param)});
  }
}

void AppendCharMessages(std::string_view cp932, std::vector<WindowMessage>* out) {
  for (char c : cp932) {
    // The cast through unsigned char keeps bytes of 0x80 and above positive: a lead byte 0x82 goes
    // out as 130.
    out->push_back({win::WM_CHAR, static_cast<uint64_t>(static_cast<unsigned char>(c)), 1});
  }
}

void AppendTextMessages(std::string_view utf8, std::vector<WindowMessage>* out) {
  size_t pos = 0;
  while (pos < utf8.size()) {
    unsigned char lead = static_cast<unsigned char>(utf8[pos]);
    // A cut-off sequence ends at the first byte that does not continue it; that byte starts anew.
    size_t expected = Utf8SequenceLength(lead);
    size_t length = 1;
    // With E3 81 followed by 'a', three bytes are expected, but 'a' is not a continuation byte, so
    // the sequence stops at two bytes and 'a' is read as the next character.
    while (length < expected && pos + length < utf8.size() &&
           (static_cast<unsigned char>(utf8[pos + length]) & 0xC0) == 0x80) {
      ++length;
    }
    std::string_view character = utf8.substr(pos, length);
    pos += length;
    // Control characters are skipped by their lead byte only after the position has moved past
    // them.
    if (lead < 0x20 || lead == 0x7F) continue;
    std::optional<std::string> converted = Utf8ToCp932(character);
    // A character that fails to convert is dropped without a message. A double-byte result gives
    // two WM_CHARs.
    if (converted) AppendCharMessages(*converted, out);
  }
}

WindowMessage MoveMessage(int clientX, int clientY) { return {win::WM_MOVE, 0, ClampedPointParam(clientX, clientY)}; }

WindowMessage SizeMessage(uint64_t kind, int clientWidth, int clientHeight) {
  return {win::WM_SIZE, kind, ClampedPointParam(clientWidth, clientHeight)};
}

// wparam is 1 when the application gains the focus and 0 when it loses it; lparam is always 0.
WindowMessage ActivateAppMessage(bool active) { return {win::WM_ACTIVATEAPP, active ? 1u : 0u, 0}; }

}  // namespace qvx
