// The one adapter from SDL events to window messages. Pure: it reads the event and the context it is
// given, so it is tested without a window or SDL_Init.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/game_viewport.h"
#include "platform/win_messages.h"

namespace qvx {

struct SdlInputContext {
  GameViewport viewport;     // maps mouse positions to game coordinates
  uint16_t modifiers = 0;    // SDL_Keymod now, for mouse messages (key events carry their own)
  uint32_t windowFlags = 0;  // SDL_WINDOW_* of our window (whether it is maximised)
  uint32_t windowId = 0;     // events of other windows are ignored; 0 takes every event
};

// The virtual-key code of a key, or 0 for a key the engine has no code for. Letters follow the
// keyboard layout (the key code), every other key its position (the scan code), like the window
// system's own keyboard layouts. Keypad digits and the keypad point give the numeric-pad codes with
// Num Lock on and the editing and arrow keys with it off.
int VirtualKeyFromSdl(SDL_Scancode scancode, SDL_Keycode keycode, uint16_t modifiers);

class SdlMessageAdapter {
 public:
  // Appends the messages one event makes (often none).
  void Translate(const SDL_Event& event, const SdlInputContext& context, std::vector<WindowMessage>* out);
  // Mouse buttons held as the events so far tell it (bit i = engine button i).
  unsigned HeldButtons() const { return heldButtons_; }

 private:
  unsigned heldButtons_ = 0;
};

}  // namespace qvx
