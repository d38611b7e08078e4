// The message window and name window pictures, their designs and their rectangles.
#include "scenario/message_window.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/log.h"

namespace qvx {
namespace {

// A setup list may name any count of designs; more than this many is a broken list, not a game.
constexpr int kMaxDesigns = 64;

// The fallback stays in place unless the list writes a value for the key.
int ReadInt(const CNameList* list, const char* key, int fallback) {
  int value = fallback;
  if (list != nullptr) list->GetSettingInt(&value, key);
  return value;
}

// The fallback is used only when the lookup reports failure.
std::string ReadString(const CNameList* list, const std::string& key, const std::string& fallback) {
  std::string value;
  if (list != nullptr && list->GetSettingString(&value, key)) return value;
  return fallback;
}

// Setup positions plus an offset, kept inside int (the drawing clips what lies off screen).
int Offset(int position, int offset) {
  // The sum is formed in 64 bits so that, for example, INT32_MAX + 10 clamps to INT32_MAX instead
  // of wrapping.
  return static_cast<int>(std::clamp<int64_t>(int64_t{position} + offset, INT32_MIN, INT32_MAX));
}

}  // namespace

std::string DesignKey(const std::string& base, const DesignChoice& choice) {
  char number[32];
  // For example, 2 config and 3 script designs with script 1 and config 0 give
  // "filenameWindow2_1".
  if (choice.designsConfig > 1 && choice.designsScript > 1) {
    std::snprintf(number, sizeof number, "%d_%d", choice.scriptNumber + 1, choice.configNumber + 1);
  } else if (choice.designsScript > 1) {
    std::snprintf(number, sizeof number, "%d", choice.scriptNumber + 1);
  } else if (choice.designsConfig > 1) {
    std::snprintf(number, sizeof number, "%d", choice.configNumber + 1);
  } else {
    return base;
  }
  return base + number;
}

CCommonMessageWindow::CCommonMessageWindow() {
  LoadSetup("messageWindow");
  ReadSettings(GetList());
}

CCommonMessageWindow::CCommonMessageWindow(const CNameList* list) { ReadSettings(list); }

void CCommonMessageWindow::ReadSettings(const CNameList* list) {
  // Each count is held to 1..64, so the design count is 1..4096 and never 0.
  design_.designsConfig = std::clamp(ReadInt(list, "windowNumberConfig", 1), 1, kMaxDesigns);
  design_.designsScript = std::clamp(ReadInt(list, "windowNumberScript", 1), 1, kMaxDesigns);
  window_ = {ReadInt(list, "printX", 0), ReadInt(list, "printY", 300), ReadInt(list, "sizeX", 640),
             ReadInt(list, "sizeY", 180)};
  nameWindow_ = ReadInt(list, "nameWindowFlag", 0) != 0;
  // Without a name window, name_ keeps its member default.
  if (nameWindow_) {
    name_ = {ReadInt(list, "namePrintX", 0), ReadInt(list, "namePrintY", 200), ReadInt(list, "nameSizeX", 640),
             ReadInt(list, "nameSizeY", 100)};
  }
  const std::string windowBase = ReadString(list, "filenameWindow", "ta_meswin");
  const std::string nameBase = ReadString(list, "filenameNameWindow", "ta_namewin");
  const size_t designs = static_cast<size_t>(design_.designsConfig) * static_cast<size_t>(design_.designsScript);
  // Every slot starts with the base name, so a design whose own key is missing uses it.
  windowNames_.assign(designs, windowBase);
  nameNames_.assign(designs, nameBase);
  // A single design reads only the plain base keys.
  if (designs == 1) return;
  DesignChoice each = design_;
  for (each.scriptNumber = 0; each.scriptNumber < design_.designsScript; ++each.scriptNumber) {
    for (each.configNumber = 0; each.configNumber < design_.designsConfig; ++each.configNumber) {
      // Index is script * designsConfig + config, for example 1 * 2 + 1 = 3. The nested loops
      // visit each index 0..designs-1 once.
      const size_t slot = static_cast<size_t>(each.Index());
      windowNames_[slot] = ReadString(list, DesignKey("filenameWindow", each), windowBase);
      nameNames_[slot] = ReadString(list, DesignKey("filenameNameWindow", each), nameBase);
    }
  }
}

size_t CCommonMessageWindow::DesignSlot() const {
  const size_t slot = static_cast<size_t>(design_.Index());
  // An index past the names falls back to design 0.
  return slot < windowNames_.size() ? slot : 0;
}

void CCommonMessageWindow::Refresh() {
  const int design = design_.Index();
  // loadedDesign_ starts at -1, so the first call always loads. It is set before loading, so a
  // failed load is not tried again until the design changes.
  if (design == loadedDesign_) return;
  loadedDesign_ = design;
  // A picture that does not load leaves the picture empty: the window is simply not drawn.
  if (!windowPicture_.LoadSystemPicture(WindowPictureName())) windowPicture_.Release();
  // The name picture is loaded only when the setup enables a name window.
  if (nameWindow_ && !namePicture_.LoadSystemPicture(NamePictureName())) namePicture_.Release();
}

void CCommonMessageWindow::Draw(bool fullRedraw, bool withName, int offsetX, int offsetY) {
  // Frames that are not full redraws skip Refresh as well, so a design change shows on the next
  // full redraw.
  if (!fullRedraw) return;
  Refresh();
  windowPicture_.Put(Offset(window_.x, offsetX), Offset(window_.y, offsetY), 0, 0, window_.w, window_.h, true);
  if (withName && nameWindow_) {
    namePicture_.Put(Offset(name_.x, offsetX), Offset(name_.y, offsetY), 0, 0, name_.w, name_.h, true);
  }
}

bool CCommonMessageWindow::HitTest(int x, int y, bool withName) const {
  // A rectangle with zero or negative width or height contains no point.
  return window_.Contains(x, y) || (withName && nameWindow_ && name_.Contains(x, y));
}

}  // namespace qvx
