// The choice mode's setup ("init\SelectMessage.xtx"): every key with its default. Counts and steps
// that would divide by zero are held to at least 1 when read.
#pragma once

#include <cstdint>
#include <string>

namespace qvx {

class CNameList;

// A window picture and its rectangle.
struct ChoiceWindowLook {
  int printFlag = 1;
  std::string fileName = "ta_win_select";
  int x = 0, y = 400, width = 800, height = 200;
};

// One digit display of the timer.
struct ChoiceTimerDigits {
  int sizeX = 16, sizeY = 16;
  std::string fileName;
  int digits = 3;
  int stepX = 16;
  int leftAligned = 0;
  int leadingZeros = 0;
  int x = 0, y = 0;
};

struct SelectMessageSettings {
  int useScrollFlag = 0;
  int optionOk = 0;
  int backLogOk = 1;
  ChoiceWindowLook window;
  ChoiceWindowLook timeLimitWindow;
  int firstAppearType = 0;  // 0 none; 1 from the middle outward, 2 top down, 3 bottom up
  int firstAppearTime = 10;
  int clickingTime = 5;
  int animePatternNumber = 8;  // at least 1
  int animeFrame = 1;          // at least 1
  int animeReverse = 0;
  int animePrintType = 0;
  int backPrintMode = 0;  // 0 back colour, 1 back picture, 2 the effect layers' scene
  int backColorR = 0, backColorG = 0, backColorB = 0;
  std::string backFileName = "sel_bg";
  int messagePrintX = 66, messagePrintY = 383;
  int messageNextX = 0, messageNextY = 30;
  int cursorSizeX = 469, cursorSizeY = 27;
  int cursorDeltaX = -8, cursorDeltaY = -2;
  int fontSize = 24;
  std::string cursorFileName = "ta_select01";
  int messagePrintGyo = 4;
  std::string backlogMessage;  // "#" + the pictogram for the foot + "選択肢", in CP932
  uint32_t backlogMessageColour = 0x40C0FF;
  uint32_t backlogSelectColour = 0xC0E8FF;
  int selectSound = 0;
  int windowOffSound = -1, windowOnSound = -1;
  int backlogSound = -1;
  int timeLimitOptionOk = 0;
  int timerPrintType = 1;  // 0 none, 1 colour bar, 2 picture bar, 3 frames, 4 frames with cross-fade
  int timerColorR1 = 0, timerColorG1 = 255, timerColorB1 = 0;
  int timerColorR2 = 255, timerColorG2 = 0, timerColorB2 = 0;
  std::string fileNameTimer;
  int timerPicSizeX = 100, timerPicSizeY = 32;  // types 2..4: -1 until the picture gives its size
  int timerPicNumber = 1;                       // at least 1
  int timerPrintX = 0, timerPrintY = 0;
  int timerBarHoukou = 1;      // 0 height kept at the bottom, 1 width from the left, 2 height from the top,
                               // 3 width from the right
  int timerTimePrintFlag = 0;  // 2: seconds; 3..5: seconds and a second display of the fraction
  ChoiceTimerDigits seconds;
  ChoiceTimerDigits fraction;

  SelectMessageSettings();
  void Read(const CNameList& list);
};

}  // namespace qvx
