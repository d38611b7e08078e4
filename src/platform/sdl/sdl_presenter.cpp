#include "platform/sdl/sdl_presenter.h"

#include <algorithm>
#include <cstdint>

#include "platform/log.h"
#include "platform/sdl/sdl_window.h"
#include "platform/win_messages.h"

namespace qvx {
namespace {

// SDL_PIXELFORMAT_RGB888 is a native 32-bit value 0x00RRGGBB: the screen buffer's own layout, so
// uploads are plain row copies.
constexpr uint32_t kTextureFormat = SDL_PIXELFORMAT_RGB888;
// Keeps every pitch and rectangle inside int arithmetic.
constexpr int kMaxScreenSide = 16384;

}  // namespace

CScreenPresenter::CScreenPresenter(SdlWindow* window) : window_(window) {}

CScreenPresenter::~CScreenPresenter() { Release(); }

bool CScreenPresenter::Create(int width, int height) {
  Release();
  if (width < 1 || height < 1 || width > kMaxScreenSide || height > kMaxScreenSide) {
    LogError("the screen size %dx%d cannot be presented", width, height);
    return false;
  }
  if (window_ == nullptr || window_->GetSdlWindow() == nullptr) {
    LogError("the screen cannot be presented before the window exists");
    return false;
  }
  width_ = width;
  height_ = height;
  vsyncOn_ = true;
  vsyncFailureLogged_ = false;
  if (!CreateRenderer() || !CreateTexture()) {
    Release();
    return false;
  }
  window_->SetIntegerScaling(integerScaling_);
  window_->SetBeforeDestroy([this] { Release(); });
  SDL_AddEventWatch(&CScreenPresenter::WatchEvents, this);
  watching_ = true;
  return true;
}

void CScreenPresenter::Release() {
  if (watching_) {
    SDL_DelEventWatch(&CScreenPresenter::WatchEvents, this);
    watching_ = false;
  }
  DestroyTexture();
  DestroyRenderer();
  if (window_ != nullptr) {
    window_->SetBeforeDestroy(nullptr);
    window_->ClearGameViewport();
  }
  resetPending_ = false;
  width_ = 0;
  height_ = 0;
}

bool CScreenPresenter::CreateRenderer() {
  SDL_Window* sdlWindow = window_->GetSdlWindow();
  uint32_t vsyncFlag = vsyncOn_ ? SDL_RENDERER_PRESENTVSYNC : 0;
  renderer_ = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_ACCELERATED | vsyncFlag);
  if (renderer_ == nullptr) {
    LogInfo("no accelerated renderer (%s); drawing in software", NativeText(SDL_GetError()).c_str());
    renderer_ = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE | vsyncFlag);
  }
  if (renderer_ == nullptr) {
    LogError("the window has no renderer: %s", NativeText(SDL_GetError()).c_str());
    return false;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    vsyncOn_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    LogInfo("presenting with the %s renderer", NativeText(info.name != nullptr ? info.name : "unnamed").c_str());
    if ((info.max_texture_width > 0 && width_ > info.max_texture_width) ||
        (info.max_texture_height > 0 && height_ > info.max_texture_height)) {
      LogError("the renderer holds textures up to %dx%d only, the screen is %dx%d", info.max_texture_width,
               info.max_texture_height, width_, height_);
      DestroyRenderer();
      return false;
    }
  }
  return true;
}

bool CScreenPresenter::CreateTexture() {
  texture_ = SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_STREAMING, width_, height_);
  if (texture_ == nullptr) {
    LogError("the screen texture could not be created: %s", NativeText(SDL_GetError()).c_str());
    return false;
  }
  // Sharp pixels at any scale, set on the texture itself rather than through the global hint.
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  needsFullUpload_ = true;
  return true;
}

void CScreenPresenter::DestroyTexture() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  needsFullUpload_ = true;
}

void CScreenPresenter::DestroyRenderer() {
  DestroyTexture();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
}

void CScreenPresenter::RecoverFromReset() {
  resetPending_ = false;
  if (renderer_ == nullptr) return;
  LogInfo("the renderer lost its content; making the screen texture again");
  DestroyTexture();
  if (CreateTexture()) return;
  DestroyRenderer();
  if (!CreateRenderer() || !CreateTexture()) {
    LogError("the screen cannot be shown after the renderer was reset");
    DestroyRenderer();
  }
}

