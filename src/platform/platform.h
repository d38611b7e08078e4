// The platform services a running game uses, bundled per back end: `sdl` (a real window) and
// `headless` (virtual clock, scripted input, in-memory screen) for tests and automated runs.
#pragma once

#include <memory>

#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/presenter.h"
#include "platform/window.h"

namespace qvx {

struct Platform {
  bool headless = false;
  std::unique_ptr<Clock> clock;
  std::unique_ptr<Window> window;
  std::unique_ptr<MessageBoxPresenter> messageBoxes;
  std::unique_ptr<Presenter> presenter;
  // Sound output: the SDL device, or the null device when there is none (never null itself once a
  // back end has made the platform). Released before the window.
  std::unique_ptr<AudioDevice> audio;
  virtual ~Platform() = default;
};

// Whether a window can be shown: a display server is named (DISPLAY or WAYLAND_DISPLAY) or the
// player chose SDL's video driver (SDL_VIDEODRIVER). Without any of them SDL would settle on a driver
// that shows nothing, and the game would run unseen.
bool HasDisplay();
// Null when there is no display (HasDisplay) or SDL cannot start; the caller may fall back to headless.
// SDL's own signal handlers stay off: the entry point's CloseSignalWatch turns the close signals into
// WM_CLOSE for both back ends.
std::unique_ptr<Platform> CreateSdlPlatform();
std::unique_ptr<Platform> CreateHeadlessPlatform();

}  // namespace qvx
