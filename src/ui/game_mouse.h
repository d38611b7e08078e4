// CGameMouse: the game's own pointer picture, drawn over everything at the pointer position on a
// floating layer (setup list "gameMouse"). The picture holds the patterns of the animation left to
// right and one row per pointer kind. Special modes add a trail of after-images or sparkles.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ui/floating_layer.h"

namespace qvx {

class CPicture;

class CGameMouse : public CFloatingLayer {
 public:
  static constexpr int kMaxTrail = 10;
  static constexpr int kMaxPointerSize = 0x7FFF;
  static constexpr int kSparklesPerFrame = 10;
  static constexpr int kSparklesDrawn = 4;

  // Reads "init\gameMouse.xtx" (a missing list keeps the defaults).
  explicit CGameMouse(FloatingLayerStore* store);
  // With a list already read (tests, derived games); null keeps the defaults.
  CGameMouse(FloatingLayerStore* store, const CNameList* list);
  ~CGameMouse() override;

  // Draws the pointer with its hot spot at (x, y) from picture row `row`; with `place` the screen
  // under it is saved first.
  void Draw(int x, int y, int row, bool place);

  // Design numbers (0-based); the picture is reloaded on the next Draw when they change.
  void SetConfigNumber(int n) { configNumber_ = n; }
  void SetScriptNumber(int n) { scriptNumber_ = n; }
  // The picture name for the current design numbers.
  std::string PictureName() const;
  // Uses this picture instead of the named one (owned by the caller; tests).
  void SetPicture(CPicture* picture);
  CPicture* GetPicture() const { return picture_; }

  int GetSizeX() const { return sizeX_; }
  int GetSizeY() const { return sizeY_; }
  int GetHotPointX() const { return hotX_; }
  int GetHotPointY() const { return hotY_; }
  int GetTrailLength() const { return trail_; }
  int GetSpecialMode() const { return specialMode_; }
  int GetCounter() const { return counter_; }

 private:
  void ReadSetup(const CNameList* list);
  void EnsurePicture();
  void DrawPointer(int left, int top, int row, int percent, int pattern);
  void DrawTrail(int row);
  void DrawSparkles();

  int trail_ = 5;
  int specialMode_ = 0;
  int designsConfig_ = 1, designsScript_ = 1;
  int configNumber_ = 0, scriptNumber_ = 0;
  int loadedConfig_ = -1, loadedScript_ = -1;
  int sizeX_ = 32, sizeY_ = 32;
  int hotX_ = 0, hotY_ = 0;
  int percent_ = 100;
  int animeType_ = 1, animePattern_ = 1, animeSpeed_ = 1;
  int counter_ = 0;
  std::string baseName_ = "ta_mouse";
  std::vector<std::string> designNames_;  // script design x config design
  std::unique_ptr<CPicture> owned_;
  CPicture* picture_ = nullptr;
  bool external_ = false;

  // Trail: a ring of 3 x trail places, the newest at head.
  std::vector<std::pair<int, int>> places_;
  int head_ = -1;
  int lastLeft_ = 0, lastTop_ = 0, lastRow_ = 0, lastPattern_ = 0;

  // Sparkles: generations of particles, the newest first.
  struct Particle {
    int x, y, vx, vy;
  };
  std::vector<std::array<Particle, kSparklesPerFrame>> generations_;
};

}  // namespace qvx
