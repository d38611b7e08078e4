// The mark that asks for a click once a page is complete. Four types: window page waiting (0),
// window page in automatic mode (1), full page waiting (2), full page in automatic mode (3); each
// with its own picture (animation frames laid out left to right), position, animation and blink,
// read from the setup list "messageCursor". Designs are chosen like the message window's.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/name_list.h"
#include "graphics/picture.h"
#include "scenario/message_window.h"
#include "ui/floating_layer.h"

namespace qvx {

struct CursorTypeSettings {
  std::string picture = "mes_cur";
  std::vector<std::string> designPictures;  // per design index
  int sizeX = 32, sizeY = 32;
  int printX = 0, printY = 0;
  int animePattern = 1;  // frames in the picture (at least 1)
  int animeSpeed = 1;    // drawn frames per animation step (at least 1)
  bool animeReverse = false;
  int percentStart = 100, percentEnd = 100;
  int percentLoop = 1;  // drawn frames of a blink cycle (at least 1)
  bool percentReverse = true;
};

// The run-time counters of one type; they are never reset and run on while the cursor is drawn.
struct CursorTypeState {
  int frame = 0;
  int accumulator = 0;
  int blink = 0;
};

// One animation and blink step of `frames` drawn frames.
void AdvanceCursor(const CursorTypeSettings& s, CursorTypeState* state, int frames);
// The picture frame shown for the state (a reversed animation runs 0, 1, ..., last, ..., 1).
int ShownCursorFrame(const CursorTypeSettings& s, const CursorTypeState& state);
// Opacity 0..100 for the state's blink counter.
int CursorOpacity(const CursorTypeSettings& s, const CursorTypeState& state);

// The settings of the four types from a "messageCursor" list (null: every default).
struct CursorSettings {
  DesignChoice design;
  bool fullFixX = false, fullFixY = false;
  std::array<CursorTypeSettings, 4> types;
};
CursorSettings ReadCursorSettings(const CNameList* list);

// A floating layer of one slot, the size of the largest cursor frame: the screen under the cursor is
// saved before it draws and put back by the store at the start of the next frame.
class CMessageCursor : public CFloatingLayer {
 public:
  static constexpr int kTypes = 4;

  // Reads "init\messageCursor.xtx" (missing: every default). The store may be null (nothing is
  // saved under the cursor).
  explicit CMessageCursor(FloatingLayerStore* store);
  CMessageCursor(FloatingLayerStore* store, const CNameList* list);

  using CFloatingLayer::Place;

  void SetConfigNumber(int n) { settings_.design.SetConfigNumber(n); }
  void SetScriptNumber(int n) { settings_.design.SetScriptNumber(n); }
  // The position types 2 and 3 are drawn relative to.
  void Place(int x, int y) {
    placedX_ = x;
    placedY_ = y;
  }
  void Advance(int frames);
  // Draws the type (0..3; others are ignored), saving the screen under it first, marks the rectangle
  // changed and reports it in *rect (w = 0 when nothing was drawn).
  void Draw(int type, WindowRect* rect = nullptr);
  // Where the type would be drawn now.
  WindowRect ScreenRect(int type) const;

  const CursorSettings& GetSettings() const { return settings_; }
  const CursorTypeState& GetState(int type) const { return states_[static_cast<size_t>(type & 3)]; }
  // The largest frame of the four types: the size of the screen store a caller keeps under it.
  void GetLargestSize(int* w, int* h) const;

 private:
  void ReserveSlot();
  const std::string& PictureName(int type) const;
  void Refresh(int type);

  CursorSettings settings_;
  std::array<CursorTypeState, 4> states_{};
  std::array<CPicture, 4> pictures_;
  std::array<int, 4> loadedDesign_{-1, -1, -1, -1};
  int placedX_ = 0, placedY_ = 0;
};

}  // namespace qvx
