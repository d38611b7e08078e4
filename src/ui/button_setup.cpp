/*
 * Builds a button's setup from name-list keys formed by prefix plus key name, then repairs values
 * the button cannot use. Read starts from the defaults and fills the derived defaults, so check
 * sizes follow the size and picture sources step across by the width. ReadFrom starts from another
 * setup moved by an offset and overwrites only the keys present. Mend always runs last: each
 * unusable value is logged and replaced, keeping the fields within the ranges the button code
 * packs.
 */
#include "ui/button_setup.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "base/name_list.h"
#include "platform/log.h"

namespace qvx {
namespace {

// Sums are taken in 64 bits by the callers and then clamped, so a shifted place cannot overflow
// int.
int ClampPlace(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -kMaxButtonPlace, kMaxButtonPlace)); }

std::string Key(std::string_view prefix, const char* suffix) { return std::string(prefix) + suffix; }

std::string Key(std::string_view prefix, const char* suffix, int number) {
  return std::string(prefix) + suffix + std::to_string(number);
}

void ReadInt(const CNameList& list, std::string_view prefix, const char* suffix, int* out) {
  list.GetSettingInt(out, Key(prefix, suffix));
}

// A value the button cannot use: replaced and logged. The prefix is data; it only goes in as an
// argument.
void MendValue(int* value, bool bad, int replacement, std::string_view prefix, const char* what) {
  if (!bad) return;
  LogWarning("button %s: %s %d cannot be used, %d taken", std::string(prefix).c_str(), what, *value, replacement);
  *value = replacement;
}

}  // namespace

// Returns -1 for empty text. After optional blanks, a sign or a digit that starts a number makes
// it parsed as a number; anything else gives the byte value of the first character. So "A" gives
// 65, " x" gives 32 (the blank), and "-" alone gives 45.
int ParseAccelKey(std::string_view text) {
  if (text.empty()) return -1;
  // The copy gives ParseSettingInt a terminated string.
  std::string copy(text);
  size_t i = 0;
  while (i < copy.size() && (copy[i] == ' ' || copy[i] == '\t')) ++i;
  size_t digits = i;
  if (digits < copy.size() && (copy[digits] == '-' || copy[digits] == '+')) ++digits;
  if (digits < copy.size() && std::isdigit(static_cast<unsigned char>(copy[digits])))
    return ParseSettingInt(copy.c_str());
  return static_cast<unsigned char>(copy[0]);
}

CButtonSetup CButtonSetup::Read(const CNameList* list, std::string_view prefix) {
  CButtonSetup setup;
  if (list != nullptr) setup.ReadKeys(*list, prefix, true);
  setup.Mend(prefix);
  return setup;
}

CButtonSetup CButtonSetup::ReadFrom(const CButtonSetup& other, int offsetX, int offsetY, const CNameList* list,
                                    std::string_view prefix) {
  CButtonSetup setup = other;
  // Example: a copy of a button at (100, 50) with offsets (0, 40) is placed at (100, 90) before
  // its own keys are read.
  setup.printX = ClampPlace(int64_t{setup.printX} + offsetX);
  setup.printY = ClampPlace(int64_t{setup.printY} + offsetY);
  if (list != nullptr) setup.ReadKeys(*list, prefix, false);
  setup.Mend(prefix);
  return setup;
}

CButtonSetup CButtonSetup::ReadFrom(const CButtonSetup& other, const CNameList* list, std::string_view prefix) {
  // The offset is the other button's size in both axes, so the copy moves by its width and height
  // at once.
  return ReadFrom(other, other.sizeX, other.sizeY, list, prefix);
}

