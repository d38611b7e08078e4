// The main window on SDL: one SDL window, its events turned into window messages by the adapter, and
// the mapping of mouse positions to game coordinates through the game viewport.
#pragma once

#include <SDL.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/sdl/game_viewport.h"
#include "platform/sdl/sdl_messages.h"
#include "platform/window.h"

namespace qvx {

class SdlWindow : public Window {
 public:
  SdlWindow() = default;
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // SDL knows no decoration sizes before a window exists, so the frame and caption sizes are 0 and
  // positions are those of the client area throughout (Create, Move, GetPosition and WM_MOVE agree).
  DisplayInfo QueryDisplay() override;
  bool Create(const WindowSpec& spec) override;
  bool Exists() const override { return window_ != nullptr; }
  void Destroy() override;

  void SetTitle(std::string_view titleCp932) override;
  void Show() override;
  void Hide() override;
  void Focus() override;
  bool IsActive() const override;

  void SetFullScreen(bool fullScreen) override;
  bool IsFullScreen() const override { return fullScreen_; }
  void Move(int x, int y) override;
  void GetPosition(int* x, int* y) const override;

  bool PeekMessage(WindowMessage* message) override;
  void PostMessage(const WindowMessage& message) override { queue_.push_back(message); }

  bool GetCursorPosition(int* x, int* y) const override;
  bool IsMouseButtonDown(int button) const override;
  void WarpCursor(int gameX, int gameY) override;
  void ShowSystemCursor(bool show) override;

  // For the presenter: the SDL window (null before Create and after Destroy).
  SDL_Window* GetSdlWindow() const { return window_; }
  // Called once just before the SDL window goes away (Destroy or destruction), so that a renderer
  // made for the window is released while the window still exists. Cleared when called.
  void SetBeforeDestroy(std::function<void()> callback) { beforeDestroy_ = std::move(callback); }
  // The presenter reports where it draws the game screen: a rectangle inside the window's drawable
  // area, in drawable pixels. Mouse positions map through it from then on.
  void SetGameViewport(int left, int top, int width, int height);
  // Back to the automatic letterboxed, aspect-kept fit of the game screen into the window.
  void ClearGameViewport() { hasViewport_ = false; }
  // Whether the automatic fit scales by whole numbers only (when the window holds the game once).
  void SetIntegerScaling(bool integerScaling) { integerScaling_ = integerScaling; }
  // The mapping in effect now.
  GameViewport GetGameViewport() const;

 private:
  SdlInputContext CurrentContext() const;

  void RunBeforeDestroy();

  SDL_Window* window_ = nullptr;
  std::function<void()> beforeDestroy_;
  uint32_t windowId_ = 0;
  int gameWidth_ = 800;
  int gameHeight_ = 600;
  bool fullScreen_ = false;
  int lastX_ = 0;
  int lastY_ = 0;
  bool hasViewport_ = false;
  int viewportLeft_ = 0;
  int viewportTop_ = 0;
  int viewportWidth_ = 0;
  int viewportHeight_ = 0;
  bool integerScaling_ = false;
  std::deque<WindowMessage> queue_;
  SdlMessageAdapter adapter_;
  std::vector<WindowMessage> translated_;
};

}  // namespace qvx