void CScreenPresenter::UploadRect(const uint32_t* screen, int x, int y, int w, int h) {
  SDL_Rect area{x, y, w, h};
  const uint32_t* first = screen + static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  if (SDL_UpdateTexture(texture_, &area, first, width_ * static_cast<int>(sizeof(uint32_t))) != 0) {
    LogWarning("the screen texture could not be updated: %s", NativeText(SDL_GetError()).c_str());
    needsFullUpload_ = true;
  }
}

void CScreenPresenter::CopyToSurface(const uint32_t* screen, const PresentRect* rects, int count, bool full) {
  if (resetPending_) RecoverFromReset();
  if (texture_ == nullptr || screen == nullptr) return;
  if (full || needsFullUpload_) {
    needsFullUpload_ = false;
    UploadRect(screen, 0, 0, width_, height_);
    return;
  }
  if (rects == nullptr) return;
  for (int i = 0; i < count; ++i) {
    const PresentRect& r = rects[i];
    // Clipped in 64 bits: x + w must not wrap for any values handed in.
    int64_t left = std::max<int64_t>(r.x, 0);
    int64_t top = std::max<int64_t>(r.y, 0);
    int64_t right = std::min<int64_t>(static_cast<int64_t>(r.x) + r.w, width_);
    int64_t bottom = std::min<int64_t>(static_cast<int64_t>(r.y) + r.h, height_);
    if (right <= left || bottom <= top) continue;
    UploadRect(screen, static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
               static_cast<int>(bottom - top));
  }
}

void CScreenPresenter::PresentToWindow(bool waitVSync) {
  if (resetPending_) RecoverFromReset();
  SDL_Window* sdlWindow = window_ != nullptr ? window_->GetSdlWindow() : nullptr;
  if (renderer_ == nullptr || sdlWindow == nullptr) return;
  if (waitVSync != vsyncOn_) {
    if (SDL_RenderSetVSync(renderer_, waitVSync ? 1 : 0) != 0 && !vsyncFailureLogged_) {
      LogWarning("the renderer cannot turn vsync %s: %s", waitVSync ? "on" : "off", NativeText(SDL_GetError()).c_str());
      vsyncFailureLogged_ = true;
    }
    // Tried once per change: a renderer that refuses is not asked again every frame.
    vsyncOn_ = waitVSync;
  }
  int windowWidth = 0;
  int windowHeight = 0;
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetWindowSize(sdlWindow, &windowWidth, &windowHeight);
  if (SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight) != 0) {
    outputWidth = windowWidth;
    outputHeight = windowHeight;
  }
  viewport_ = FitGameViewport(width_, height_, windowWidth, windowHeight, outputWidth, outputHeight, integerScaling_);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // A texture that does not hold the screen yet (just made) shows as black rather than as garbage.
  if (texture_ != nullptr && !needsFullUpload_) {
    SDL_Rect target{viewport_.left, viewport_.top, viewport_.width, viewport_.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  }
  SDL_RenderPresent(renderer_);
  window_->SetGameViewport(viewport_.left, viewport_.top, viewport_.width, viewport_.height);
}

void CScreenPresenter::SetIntegerScaling(bool enabled) {
  if (enabled == integerScaling_) return;
  integerScaling_ = enabled;
  if (window_ == nullptr) return;
  window_->SetIntegerScaling(enabled);
  // Until the next present draws it the new way, the mouse maps through the new automatic fit.
  window_->ClearGameViewport();
  RequestRepaint();
}

void CScreenPresenter::RequestRepaint() {
  if (window_ != nullptr && window_->GetSdlWindow() != nullptr) window_->PostMessage({win::WM_PAINT, 0, 0});
}

// SDL calls event watches from the thread that queues the event: for window and renderer events that
// is the thread that pumps events and renders, the game's main thread.
int CScreenPresenter::WatchEvents(void* self, SDL_Event* event) {
  auto* presenter = static_cast<CScreenPresenter*>(self);
  switch (event->type) {
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      presenter->resetPending_ = true;
      presenter->needsFullUpload_ = true;
      // The game redraws the whole screen on WM_PAINT, so the new texture gets filled even when
      // nothing else changes.
      presenter->RequestRepaint();
      break;
    case SDL_WINDOWEVENT:
      if (event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED && presenter->window_ != nullptr &&
          presenter->window_->GetSdlWindow() != nullptr &&
          event->window.windowID == SDL_GetWindowID(presenter->window_->GetSdlWindow())) {
        // Mouse positions map through the fit for the new size until the next present confirms it.
        presenter->window_->ClearGameViewport();
      }
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace qvx
