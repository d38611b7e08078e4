// What the main control needs of the game object: set-up, one frame step per loop turn, and the
// window messages. The game object (CGame) implements it.
#pragma once

#include <cstdint>

#include "platform/win_messages.h"

namespace qvx {

class CMainControl;

struct VirtualScreen {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int right() const { return left + width; }
  int bottom() const { return top + height; }
};

class GameLoopClient {
 public:
  virtual ~GameLoopClient() = default;

  virtual bool Setup() = 0;
  // Before the first frame: debug switch, mode creation, first clear of the layers.
  virtual void PrepareFirstFrame() = 0;
  // Takes over the extra shortcut keys the system menu defines.
  virtual void TakeOverShortcutKeys() {}
  virtual bool OnStart() { return true; }
  virtual void AttachMainControl(CMainControl* mainControl, const VirtualScreen& screen) = 0;

  // Milliseconds per frame; scripts may change it between frames.
  virtual int GetFrameTime() const = 0;
  virtual int FrameStep(uint32_t elapsedMs) = 0;
  virtual void AlternativeFrameStep(uint32_t) {}

  // Handles a window message. Returns true when the message was handled completely; false lets the
  // main control apply the default handling (closing the window on WM_CLOSE, and so on).
  virtual bool WindowProc(const WindowMessage& message, int64_t* result) = 0;

  // Runs once after the loop ended, before the game object is deleted.
  virtual void CleanUp() {}
};

}  // namespace qvx
