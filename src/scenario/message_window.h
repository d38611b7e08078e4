// The frame behind the scenario text: the message window picture and, when the game has one, the
// name window picture. Both come from the setup list "messageWindow" and may exist in several
// designs, picked by two numbers: one chosen by the player in the configuration and one set by the
// script. The design index is scriptNumber * designsConfig + configNumber.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/name_list.h"
#include "graphics/picture.h"

namespace qvx {

// Which of several numbered designs a picture is: the setting key for it and the numbers it was made
// for. Shared by the window and the cursor.
struct DesignChoice {
  int designsConfig = 1;
  int designsScript = 1;
  int configNumber = 0;  // 0-based
  int scriptNumber = 0;  // 0-based

  // Numbers outside the designs (from an old system file or a save of another version) fall back
  // to the first design.
  void SetConfigNumber(int n) { configNumber = n >= 0 && n < designsConfig ? n : 0; }
  void SetScriptNumber(int n) { scriptNumber = n >= 0 && n < designsScript ? n : 0; }
  int Index() const { return scriptNumber * designsConfig + configNumber; }
};

// The key of a design's picture: "<base>%d_%d" (script, config; 1-based) when both counts exceed 1,
// "<base>%d" with the script design when only script designs exceed 1, else with the config design,
// and "<base>" when there is one design.
std::string DesignKey(const std::string& base, const DesignChoice& choice);

struct WindowRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool Contains(int px, int py) const {
    const int64_t dx = int64_t{px} - x, dy = int64_t{py} - y;
    return dx >= 0 && dy >= 0 && dx < w && dy < h;
  }
};

class CCommonMessageWindow : public CBasicSetup {
 public:
  // Reads "init\messageWindow.xtx" (missing: every default).
  CCommonMessageWindow();
  // Reads the settings from a list already in memory (tests).
  explicit CCommonMessageWindow(const CNameList* list);

  // Draws only on full-redraw frames: the window picture at its position plus the offset, with the
  // picture's transparency, and with `withName` the name window the same way.
  void Draw(bool fullRedraw, bool withName, int offsetX = 0, int offsetY = 0);
  bool HitTest(int x, int y, bool withName) const;

  void SetConfigNumber(int n) { design_.SetConfigNumber(n); }
  void SetScriptNumber(int n) { design_.SetScriptNumber(n); }
  int GetConfigNumber() const { return design_.configNumber; }
  int GetScriptNumber() const { return design_.scriptNumber; }
  const DesignChoice& GetDesign() const { return design_; }

  const WindowRect& GetWindowRect() const { return window_; }
  const WindowRect& GetNameRect() const { return name_; }
  bool HasNameWindow() const { return nameWindow_; }
  // The picture names of the current design ("sys\" is put in front when loading).
  const std::string& WindowPictureName() const { return windowNames_[DesignSlot()]; }
  const std::string& NamePictureName() const { return nameNames_[DesignSlot()]; }

 private:
  void ReadSettings(const CNameList* list);
  size_t DesignSlot() const;
  // Loads the design's picture when the design changed since the last load.
  void Refresh();

  DesignChoice design_;
  WindowRect window_{0, 300, 640, 180};
  WindowRect name_{0, 200, 640, 100};
  bool nameWindow_ = false;
  std::vector<std::string> windowNames_;  // per design index
  std::vector<std::string> nameNames_;
  CPicture windowPicture_;
  CPicture namePicture_;
  int loadedDesign_ = -1;
};

}  // namespace qvx
