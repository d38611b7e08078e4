/*
 * Fills SelectMessageSettings key by key from a setup list, and a key the list lacks keeps a
 * default. Several defaults are values read earlier in the same call, such as the time-limit
 * window from the normal window and the fraction digits from the seconds digits, so the order of
 * the reads matters. Values used as counts, sizes or indices are clamped as they are read.
 */
#include "scenario/select_message_settings.h"

#include <algorithm>

#include "base/name_list.h"

namespace qvx {
namespace {

// "#", the foot pictogram and "選択肢".
constexpr char kDefaultBacklogMessage[] = "\x23\x91\xab\x91\x49\x91\xf0\x8e\x88";

// Clamps each channel to 0..255 and packs the result as 0xRRGGBB; (64, 192, 255) gives 0x40C0FF.
uint32_t PackColour(int r, int g, int b) {
  return static_cast<uint32_t>(std::clamp(r, 0, 255)) << 16 | static_cast<uint32_t>(std::clamp(g, 0, 255)) << 8 |
         static_cast<uint32_t>(std::clamp(b, 0, 255));
}

}  // namespace

// Read uses the current backlogMessage as its fallback, so a second Read keeps the text the first
// one set.
SelectMessageSettings::SelectMessageSettings() : backlogMessage(kDefaultBacklogMessage) {}

void SelectMessageSettings::Read(const CNameList& list) {
  auto get = [&](const std::string& key, int fallback) {
    int value = fallback;
    list.GetSettingInt(&value, key);
    return value;
  };
  // The fallback is taken by value and overwritten only when the list holds the key.
  auto text = [&](const std::string& key, std::string fallback) {
    list.GetSettingString(&fallback, key);
    return fallback;
  };

  useScrollFlag = get("useScrollFlag", 0);
  optionOk = get("optionOk", 0);
  backLogOk = get("backLogOk", 1);
  // Turning the option on forces the backlog on, whatever backLogOk says.
  if (optionOk != 0) backLogOk = 1;

  window.printFlag = get("windowPrintFlag", 1);
  window.fileName = text("windowFileName", "ta_win_select");
  window.x = get("windowPrintX", 0);
  window.y = get("windowPrintY", 400);
  window.width = get("windowSizeX", 800);
  window.height = get("windowSizeY", 200);
  // The time-limit window defaults to the normal window just read, so a list that gives only the
  // window keys styles both windows.
  timeLimitWindow.printFlag = get("timeLimitWindowPrintFlag", window.printFlag);
  timeLimitWindow.fileName = text("timeLimitWindowFileName", window.fileName);
  timeLimitWindow.x = get("timeLimitWindowPrintX", window.x);
  timeLimitWindow.y = get("timeLimitWindowPrintY", window.y);
  timeLimitWindow.width = get("timeLimitWindowSizeX", window.width);
  timeLimitWindow.height = get("timeLimitWindowSizeY", window.height);

  firstAppearType = get("firstAppearType", 0);
  // Types outside 1..3 become 0, and with type 0 the appear time is forced to 0.
  if (firstAppearType < 1 || firstAppearType > 3) firstAppearType = 0;
  firstAppearTime = firstAppearType != 0 ? std::max(0, get("firstAppearTime", 10)) : 0;
  clickingTime = get("clickingTime", 5);
  animePatternNumber = std::max(1, get("animePatternNumber", 8));
  animeFrame = std::max(1, get("animeFrame", 1));
  animeReverse = get("animeReverse", 0);
  animePrintType = get("animePrintType", 0);

  backPrintMode = get("backPrintMode", 0);
  // Back colours are read only in mode 0 and the back picture only in mode 1; in other modes these
  // members keep their earlier values.
  if (backPrintMode == 0) {
    backColorR = get("backColorR", 0);
    backColorG = get("backColorG", 0);
    backColorB = get("backColorB", 0);
  } else if (backPrintMode == 1) {
    backFileName = text("backFileName", "sel_bg");
  }

  messagePrintX = get("messagePrintX", 66);
  messagePrintY = get("messagePrintY", 383);
  messageNextX = get("messageNextX", 0);
  messageNextY = get("messageNextY", 30);
  cursorSizeX = std::max(0, get("cursorSizeX", 469));
  cursorSizeY = std::max(0, get("cursorSizeY", 27));
  cursorDeltaX = get("cursorDeltaX", -8);
  cursorDeltaY = get("cursorDeltaY", -2);
  // The font size is held to 1..64 and the line count to 0..64.
  fontSize = std::clamp(get("fontSize", 24), 1, 64);
  cursorFileName = text("cursorFileName", "ta_select01");
  messagePrintGyo = std::clamp(get("messagePrintGyo", 4), 0, 64);

  backlogMessage = text("backlogMessage", backlogMessage);
  backlogMessageColour =
      PackColour(get("backlogMessageColorR", 64), get("backlogMessageColorG", 192), get("backlogMessageColorB", 255));
  backlogSelectColour =
      PackColour(get("backlogSelectColorR", 192), get("backlogSelectColorG", 232), get("backlogSelectColorB", 255));
  selectSound = get("selectSound", 0);
  windowOffSound = get("windowOffSound", -1);
  windowOnSound = get("windowOnSound", -1);
  backlogSound = get("backlogSound", -1);
  timeLimitOptionOk = get("timeLimitOptionOk", 0);

  timerPrintType = get("timerPrintType", 1);
  // An out-of-range type becomes 0 (no timer), not the nearest type.
  if (timerPrintType < 0 || timerPrintType > 4) timerPrintType = 0;
  timerColorR1 = get("timerColorR1", 0);
  timerColorG1 = get("timerColorG1", 255);
  timerColorB1 = get("timerColorB1", 0);
  timerColorR2 = get("timerColorR2", 255);
  timerColorG2 = get("timerColorG2", 0);
  timerColorB2 = get("timerColorB2", 0);
  fileNameTimer = text("fileNameTimer", "");
  // Types 2..4 take the picture's size unless the list gives one (-1: not given).
  const bool pictureTimer = timerPrintType >= 2;
  // For picture types the default is -1, so a size missing from the list stays unset until the
  // picture supplies one.
  timerPicSizeX = get("timerPicSizeX", pictureTimer ? -1 : 100);
  timerPicSizeY = get("timerPicSizeY", pictureTimer ? -1 : 32);
  timerPicNumber = std::max(1, get("timerPicNumber", 1));
  timerPrintX = get("timerPrintX", 0);
  timerPrintY = get("timerPrintY", 0);
  timerBarHoukou = get("timerBarHoukou", 1);

  timerTimePrintFlag = get("timerTimePrintFlag", 0);
  seconds.sizeX = get("timerTimeFontSizeX", 16);
  seconds.sizeY = get("timerTimeFontSizeY", 16);
  seconds.fileName = text("fileNameTimerTime", "");
  seconds.digits = get("timerTimeKeta", 3);
  // The step defaults to the glyph width just read.
  seconds.stepX = get("timerTimeFontNextX", seconds.sizeX);
  seconds.leftAligned = get("timerTimeLeftFlag", 0);
  seconds.leadingZeros = get("timerTimeUpzeroFlag", 0);
  seconds.x = get("timerTimePrintX", 0);
  seconds.y = get("timerTimePrintY", 0);
  // Below flag 3, fraction is not read and keeps its earlier values.
  if (timerTimePrintFlag >= 3) {
    fraction.sizeX = get("timerTimeFontSizeX2", seconds.sizeX);
    fraction.sizeY = get("timerTimeFontSizeY2", seconds.sizeY);
    fraction.fileName = text("fileNameTimerTime2", seconds.fileName);
    // The default is flag - 2 held to 1..3: flag 3 gives 1 digit, 4 gives 2, and 5 gives 3.
    fraction.digits = get("timerTimeKeta2", std::clamp(timerTimePrintFlag - 2, 1, 3));
    fraction.stepX = get("timerTimeFontNextX2", seconds.stepX);
    fraction.leftAligned = get("timerTimeLeftFlag2", seconds.leftAligned);
    fraction.leadingZeros = get("timerTimeUpzeroFlag2", seconds.leadingZeros);
    // The default places the fraction right after the seconds: x 0 with 3 digits of width 16 gives
    // 48.
    fraction.x = get("timerTimePrintX2", seconds.x + seconds.digits * seconds.sizeX);
    fraction.y = get("timerTimePrintY2", seconds.y);
  }
}

}  // namespace qvx
