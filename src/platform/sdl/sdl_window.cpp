/*
 * Implements the main window over one SDL window: Create makes it hidden, sets the title and icon,
 * then shows it, while Destroy and the destructor run the before-destroy callback before freeing
 * it. PeekMessage drains one queue fed by PostMessage, the close signal, Destroy's WM_DESTROY and
 * SDL events the adapter translates with the current input context. Cursor queries and warps map
 * between window and game coordinates through GetGameViewport, which is the automatic fit or the
 * presenter's rectangle. Position and full-screen flag live in fields, so they still answer while
 * no window exists.
 */
#include "platform/sdl/sdl_window.h"

#include <algorithm>

#include "platform/close_signals.h"
#include "platform/log.h"
#include "platform/text_codec.h"

namespace qvx {
namespace {

// Colour depth the way the window system counts it: a 32-bit pixel with 24 colour bits is 32.
int DesktopBitsPerPixel(uint32_t format) {
  // Indexed formats and formats without a byte size report their bit count as is; otherwise the
  // larger count wins, e.g. 24 bits in 4 bytes gives max(24, 32) = 32.
  int bytes = SDL_BYTESPERPIXEL(format);
  int bits = SDL_BITSPERPIXEL(format);
  if (SDL_ISPIXELFORMAT_INDEXED(format) || bytes == 0) return bits;
  return std::max(bits, bytes * 8);
}

// Buttons 0, 1 and 2 are left, right and middle; any other number gives an empty mask, so
// IsMouseButtonDown reports it as up.
uint32_t SdlButtonMask(int button) {
  switch (button) {
    case 0:
      return SDL_BUTTON_LMASK;
    case 1:
      return SDL_BUTTON_RMASK;
    case 2:
      return SDL_BUTTON_MMASK;
    default:
      return 0;
  }
}

}  // namespace

// Unlike Destroy, destruction queues no WM_DESTROY and saves no last position; it only runs the
// callback and frees the window.
SdlWindow::~SdlWindow() {
  if (window_ == nullptr) return;
  RunBeforeDestroy();
  SDL_DestroyWindow(window_);
}

void SdlWindow::RunBeforeDestroy() {
  // Taken out first: the callback may set a new one, or clear this one, while it runs.
  std::function<void()> callback = std::move(beforeDestroy_);
  beforeDestroy_ = nullptr;
  if (callback) callback();
}

// Colour depth comes from the desktop mode of the window's display, or display 0 without a window
// or when SDL reports an error. The virtual desktop is the bounding box of every display with
// readable, non-empty bounds: 1920x1080 at (0,0) and 1280x1024 at (1920,0) give left 0, top 0,
// width 3200, height 1080. With no usable display the DisplayInfo defaults stay.
DisplayInfo SdlWindow::QueryDisplay() {
  DisplayInfo info;
  int displayIndex = window_ != nullptr ? std::max(SDL_GetWindowDisplayIndex(window_), 0) : 0;
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(displayIndex, &mode) == 0) {
    info.bitsPerPixel = DesktopBitsPerPixel(mode.format);
  } else {
    LogWarning("the desktop display mode is unknown: %s", NativeText(SDL_GetError()).c_str());
  }
  int count = SDL_GetNumVideoDisplays();
  bool any = false;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(i, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) continue;
    if (!any) {
      left = bounds.x;
      top = bounds.y;
      right = bounds.x + bounds.w;
      bottom = bounds.y + bounds.h;
      any = true;
    } else {
      left = std::min(left, bounds.x);
      top = std::min(top, bounds.y);
      right = std::max(right, bounds.x + bounds.w);
      bottom = std::max(bottom, bounds.y + bounds.h);
    }
  }
  if (any) {
    info.virtualLeft = left;
    info.virtualTop = top;
    info.virtualWidth = right - left;
    info.virtualHeight = bottom - top;
  }
  info.frameWidth = 0;
  info.frameHeight = 0;
  info.captionHeight = 0;
  return info;
}

bool SdlWindow::Create(const WindowSpec& spec) {
  if (window_ != nullptr) {
    LogError("the main window exists already");
    return false;
  }
  // Each side is kept at least 1, so a zero or negative size never reaches SDL or the viewport
  // fit.
  gameWidth_ = std::max(spec.gameWidth, 1);
  gameHeight_ = std::max(spec.gameHeight, 1);
  fullScreen_ = spec.fullScreen;
  // Resizable in both modes, so that a window created full screen can still be resized after it
  // leaves full screen.
  uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullScreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int x = fullScreen_ ? 0 : spec.x;
  int y = fullScreen_ ? 0 : spec.y;
  std::string title = Cp932ToUtf8(spec.titleCp932);
  window_ = SDL_CreateWindow(title.c_str(), x, y, gameWidth_, gameHeight_, flags);
  if (window_ == nullptr) {
    LogError("the window could not be created: %s", NativeText(SDL_GetError()).c_str());
    return false;
  }
  windowId_ = SDL_GetWindowID(window_);
  lastX_ = x;
  lastY_ = y;
  if (!spec.iconPath.empty()) {
    // A missing or unreadable icon only logs a warning; the window is still created and shown.
    if (SDL_Surface* icon = SDL_LoadBMP(spec.iconPath.c_str())) {
      SDL_SetWindowIcon(window_, icon);
      SDL_FreeSurface(icon);
    } else {
      LogWarning("the window icon %s could not be loaded: %s", NativeText(spec.iconPath).c_str(),
                 NativeText(SDL_GetError()).c_str());
    }
  }
  SDL_ShowWindow(window_);
  return true;
}

