// The SDL back end: a real window, the system clock, SDL message boxes and the screen presenter.
#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "platform/log.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_message_boxes.h"
#include "platform/sdl/sdl_presenter.h"
#include "platform/sdl/sdl_window.h"

namespace qvx {
namespace {

constexpr uint32_t kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

// SDL's video and events, held for as long as a platform uses them.
class SdlVideoSession {
 public:
  SdlVideoSession() : started_(SDL_InitSubSystem(kSubsystems) == 0) {}
  ~SdlVideoSession() {
    if (!started_) return;
    SDL_QuitSubSystem(kSubsystems);
    if (SDL_WasInit(0) == 0) SDL_Quit();
  }
  SdlVideoSession(const SdlVideoSession&) = delete;
  SdlVideoSession& operator=(const SdlVideoSession&) = delete;
  bool Started() const { return started_; }

 private:
  bool started_;
};

// The session is the first base, so it ends after every device the platform holds (those are
// released in reverse order of their declaration in Platform).
struct SdlPlatform : SdlVideoSession, Platform {};

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool HasDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("SDL_VIDEODRIVER"); }

std::unique_ptr<Platform> CreateSdlPlatform() {
  if (!HasDisplay()) {
    LogInfo("neither DISPLAY nor WAYLAND_DISPLAY names a display, and SDL_VIDEODRIVER chooses no driver");
    return nullptr;
  }
  // The close signals reach the game through the window's messages (platform/close_signals.h).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Closing the window is the game's decision (WM_CLOSE): no extra quit event for the last window.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Desktop full screen stays up when another window takes the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // A click that activates the window also reaches the game, as on the window system the game knows.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  auto platform = std::make_unique<SdlPlatform>();
  if (!platform->Started()) {
    LogInfo("SDL video could not start: %s", NativeText(SDL_GetError()).c_str());
    return nullptr;
  }
  platform->headless = false;
  platform->clock = std::make_unique<SystemClock>();
  auto window = std::make_unique<SdlWindow>();
  platform->messageBoxes = std::make_unique<SdlMessageBoxes>(window.get());
  // Declared after the window in Platform, so it lets go of its renderer before the window goes.
  platform->presenter = std::make_unique<CScreenPresenter>(window.get());
  platform->window = std::move(window);
  platform->audio = CreateSdlAudioDevice();
  return platform;
}

}  // namespace qvx
