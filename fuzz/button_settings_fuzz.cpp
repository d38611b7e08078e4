// Reads arbitrary bytes as a setup list and makes buttons from it under a few prefixes, fresh and
// from another button's setup, as the modes do. Each button gets a small picture with a mask and
// runs frames of pointing, clicking and keys, drawn in every way the button groups draw it; the
// setup it keeps must be within the ranges the button relies on.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/input_state.h"
#include "base/name_list.h"
#include "fuzz_support.h"
#include "graphics/graphics_startup.h"
#include "graphics/picture.h"
#include "ui/button_setup.h"
#include "ui/common_button.h"

namespace {

using namespace qvx;

void CheckSetup(const CButtonSetup& s) {
  bool ok = s.clickTime >= 0 && s.printMode >= 0 && s.printMode <= 2 && s.volumeType >= 0 && s.volumeType <= 7 &&
            s.enterWait >= 0 && s.exitWait >= 0;
  for (int size : {s.sizeX, s.sizeY, s.checkSizeX, s.checkSizeY}) ok = ok && size >= 0 && size <= kMaxButtonSize;
  for (int place : {s.printX, s.printY, s.checkDeltaX, s.checkDeltaY, s.checkPicX, s.checkPicY}) {
    ok = ok && place >= -kMaxButtonPlace && place <= kMaxButtonPlace;
  }
  for (int state = 0; state < kButtonStates; ++state) {
    ok = ok && s.animePattern[state] >= 1 && s.animeSpeed[state] >= 1 && s.animeType[state] >= 0 &&
         s.animeType[state] <= 8;
    ok = ok && s.picSrcX[state] >= -kMaxButtonPlace && s.picSrcX[state] <= kMaxButtonPlace &&
         s.picSrcY[state] >= -kMaxButtonPlace && s.picSrcY[state] <= kMaxButtonPlace;
  }
  for (int sound : {s.clickSound, s.badSound, s.enterSound, s.exitSound}) ok = ok && sound >= 0 && sound <= 127;
  if (!ok) __builtin_trap();
}

// A picture with a mask: opaque and clear patches, so both hit tests answer both ways.
CPicture& ButtonPicture() {
  static CPicture* picture = [] {
    auto* p = new CPicture(48, 40, true);
    for (int i = 0; i < 48 * 40; ++i) {
      p->GetPixels()[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
      p->GetMask()[i] = static_cast<uint8_t>((i / 7) % 3 == 0 ? 0 : (i % 5) * 60);
    }
    return p;
  }();
  return *picture;
}

void Run(CCommonButton& button, const uint8_t* data, size_t size) {
  CheckSetup(button.GetSetup());
  button.SetPicture(&ButtonPicture());
  CMouseStatus mouse;
  CMyKeyStatus keys;
  CInputStatus input(&mouse, &keys);
  const CButtonSetup& s = button.GetSetup();
  const int centreX = static_cast<int>((int64_t{s.printX} * 2 + s.sizeX) / 2);
  const int centreY = static_cast<int>((int64_t{s.printY} * 2 + s.sizeY) / 2);
  for (int frame = 0; frame < 24; ++frame) {
    const uint8_t step = size > 0 ? data[static_cast<size_t>(frame) % size] : 0;
    mouse.EndFrame({false, false, false});
    keys.Clear();
    if (step & 1) {
      mouse.SetPosition(centreX + (step >> 5) - 4, centreY + ((step >> 2) & 7) - 4);
    } else {
      mouse.SetPosition(-50, -50);
    }
    if (step & 2) {
      mouse.SetButton(0, true);
      mouse.SetHeld(0, false);
    }
    if (frame % 5 == 4) keys.Press(step);
    if (frame == 12) button.SetEnabled(false);
    if (frame == 15) button.SetEnabled(true);
    button.Calc(&input, frame % 7 == 6 ? CCommonButton::kFlagLeft : 0);
    button.Draw();
  }
  for (int percent : {0, 37, 100}) {
    button.DrawZoom(percent, 100 - percent, 3, -2, percent);
    button.DrawTranslucent(-3, 5, percent);
    button.DrawSlide(CCommonButton::Slide::kFromRight, percent);
    button.DrawSlide(CCommonButton::Slide::kFromLeft, percent);
    button.DrawSlide(CCommonButton::Slide::kFromTop, percent);
    button.DrawSlide(CCommonButton::Slide::kFromBottom, percent);
    button.DrawOpen(true, percent);
    button.DrawOpen(false, percent);
  }
  for (int state = 0; state < kButtonStates; ++state) {
    for (int pattern = 0; pattern < 3; ++pattern) {
      int x = 0, y = 0;
      button.PatternSource(state, pattern, &x, &y);
    }
  }
  button.IsPointerOver(centreX, centreY);
  button.Calc(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  static const bool ready = InitGraphics(64, 48);
  if (!ready) __builtin_trap();
  CNameList list(2000);
  list.LoadFromBytes(data, size);
  for (std::string_view prefix : {"back", "up", ""}) {
    CCommonButton fresh(&list, prefix);
    Run(fresh, data, size);
    const CButtonSetup next = CButtonSetup::ReadFrom(fresh.GetSetup(), &list, "down");
    CCommonButton beside(next);
    Run(beside, data, size);
    CCommonButton moved(CButtonSetup::ReadFrom(next, INT32_MIN, INT32_MAX, &list, prefix));
    Run(moved, data, size);
  }
  return 0;
}