void SdlWindow::Destroy() {
  if (window_ == nullptr) return;
  // The position is saved first so GetPosition keeps answering afterwards, and the callback runs
  // while the SDL window still exists.
  SDL_GetWindowPosition(window_, &lastX_, &lastY_);
  RunBeforeDestroy();
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  // Queued directly, so PeekMessage delivers it even though no window is left to poll events for.
  queue_.push_back({win::WM_DESTROY, 0, 0});
}

void SdlWindow::SetTitle(std::string_view titleCp932) {
  if (window_ == nullptr) return;
  std::string title = Cp932ToUtf8(titleCp932);
  SDL_SetWindowTitle(window_, title.c_str());
}

void SdlWindow::Show() {
  if (window_ != nullptr) SDL_ShowWindow(window_);
}

void SdlWindow::Hide() {
  if (window_ != nullptr) SDL_HideWindow(window_);
}

void SdlWindow::Focus() {
  if (window_ != nullptr) SDL_RaiseWindow(window_);
}

bool SdlWindow::IsActive() const {
  return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

// The flag is stored even without a window or when SDL fails, so IsFullScreen reports the request,
// not a confirmed state.
void SdlWindow::SetFullScreen(bool fullScreen) {
  fullScreen_ = fullScreen;
  if (window_ == nullptr) return;
  if (SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    LogWarning("switching full screen failed: %s", NativeText(SDL_GetError()).c_str());
  }
  // A window maximised before it went full screen comes back at its framed size.
  if (!fullScreen && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0) SDL_RestoreWindow(window_);
}

// While full screen or without a window the position is only recorded, not applied.
void SdlWindow::Move(int x, int y) {
  lastX_ = x;
  lastY_ = y;
  if (window_ != nullptr && !fullScreen_) SDL_SetWindowPosition(window_, x, y);
}

void SdlWindow::GetPosition(int* x, int* y) const {
  if (window_ != nullptr) {
    SDL_GetWindowPosition(window_, x, y);
  } else {
    *x = lastX_;
    *y = lastY_;
  }
}

SdlInputContext SdlWindow::CurrentContext() const {
  SdlInputContext context;
  context.viewport = GetGameViewport();
  context.modifiers = static_cast<uint16_t>(SDL_GetModState());
  context.windowFlags = window_ != nullptr ? SDL_GetWindowFlags(window_) : 0;
  context.windowId = windowId_;
  return context;
}

// The close signal becomes WM_CLOSE at the back of the queue. SDL is polled only while the queue
// is empty; an event may yield no message, so polling goes on until something is queued or SDL has
// no more events.
bool SdlWindow::PeekMessage(WindowMessage* message) {
  if (TakeCloseSignal()) queue_.push_back({win::WM_CLOSE, 0, 0});
  while (queue_.empty()) {
    SDL_Event event;
    if (SDL_PollEvent(&event) == 0) return false;
    // Without a window there is nobody to receive input or window messages.
    if (window_ == nullptr) continue;
    translated_.clear();
    adapter_.Translate(event, CurrentContext(), &translated_);
    queue_.insert(queue_.end(), translated_.begin(), translated_.end());
  }
  *message = queue_.front();
  queue_.pop_front();
  return true;
}

GameViewport SdlWindow::GetGameViewport() const {
  // Without a window the game size stands in for both window and drawable size, fitting the game
  // screen onto itself.
  int windowWidth = gameWidth_;
  int windowHeight = gameHeight_;
  int drawableWidth = gameWidth_;
  int drawableHeight = gameHeight_;
  if (window_ != nullptr) {
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    SDL_GetWindowSizeInPixels(window_, &drawableWidth, &drawableHeight);
  }
  GameViewport viewport = FitGameViewport(gameWidth_, gameHeight_, windowWidth, windowHeight, drawableWidth,
                                          drawableHeight, integerScaling_);
  // The presenter's rectangle replaces only left, top, width and height; any other values from the
  // automatic fit stay.
  if (hasViewport_) {
    viewport.left = viewportLeft_;
    viewport.top = viewportTop_;
    viewport.width = viewportWidth_;
    viewport.height = viewportHeight_;
  }
  return viewport;
}

void SdlWindow::SetGameViewport(int left, int top, int width, int height) {
  if (width <= 0 || height <= 0) {
    hasViewport_ = false;
    return;
  }
  hasViewport_ = true;
  viewportLeft_ = left;
  viewportTop_ = top;
  viewportWidth_ = width;
  viewportHeight_ = height;
}

bool SdlWindow::GetCursorPosition(int* x, int* y) const {
  if (window_ == nullptr) return false;
  int windowX = 0;
  int windowY = 0;
  if (SDL_GetMouseFocus() == window_) {
    // Also right while the mouse is captured during a drag: SDL then reports positions outside.
    SDL_GetMouseState(&windowX, &windowY);
  } else {
    // With the mouse over another window, the position relative to this window is derived: global
    // 500,300 with the window at 100,50 gives 400,250.
    int globalX = 0;
    int globalY = 0;
    int originX = 0;
    int originY = 0;
    SDL_GetGlobalMouseState(&globalX, &globalY);
    SDL_GetWindowPosition(window_, &originX, &originY);
    windowX = globalX - originX;
    windowY = globalY - originY;
  }
  WindowToGame(GetGameViewport(), windowX, windowY, x, y);
  return true;
}

bool SdlWindow::IsMouseButtonDown(int button) const {
  // The global state sees a button released outside the window.
  return (SDL_GetGlobalMouseState(nullptr, nullptr) & SdlButtonMask(button)) != 0;
}

void SdlWindow::WarpCursor(int gameX, int gameY) {
  if (window_ == nullptr) return;
  int windowX = 0;
  int windowY = 0;
  GameToWindow(GetGameViewport(), gameX, gameY, &windowX, &windowY);
  SDL_WarpMouseInWindow(window_, windowX, windowY);
}

void SdlWindow::ShowSystemCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

}  // namespace qvx
