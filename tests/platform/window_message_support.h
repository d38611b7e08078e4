// Comparing and printing window messages, and building SDL events, for the platform tests.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <ostream>
#include <vector>

#include "platform/win_messages.h"

namespace qvx {

// All three fields must match. EXPECT_EQ and std::find over message lists rely on this operator.
inline bool operator==(const WindowMessage& a, const WindowMessage& b) {
  return a.message == b.message && a.wparam == b.wparam && a.lparam == b.lparam;
}

// Found by gtest through the argument's namespace, so failures print messages in hex rather than
// as raw bytes.
inline void PrintTo(const WindowMessage& m, std::ostream* os) {
  char text[96];
  // Both parameters are cast to unsigned long long to match %llX, whatever their declared types.
  std::snprintf(text, sizeof text, "{msg 0x%04X, wparam 0x%llX, lparam 0x%llX}", m.message,
                static_cast<unsigned long long>(m.wparam), static_cast<unsigned long long>(m.lparam));
  *os << text;
}

namespace test_events {

// Each builder zero-initialises the event and sets both the outer type and the member's own type
// field, so the union reads consistently whichever member SDL inspects.
inline SDL_Event Key(bool down, SDL_Scancode scancode, SDL_Keycode keycode, uint16_t modifiers = 0,
                     bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.type = e.type;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = keycode;
  e.key.keysym.mod = modifiers;
  return e;
}

inline SDL_Event Motion(int x, int y, uint32_t buttonMask = 0, uint32_t windowId = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.type = SDL_MOUSEMOTION;
  e.motion.windowID = windowId;
  e.motion.x = x;
  e.motion.y = y;
  // buttonMask becomes the held-buttons state carried by the motion.
  e.motion.state = buttonMask;
  return e;
}

inline SDL_Event Button(bool down, uint8_t button, int x, int y, uint32_t windowId = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.type = e.type;
  e.button.windowID = windowId;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  // Every synthetic press or release counts as a single click.
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  return e;
}

inline SDL_Event Wheel(int steps, int x, int y, bool flipped = false) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.type = SDL_MOUSEWHEEL;
  e.wheel.y = steps;
  // The integer and floating step counts are kept equal, so either field gives the same step.
  e.wheel.preciseY = static_cast<float>(steps);
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  // The pointer position travels with the wheel event. The window ID is left 0, and callers set it
  // themselves.
  e.wheel.mouseX = x;
  e.wheel.mouseY = y;
  return e;
}

inline SDL_Event Text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.type = SDL_TEXTINPUT;
  // SDL_strlcpy truncates to the fixed text buffer and always terminates it.
  SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  return e;
}

inline SDL_Event WindowEvent(uint8_t event, int data1 = 0, int data2 = 0, uint32_t windowId = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.type = SDL_WINDOWEVENT;
  e.window.windowID = windowId;
  e.window.event = event;
  // data1 and data2 carry the event's two values, such as a new size or position.
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

}  // namespace test_events
}  // namespace qvx
