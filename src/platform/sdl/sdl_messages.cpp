/*
 * Turns SDL events into the engine's window messages, one event at a time. Translate drops events
 * that belong to another window, maps keys through VirtualKeyFromSdl and mouse positions through
 * WindowToGame with the context's viewport. Its only state is heldButtons_, which is replaced from
 * each motion event's button mask, updated by button events, and folded into every mouse message's
 * key bits together with the context's modifiers. The helpers in the anonymous namespace are pure
 * lookup tables.
 */
#include "platform/sdl/sdl_messages.h"

#include <cstdint>

#include "platform/input_messages.h"

namespace qvx {
namespace {

// KMOD_SHIFT, KMOD_CTRL and KMOD_ALT each cover both the left and the right key, so either side
// sets the flag.
HeldModifiers ModifiersOf(uint16_t modifiers) {
  HeldModifiers held;
  held.shift = (modifiers & KMOD_SHIFT) != 0;
  held.control = (modifiers & KMOD_CTRL) != 0;
  held.alt = (modifiers & KMOD_ALT) != 0;
  return held;
}

// Engine button number of an SDL button, -1 for the extra buttons.
int EngineButton(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return kMouseLeft;
    case SDL_BUTTON_RIGHT:
      return kMouseRight;
    case SDL_BUTTON_MIDDLE:
      return kMouseMiddle;
    default:
      return -1;
  }
}

// Only the left, right and middle bits are read, so X1 and X2 held in SDL's mask never reach the
// engine.
unsigned EngineButtonsOf(uint32_t sdlMask) {
  unsigned held = 0;
  if (sdlMask & SDL_BUTTON_LMASK) held |= MouseButtonBit(kMouseLeft);
  if (sdlMask & SDL_BUTTON_RMASK) held |= MouseButtonBit(kMouseRight);
  if (sdlMask & SDL_BUTTON_MMASK) held |= MouseButtonBit(kMouseMiddle);
  return held;
}

// With Num Lock off, a keypad digit gives the editing or arrow key at its position, e.g. KP_8
// gives VK_UP and KP_5 gives VK_CLEAR; the operators, Enter and comma ignore Num Lock. 0 means not
// a keypad key, so the caller goes on to PositionalKey.
int KeypadKey(SDL_Scancode scancode, bool numLock) {
  switch (scancode) {
    case SDL_SCANCODE_KP_0:
      return numLock ? win::VK_NUMPAD0 : win::VK_INSERT;
    case SDL_SCANCODE_KP_1:
      return numLock ? win::VK_NUMPAD1 : win::VK_END;
    case SDL_SCANCODE_KP_2:
      return numLock ? win::VK_NUMPAD2 : win::VK_DOWN;
    case SDL_SCANCODE_KP_3:
      return numLock ? win::VK_NUMPAD3 : win::VK_NEXT;
    case SDL_SCANCODE_KP_4:
      return numLock ? win::VK_NUMPAD4 : win::VK_LEFT;
    case SDL_SCANCODE_KP_5:
      return numLock ? win::VK_NUMPAD5 : win::VK_CLEAR;
    case SDL_SCANCODE_KP_6:
      return numLock ? win::VK_NUMPAD6 : win::VK_RIGHT;
    case SDL_SCANCODE_KP_7:
      return numLock ? win::VK_NUMPAD7 : win::VK_HOME;
    case SDL_SCANCODE_KP_8:
      return numLock ? win::VK_NUMPAD8 : win::VK_UP;
    case SDL_SCANCODE_KP_9:
      return numLock ? win::VK_NUMPAD9 : win::VK_PRIOR;
    case SDL_SCANCODE_KP_PERIOD:
      return numLock ? win::VK_DECIMAL : win::VK_DELETE;
    case SDL_SCANCODE_KP_DIVIDE:
      return win::VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY:
      return win::VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS:
      return win::VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS:
      return win::VK_ADD;
    case SDL_SCANCODE_KP_ENTER:
      return win::VK_RETURN;
    case SDL_SCANCODE_KP_COMMA:
      return win::VK_SEPARATOR;
    default:
      return 0;
  }
}

// Both Return scan codes give VK_RETURN, and left and right Shift, Ctrl and Alt collapse to the
// generic code while the two GUI keys keep their sides. Backslash, non-US hash and the yen key all
// give VK_OEM_5. Unlisted keys give 0.
int PositionalKey(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_RETURN:
      return win::VK_RETURN;
    case SDL_SCANCODE_RETURN2:
      return win::VK_RETURN;
    case SDL_SCANCODE_ESCAPE:
      return win::VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
      return win::VK_BACK;
    case SDL_SCANCODE_TAB:
      return win::VK_TAB;
    case SDL_SCANCODE_SPACE:
      return win::VK_SPACE;
    case SDL_SCANCODE_CAPSLOCK:
      return win::VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN:
      return win::VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK:
      return win::VK_SCROLL;
    case SDL_SCANCODE_PAUSE:
      return win::VK_PAUSE;
    case SDL_SCANCODE_INSERT:
      return win::VK_INSERT;
    case SDL_SCANCODE_HOME:
      return win::VK_HOME;
    case SDL_SCANCODE_PAGEUP:
      return win::VK_PRIOR;
    case SDL_SCANCODE_DELETE:
      return win::VK_DELETE;
    case SDL_SCANCODE_END:
      return win::VK_END;
    case SDL_SCANCODE_PAGEDOWN:
      return win::VK_NEXT;
    case SDL_SCANCODE_RIGHT:
      return win::VK_RIGHT;
    case SDL_SCANCODE_LEFT:
      return win::VK_LEFT;
    case SDL_SCANCODE_DOWN:
      return win::VK_DOWN;
    case SDL_SCANCODE_UP:
      return win::VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return win::VK_NUMLOCK;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
      return win::VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
      return win::VK_CONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      return win::VK_MENU;
    case SDL_SCANCODE_LGUI:
      return win::VK_LWIN;
    case SDL_SCANCODE_RGUI:
      return win::VK_RWIN;
    case SDL_SCANCODE_APPLICATION:
      return win::VK_APPS;
    case SDL_SCANCODE_SEMICOLON:
      return win::VK_OEM_1;
    case SDL_SCANCODE_EQUALS:
      return win::VK_OEM_PLUS;
    case SDL_SCANCODE_COMMA:
      return win::VK_OEM_COMMA;
    case SDL_SCANCODE_MINUS:
      return win::VK_OEM_MINUS;
    case SDL_SCANCODE_PERIOD:
      return win::VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH:
      return win::VK_OEM_2;
    case SDL_SCANCODE_GRAVE:
      return win::VK_OEM_3;
    case SDL_SCANCODE_LEFTBRACKET:
      return win::VK_OEM_4;
    case SDL_SCANCODE_BACKSLASH:
      return win::VK_OEM_5;
    case SDL_SCANCODE_NONUSHASH:
      return win::VK_OEM_5;
    case SDL_SCANCODE_RIGHTBRACKET:
      return win::VK_OEM_6;
    case SDL_SCANCODE_APOSTROPHE:
      return win::VK_OEM_7;
    case SDL_SCANCODE_NONUSBACKSLASH:
      return win::VK_OEM_102;
    case SDL_SCANCODE_INTERNATIONAL1:
      return win::VK_OEM_102;  // the Japanese "ro" key
    case SDL_SCANCODE_INTERNATIONAL3:
      return win::VK_OEM_5;  // the Japanese yen key
    case SDL_SCANCODE_INTERNATIONAL4:
      return win::VK_CONVERT;
    case SDL_SCANCODE_INTERNATIONAL5:
      return win::VK_NONCONVERT;
    default:
      return 0;
  }
}

