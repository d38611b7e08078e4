// The main window and its message queue. Coordinates in messages and cursor queries are game-screen
// pixels, whatever the window's size or scaling; the back end does the mapping.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win_messages.h"

namespace qvx {

// What the desktop looks like before a window exists.
struct DisplayInfo {
  int bitsPerPixel = 32;
  // The whole virtual desktop.
  int virtualLeft = 0;
  int virtualTop = 0;
  int virtualWidth = 1920;
  int virtualHeight = 1080;
  // Decoration sizes used for placing a framed window (0 where the platform does not say).
  int frameWidth = 0;
  int frameHeight = 0;
  int captionHeight = 0;
};

struct WindowSpec {
  std::string titleCp932;
  int gameWidth = 800;  // the game screen; the window starts at this client size
  int gameHeight = 600;
  int x = 0;  // outer top-left corner on the desktop
  int y = 0;
  bool fullScreen = false;  // desktop full screen, never a display-mode change
  std::string iconPath;     // native path of an icon picture, empty for none
};

class Window {
 public:
  virtual ~Window() = default;

  virtual DisplayInfo QueryDisplay() = 0;
  virtual bool Create(const WindowSpec& spec) = 0;
  virtual bool Exists() const = 0;
  // Closes the window and queues WM_DESTROY.
  virtual void Destroy() = 0;

  virtual void SetTitle(std::string_view titleCp932) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Focus() = 0;
  virtual bool IsActive() const = 0;

  virtual void SetFullScreen(bool fullScreen) = 0;
  virtual bool IsFullScreen() const = 0;
  virtual void Move(int x, int y) = 0;
  // Outer top-left corner of the window on the desktop.
  virtual void GetPosition(int* x, int* y) const = 0;

  // Takes the next queued message without waiting; false when none is queued.
  virtual bool PeekMessage(WindowMessage* message) = 0;
  virtual void PostMessage(const WindowMessage& message) = 0;

  // Cursor position in game coordinates (may lie outside the screen); false when unknown.
  virtual bool GetCursorPosition(int* x, int* y) const = 0;
  // Physical state of a mouse button (0 left, 1 right, 2 middle) right now.
  virtual bool IsMouseButtonDown(int button) const = 0;
  virtual void WarpCursor(int gameX, int gameY) = 0;
  virtual void ShowSystemCursor(bool show) = 0;
};

}  // namespace qvx