void CButtonSetup::ReadKeys(const CNameList& list, std::string_view prefix, bool fresh) {
  ReadInt(list, prefix, "ClickTime", &clickTime);
  ReadInt(list, prefix, "SizeX", &sizeX);
  ReadInt(list, prefix, "SizeY", &sizeY);
  ReadInt(list, prefix, "PrintX", &printX);
  ReadInt(list, prefix, "PrintY", &printY);
  ReadInt(list, prefix, "checkDeltaX", &checkDeltaX);
  ReadInt(list, prefix, "checkDeltaY", &checkDeltaY);
  // Only a fresh setup takes its check area from the size just read; a copy keeps the other
  // button's check size unless keys override it.
  if (fresh) {
    checkSizeX = sizeX;
    checkSizeY = sizeY;
  }
  ReadInt(list, prefix, "checkSizeX", &checkSizeX);
  ReadInt(list, prefix, "checkSizeY", &checkSizeY);
  ReadInt(list, prefix, "checkPicX", &checkPicX);
  ReadInt(list, prefix, "checkPicY", &checkPicY);
  ReadInt(list, prefix, "PrintMode", &printMode);
  ReadInt(list, prefix, "IsCancelButton", &isCancel);
  ReadInt(list, prefix, "IsUpButton", &isUp);
  ReadInt(list, prefix, "IsDownButton", &isDown);
  ReadInt(list, prefix, "UpDownReverse", &upDownReverse);
  for (int k = 0; k < kButtonAccelKeys; ++k) {
    std::string text;
    if (list.GetSettingString(&text, Key(prefix, "AccelKey", k + 1))) accelKeys[k] = ParseAccelKey(text);
  }
  for (int s = 0; s < kButtonStates; ++s) {
    // A state without its own key takes the previous state's value.
    if (s > 0 && fresh) {
      animePattern[s] = animePattern[s - 1];
      animeSpeed[s] = animeSpeed[s - 1];
      animeType[s] = animeType[s - 1];
    }
    list.GetSettingInt(&animePattern[s], Key(prefix, "AnimePattern", s + 1));
    list.GetSettingInt(&animeSpeed[s], Key(prefix, "AnimeSpeed", s + 1));
    list.GetSettingInt(&animeType[s], Key(prefix, "AnimeType", s + 1));
    if (fresh) {
      // Default picture sources step across by the width: with sizeX 80, the states start at 0,
      // 80, 160 and so on.
      picSrcX[s] = ClampPlace(int64_t{sizeX} * s);
      picSrcY[s] = 0;
    }
    list.GetSettingInt(&picSrcX[s], Key(prefix, "PicSrcX", s + 1));
    list.GetSettingInt(&picSrcY[s], Key(prefix, "PicSrcY", s + 1));
  }
  ReadInt(list, prefix, "TateYoko", &tateYoko);
  ReadInt(list, prefix, "ClickSound", &clickSound);
  ReadInt(list, prefix, "BadSound", &badSound);
  ReadInt(list, prefix, "EnterSound", &enterSound);
  ReadInt(list, prefix, "ExitSound", &exitSound);
  ReadInt(list, prefix, "VolumeType", &volumeType);
  ReadInt(list, prefix, "EnterWait", &enterWait);
  ReadInt(list, prefix, "ExitWait", &exitWait);
  // Filename is read as a string and Mend does not check it.
  list.GetSettingString(&filename, Key(prefix, "Filename"));
}

void CButtonSetup::Mend(std::string_view prefix) {
  // Each check below logs the value it replaces, so a bad setting shows in the log with the
  // button's prefix.
  MendValue(&clickTime, clickTime < 0, 0, prefix, "click time");
  // Sizes and places stay where sums of a few of them cannot overflow.
  for (int* size : {&sizeX, &sizeY, &checkSizeX, &checkSizeY}) {
    MendValue(size, *size < 0, 0, prefix, "size");
    MendValue(size, *size > kMaxButtonSize, kMaxButtonSize, prefix, "size");
  }
  for (int* place : {&printX, &printY, &checkDeltaX, &checkDeltaY, &checkPicX, &checkPicY, &picSrcX[0], &picSrcX[1],
                     &picSrcX[2], &picSrcX[3], &picSrcY[0], &picSrcY[1], &picSrcY[2], &picSrcY[3]}) {
    MendValue(place, *place != ClampPlace(*place), ClampPlace(*place), prefix, "position");
  }
  // Any print mode outside 0..2 becomes 2.
  MendValue(&printMode, printMode < 0 || printMode > 2, 2, prefix, "print mode");
  for (int s = 0; s < kButtonStates; ++s) {
    MendValue(&animePattern[s], animePattern[s] < 1, 1, prefix, "pattern count");
    MendValue(&animeSpeed[s], animeSpeed[s] < 1, 1, prefix, "animation speed");
    // Any animation type outside 0..8 becomes 1, not 0.
    MendValue(&animeType[s], animeType[s] < 0 || animeType[s] > 8, 1, prefix, "animation type");
  }
  for (int* sound : {&clickSound, &badSound, &enterSound, &exitSound}) {
    // 0..127 is what the button code's 7-bit sound field holds, so packing never masks a sound
    // into another number.
    MendValue(sound, *sound < 0 || *sound > 127, 0, prefix, "sound number");
  }
  // 0..7 fits the button code's 3-bit volume class field.
  MendValue(&volumeType, volumeType < 0 || volumeType > 7, 0, prefix, "volume class");
  MendValue(&enterWait, enterWait < 0, 0, prefix, "enter wait");
  MendValue(&exitWait, exitWait < 0, 0, prefix, "exit wait");
}

}  // namespace qvx