// An event counts as foreign only when both ids are known and differ; a context id of 0, or an
// event with window id 0, always passes.
bool IsForOtherWindow(uint32_t eventWindow, const SdlInputContext& context) {
  return context.windowId != 0 && eventWindow != 0 && eventWindow != context.windowId;
}

// Tests window coordinates, not the game rectangle, so the pointer over the letterbox bars still
// counts as inside.
bool IsInsideWindow(const GameViewport& viewport, int x, int y) {
  return x >= 0 && y >= 0 && x < viewport.windowWidth && y < viewport.windowHeight;
}

}  // namespace

int VirtualKeyFromSdl(SDL_Scancode scancode, SDL_Keycode keycode, uint16_t modifiers) {
  // Letters go by key code first, so a remapped layout yields the letter it assigns to the key; a
  // non-letter key code falls back to the letter at that scan-code position.
  if (keycode >= SDLK_a && keycode <= SDLK_z) return 'A' + (keycode - SDLK_a);
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
  // SDL orders the digit scan codes 1 to 9 and then 0, which is why 0 needs its own test.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
  if (scancode == SDL_SCANCODE_0) return '0';
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return win::VK_F1 + (scancode - SDL_SCANCODE_F1);
  if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) {
    // F13 to F24 continue the run after F12: F13 is VK_F1 + 12 and F24 is VK_F1 + 23.
    return win::VK_F1 + 12 + (scancode - SDL_SCANCODE_F13);
  }
  // Checked before PositionalKey, and Num Lock is read from this key event's own modifiers, not
  // the context's.
  if (int keypad = KeypadKey(scancode, (modifiers & KMOD_NUM) != 0)) return keypad;
  return PositionalKey(scancode);
}

