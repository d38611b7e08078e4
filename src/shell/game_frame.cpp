// The frame step: one frame of the game, in a fixed order.
#include <algorithm>

#include "effects/effect_system.h"
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "modes/common_general.h"
#include "platform/log.h"
#include "shell/game.h"

namespace qvx {

void CGame::LatchInput() {
  int x = mouse_.GetX(), y = mouse_.GetY();
  // The mouse keeps its last position when the window cannot report the cursor.
  if (platform_.window->GetCursorPosition(&x, &y)) mouse_.SetPosition(x, y);
  // A click that went down and up between two frames still reads as pressed; it reads as held only
  // while the button is really down.
  for (int b = 0; b < kMouseButtons; ++b) {
    if (!clickLatch_[b]) continue;
    bool wasHeld = mouse_.IsHeld(b);
    mouse_.SetButton(b, true);
    if (!wasHeld) mouse_.SetHeld(b, false);
  }
  clickLatch_.fill(false);
  // Only the sign of the last wheel delta counts, so -120 reads as -1, and a frame with no wheel
  // event reads 0.
  mouse_.SetWheel(wheelArrived_ ? (lastWheelDelta_ < 0 ? -1 : (lastWheelDelta_ > 0 ? 1 : 0)) : 0);
  wheelArrived_ = false;
}

void CGame::EndInputFrame() {
  std::array<bool, kMouseButtons> physical{};
  for (int b = 0; b < kMouseButtons; ++b) {
    int physicalButton = b;
    // With swapped buttons, logical buttons 0 and 1 read each other's physical button; higher
    // buttons map straight through.
    if (mouse_.IsSwapped() && b < 2) physicalButton = 1 - b;
    physical[b] = platform_.window->IsMouseButtonDown(physicalButton);
  }
  // The physical state is read after the modes calculated, and the key buffer is emptied so the
  // next frame starts with no keys.
  mouse_.EndFrame(physical);
  keys_.Clear();
}

void CGame::Present() {
  Presenter* presenter = platform_.presenter.get();
  uint32_t* screen = GetScreenBuffer();
  if (presenter == nullptr || screen == nullptr) return;
  bool full = IsFullRedraw();
  PresentRect rects[kMaxDirtyRects];
  int count = 0;
  if (!full) {
    for (int i = 0; i < GetDirtyRectCount(); ++i) {
      DirtyRect d;
      if (GetDirtyRect(i, &d)) rects[count++] = {d.x, d.y, d.w, d.h};
    }
  }
  // A partial frame presents only its dirty rectangles; with none, nothing is copied or presented.
  if (!full && count == 0) return;
  presenter->CopyToSurface(screen, rects, count, full);
  // The present waits for the vertical sync unless noWaitVSync_ is set.
  presenter->PresentToWindow(noWaitVSync_ == 0);
}

int CGame::FrameStep(uint32_t elapsedMs) {
  if (quitRequested_) return 0;
  if (profile_) profile_->BeginFrame(frameTime_);
  // Elapsed times above 0x7FFFFFFF are clamped so the cast to int never turns negative.
  const int elapsed = static_cast<int>(elapsedMs > 0x7FFFFFFFu ? 0x7FFFFFFFu : elapsedMs);
  // The load measurement spans the whole step; EndFrameTiming closes it.
  MeasureFrameLoad(true);
  BeginFrameTiming(elapsed);
  ProfilePart(FramePart::kOther);
  LatchInput();
  if (effects_) effects_->SetPointer(mouse_.GetX(), mouse_.GetY());
  Trace("input");
  BeginDirtyFrame();
  ProfilePart(FramePart::kInput);

  CalculateModes();
  ProfilePart(FramePart::kModes);
  // Input ends only after the modes calculated, so every mode saw this frame's latched clicks.
  EndInputFrame();
  Trace("end-input");
  ProfilePart(FramePart::kInput);
  // Saved areas go back before the layers are composed and before the modes print over them.
  ComputeFloatingLayers();
  ProfilePart(FramePart::kOverlays);
  ComposeEffectLayers();
  ProfilePart(FramePart::kEffects);
  PrintModes();
  ProfilePart(FramePart::kPrint);
  DrawOverlays();
  ProfilePart(FramePart::kOverlays);

  Trace("present");
  // Frames of the movie-printing mode skip the present.
  if (currentMode_ != mode::kPrintMovie) Present();
  ProfilePart(FramePart::kPresent);
  Trace("script");
  // Scripts run after the present, and a mode switch requested this frame is applied last in the
  // step.
  if (scriptLayers_) scriptLayers_->Service();
  ProfilePart(FramePart::kScripts);
  SwitchModeIfRequested();
  ProfilePart(FramePart::kSwitch);
  EndFrameTiming();
  if (profile_) profile_->EndFrame();
  return 0;
}

void CGame::BeginFrameTiming(int elapsed) {
  lastFrameMs_ = elapsed;
  frameSkip_.BeginFrame(elapsed);
  OnFrameSkipBegun();
  // No window button is asked for yet this frame.
  if (windowButtons_) windowButtons_->ClearRequests();
  playTimeMs_ += elapsed;
  catchUpTime_ = lateness_.Update(elapsed, frameTime_, maxSkipFrame_, false);
  // The effect layers advance by the frames this step stands for (at least one); they are told the
  // count as their flag value, which the blinking cels read.
  layerFrames_ = std::max(1, GetSkipFrames(maxSkipFrame_));
  if (effects_) effects_->SetFlagValue(layerFrames_);
}

void CGame::CalculateModes() {
  nextMode_ = -1;
  BeforeModeCalculate();
  if (CCommonGeneral* current = GetMode(currentMode_)) {
    Trace("calculate");
    int request = current->RunCalculate();
    // A request of -1 or a valid mode id is kept, 0 means no request, and any other value is
    // logged and dropped.
    if (request == -1 || IsValidModeId(request)) {
      nextMode_ = request;
    } else if (request != 0) {
      LogError("mode %d asked for mode %d: refused", currentMode_, request);
    }
  }
  AfterModeCalculate();
  for (int id : ExtensionModes(currentMode_, extension::kCalculates)) {
    CCommonGeneral* m = GetMode(id);
    // The extension entry's force bit is handed to the mode, which decides whether it calculates.
    const bool force = (ExtensionEntry(currentMode_, id) & extension::kForceCalculate) != 0;
    if (m != nullptr && m->CanCalculateAsExtension(force)) m->Calculate();
  }
  AfterExtensionCalculate();
}

// A mode that lays its parts between the layer passes (the message and choice modes) draws layer 15
// itself; during its fades the frame step draws it as for any mode.
void CGame::ComposeEffectLayers() {
  Trace("effects");
  const CCommonGeneral* drawing = GetMode(currentMode_);
  // Both conditions are needed: a mode in a fade, with a nonzero phase, leaves the upper layer to
  // the layer pass.
  const bool modeDrawsUpper = drawing != nullptr && drawing->GetFadePhase() == 0 && drawing->DrawsUpperLayer();
  RunEffectLayers(layerFrames_, false, !modeDrawsUpper);
  AfterEffectLayers();
}

void CGame::PrintModes() {
  if (CCommonGeneral* current = GetMode(currentMode_)) {
    Trace("print");
    current->RunPrint();
  }
  AfterModePrint();
  for (int id : ExtensionModes(currentMode_, extension::kPrints)) {
    CCommonGeneral* m = GetMode(id);
    const bool force = (ExtensionEntry(currentMode_, id) & extension::kForcePrint) != 0;
    if (m != nullptr && m->CanPrintAsExtension(force)) m->Print();
  }
  AfterExtensionPrint();
}

void CGame::DrawOverlays() {
  DrawNoticeLayer();
  DrawWindowButtons();
  DrawMessageCursor();
  DrawGameMouse();
  if (CCommonGeneral* current = GetMode(currentMode_)) current->RunExitHooks();
  DrawBossScreen();
  DrawDebugOverlays();
}

void CGame::DrawBossScreen() {
  // Type 1 covers the screen with the set colour, and type 2 with the boss picture when one is
  // loaded; any positive type with a boss screen requests a full redraw.
  if (bossComingType_ <= 0 || !bossScreen_) return;
  RequestFullRedraw();
  if (bossComingType_ == 1) {
    CPicture cover(screenWidth_, screenHeight_);
    cover.Fill(bossR_, bossG_, bossB_);
    cover.PutOpaque(0, 0);
  } else if (bossComingType_ == 2 && bossPicture_ && !bossPicture_->IsEmpty()) {
    bossPicture_->PutAll(0, 0, false);
    AddDirtyRect(0, 0, screenWidth_, screenHeight_);
  }
}

void CGame::SwitchModeIfRequested() {
  // Only a positive request switches: -1 from a mode, like 0, leaves the current mode in place.
  if (nextMode_ <= 0) return;
  BeforeSwitchMode();
  Trace("switch");
  SwitchMode();
  AfterSwitchMode();
  // The frame-skip state restarts after every switch except one into the message mode.
  if (currentMode_ != mode::kPrintMessage) frameSkip_.Reset();
}

void CGame::EndFrameTiming() {
  ++frameCount_;
  // The wheel lock counts down one per frame and stops at zero.
  if (wheelLock_ > 0) --wheelLock_;
  AtFrameEnd();
  frameSkip_.EndFrame();
  MeasureFrameLoad(false);
}

}  // namespace qvx
