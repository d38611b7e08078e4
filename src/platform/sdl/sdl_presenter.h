// The screen presenter on SDL: the game screen lives in one streaming texture in the engine's own pixel
// layout (0x00RRGGBB); each frame only the changed rectangles are uploaded, then the whole texture is
// drawn into the window, scaled sharply (nearest neighbour), letterboxed with the aspect kept and,
// when asked, by whole numbers only. Full screen is the window's desktop full screen, so the display
// mode never changes and nothing here has to be rebuilt for it.
#pragma once

#include <SDL.h>

#include "platform/presenter.h"
#include "platform/sdl/game_viewport.h"

namespace qvx {

class SdlWindow;

class CScreenPresenter : public Presenter {
 public:
  explicit CScreenPresenter(SdlWindow* window);
  ~CScreenPresenter() override;
  CScreenPresenter(const CScreenPresenter&) = delete;
  CScreenPresenter& operator=(const CScreenPresenter&) = delete;

  // Needs the window to exist. An accelerated renderer is tried first, then SDL's software one.
  bool Create(int width, int height) override;
  void Release() override;
  void CopyToSurface(const uint32_t* screen, const PresentRect* rects, int count, bool full) override;
  void PresentToWindow(bool waitVSync) override;
  void SetIntegerScaling(bool enabled) override;
  int GetWidth() const override { return width_; }
  int GetHeight() const override { return height_; }

  // Where the last present drew the game screen (drawable pixels).
  const GameViewport& GetLastViewport() const { return viewport_; }
  // The renderer in use (null before Create or after a failed one): tests read back through it.
  SDL_Renderer* GetRenderer() const { return renderer_; }
  bool IsIntegerScaling() const { return integerScaling_; }

 private:
  bool CreateRenderer();
  bool CreateTexture();
  void DestroyTexture();
  void DestroyRenderer();
  // After SDL reports lost render targets or a lost device: a new texture (and renderer if need be)
  // that the next copy fills whole.
  void RecoverFromReset();
  void UploadRect(const uint32_t* screen, int x, int y, int w, int h);
  void RequestRepaint();
  static int WatchEvents(void* self, SDL_Event* event);

  SdlWindow* window_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  bool integerScaling_ = false;
  // The vsync state the renderer has now, and whether a failure to change it was logged already.
  bool vsyncOn_ = false;
  bool vsyncFailureLogged_ = false;
  // Set by the event watch when SDL lost what the renderer held.
  bool resetPending_ = false;
  // The texture's content is not the screen's (new texture): the next copy uploads everything.
  bool needsFullUpload_ = true;
  bool watching_ = false;
  GameViewport viewport_;
};

}  // namespace qvx