void SdlMessageAdapter::Translate(const SDL_Event& event, const SdlInputContext& context,
                                  std::vector<WindowMessage>* out) {
  const GameViewport& viewport = context.viewport;
  switch (event.type) {
    case SDL_QUIT:
      // A quit request becomes WM_CLOSE, leaving the decision to close to the game.
      out->push_back({win::WM_CLOSE, 0, 0});
      break;

    case SDL_WINDOWEVENT: {
      const SDL_WindowEvent& w = event.window;
      if (IsForOtherWindow(w.windowID, context)) break;
      // A size change carries no maximise state of its own, so the window flags in the context
      // choose SIZE_MAXIMIZED or SIZE_RESTORED.
      bool maximised = (context.windowFlags & SDL_WINDOW_MAXIMIZED) != 0;
      switch (w.event) {
        case SDL_WINDOWEVENT_MOVED:
          out->push_back(MoveMessage(w.data1, w.data2));
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          out->push_back(SizeMessage(maximised ? win::SIZE_MAXIMIZED : win::SIZE_RESTORED, w.data1, w.data2));
          break;
        case SDL_WINDOWEVENT_MAXIMIZED:
          // Maximise and restore take their size from the context's viewport rather than from the
          // event.
          out->push_back(SizeMessage(win::SIZE_MAXIMIZED, viewport.windowWidth, viewport.windowHeight));
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          out->push_back(SizeMessage(win::SIZE_MINIMIZED, 0, 0));
          break;
        case SDL_WINDOWEVENT_RESTORED:
          out->push_back(SizeMessage(win::SIZE_RESTORED, viewport.windowWidth, viewport.windowHeight));
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          out->push_back(ActivateAppMessage(true));
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          out->push_back(ActivateAppMessage(false));
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          out->push_back({win::WM_PAINT, 0, 0});
          break;
        case SDL_WINDOWEVENT_CLOSE:
          out->push_back({win::WM_CLOSE, 0, 0});
          break;
        default:
          break;
      }
      break;
    }

    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_KeyboardEvent& k = event.key;
      if (IsForOtherWindow(k.windowID, context)) break;
      int virtualKey = VirtualKeyFromSdl(k.keysym.scancode, k.keysym.sym, k.keysym.mod);
      // A key with no virtual-key code makes no key message; any text it types still comes through
      // SDL_TEXTINPUT.
      if (virtualKey == 0) break;
      AppendKeyMessages(virtualKey, event.type == SDL_KEYDOWN, k.repeat != 0, ModifiersOf(k.keysym.mod), out);
      break;
    }

    case SDL_TEXTINPUT:
      if (IsForOtherWindow(event.text.windowID, context)) break;
      AppendTextMessages(event.text.text, out);
      break;

    case SDL_MOUSEMOTION: {
      const SDL_MouseMotionEvent& m = event.motion;
      if (IsForOtherWindow(m.windowID, context)) break;
      // The motion event's mask replaces heldButtons_ wholesale, so a missed button event is
      // corrected by the next motion.
      heldButtons_ = EngineButtonsOf(m.state);
      int x = 0;
      int y = 0;
      WindowToGame(viewport, m.x, m.y, &x, &y);
      // The set-cursor message goes out before the move, and only while the pointer is inside the
      // window.
      if (IsInsideWindow(viewport, m.x, m.y)) out->push_back(SetCursorMessage(win::WM_MOUSEMOVE));
      // Mouse events carry no modifiers, so the context's current ones are used.
      out->push_back(MouseMoveMessage(MouseKeyBits(heldButtons_, ModifiersOf(context.modifiers)), x, y));
      break;
    }

    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& b = event.button;
      if (IsForOtherWindow(b.windowID, context)) break;
      int button = EngineButton(b.button);
      // Extra buttons make no message and leave heldButtons_ unchanged.
      if (button < 0) break;
      bool down = event.type == SDL_MOUSEBUTTONDOWN;
      if (down) {
        // heldButtons_ is updated before the message is built, so a press's key bits include the
        // button itself and a release's exclude it.
        heldButtons_ |= MouseButtonBit(button);
      } else {
        heldButtons_ &= ~MouseButtonBit(button);
      }
      int x = 0;
      int y = 0;
      WindowToGame(viewport, b.x, b.y, &x, &y);
      out->push_back(
          MouseButtonMessage(button, down, MouseKeyBits(heldButtons_, ModifiersOf(context.modifiers)), x, y));
      break;
    }

    case SDL_MOUSEWHEEL: {
      const SDL_MouseWheelEvent& w = event.wheel;
      if (IsForOtherWindow(w.windowID, context)) break;
      // Flipped wheels are negated in 64 bits so that negating the smallest int cannot overflow;
      // ClampToPointRange then limits the value. Only the vertical amount is read.
      int64_t steps = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -static_cast<int64_t>(w.y) : w.y;
      // A horizontal-only scroll has y of 0 and makes no message.
      if (steps == 0) break;
      int x = 0;
      int y = 0;
      WindowToGame(viewport, w.mouseX, w.mouseY, &x, &y);
      out->push_back(MouseWheelMessage(ClampToPointRange(steps),
                                       MouseKeyBits(heldButtons_, ModifiersOf(context.modifiers)), x, y));
      break;
    }

    default:
      break;
  }
}

}  // namespace qvx
