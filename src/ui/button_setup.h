// CButtonSetup: everything that describes one button, read from a setup list under a key prefix
// ("%sClickTime", "%sSizeX", ...). A setup may start from another button's setup shifted by an
// offset; the keys present then override it.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace qvx {

class CNameList;

constexpr int kButtonStates = 4;  // normal, pointed, clicked, disabled
constexpr int kButtonAccelKeys = 3;
// Limits of sizes and places (pixels) that keep the button's arithmetic inside an int.
constexpr int kMaxButtonSize = 0x7FFF;
constexpr int kMaxButtonPlace = 0x100000;

struct CButtonSetup {
  int clickTime = 8;
  int sizeX = 16, sizeY = 16;
  int printX = 0, printY = 0;
  int checkDeltaX = 0, checkDeltaY = 0;
  int checkSizeX = 16, checkSizeY = 16;
  int checkPicX = 0, checkPicY = 0;
  // 0: opaque, hit by rectangle; 1: transparent, hit by rectangle and opaque pixel; 2: as 1 and
  // cross-fades between patterns when the animation asks for it.
  int printMode = 2;
  int isCancel = 0, isUp = 0, isDown = 0, upDownReverse = 0;
  std::array<int, kButtonAccelKeys> accelKeys{-1, -1, -1};  // -1: none
  std::array<int, kButtonStates> animePattern{1, 1, 1, 1};
  std::array<int, kButtonStates> animeSpeed{1, 1, 1, 1};
  std::array<int, kButtonStates> animeType{1, 1, 1, 1};
  std::array<int, kButtonStates> picSrcX{0, 16, 32, 48};
  std::array<int, kButtonStates> picSrcY{0, 0, 0, 0};
  int tateYoko = 0;  // 0: a state's patterns lie one below the other; 1: side by side
  int clickSound = 0, badSound = 0, enterSound = 0, exitSound = 0;  // system sounds from 1, 0 none
  int volumeType = 0;                                               // 0..7
  int enterWait = 0, exitWait = 0;
  std::string filename;

  // A fresh setup: the defaults, then the keys under `prefix` (a null list gives the defaults).
  static CButtonSetup Read(const CNameList* list, std::string_view prefix);
  // Starts from `other` moved by (offsetX, offsetY), then the keys under `prefix` override it.
  static CButtonSetup ReadFrom(const CButtonSetup& other, int offsetX, int offsetY, const CNameList* list,
                               std::string_view prefix);
  // The same with no offset given: the other button's width and height are the offset, so the new
  // button sits diagonally next to it.
  static CButtonSetup ReadFrom(const CButtonSetup& other, const CNameList* list, std::string_view prefix);

  // Brings every value into the range the button can use without faults: speeds and pattern counts
  // of at least 1, known animation types and print modes, sounds 0..127, volume classes 0..7, sizes
  // 0..kMaxButtonSize, places within +-kMaxButtonPlace, no negative waits or click times. Each change
  // is logged with the prefix.
  void Mend(std::string_view prefix);

 private:
  void ReadKeys(const CNameList& list, std::string_view prefix, bool fresh);
};

// An accelerator key value: a number is a key code ("0" is code 0); any other text gives the code of
// its first byte.
int ParseAccelKey(std::string_view text);

}  // namespace qvx
