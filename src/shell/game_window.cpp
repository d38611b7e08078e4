// Window messages reaching the game: window-level ones, mouse and keys.
#include "graphics/screen.h"
#include "modes/common_general.h"
#include "persist/system_file.h"
#include "shell/game.h"
#include "shell/game_message_host.h"

namespace qvx {

bool CGame::IsFullScreen() const { return platform_.window->IsFullScreen(); }

void CGame::EnterFullScreen(bool quiet) {
  // When already in full screen nothing changes, so repeated calls do nothing. The choice is
  // written to the system file before the switch.
  if (IsFullScreen()) return;
  if (systemFile_ != nullptr) systemFile_->SetInt(sysfile::kFullScreen, 1);
  if (!quiet) BeforeFullScreenSwitch();
  platform_.window->SetFullScreen(true);
  if (!quiet) AfterFullScreenSwitch();
  RequestFullRedraw();
  // While wheelLock_ is above 0, WM_MOUSEWHEEL is dropped and the Up and Down keys do not stand in
  // for the wheel.
  wheelLock_ = 2;
}

void CGame::LeaveFullScreen(bool quiet) {
  // Mirrors EnterFullScreen: it does nothing when already windowed, records 0 in the system file,
  // and skips the before and after hooks when quiet is set.
  if (!IsFullScreen()) return;
  if (systemFile_ != nullptr) systemFile_->SetInt(sysfile::kFullScreen, 0);
  if (!quiet) BeforeFullScreenSwitch();
  platform_.window->SetFullScreen(false);
  if (!quiet) AfterFullScreenSwitch();
  RequestFullRedraw();
  wheelLock_ = 2;
}

void CGame::ToggleFullScreen(bool quiet) {
  if (IsFullScreen()) {
    LeaveFullScreen(quiet);
  } else {
    EnterFullScreen(quiet);
  }
}

bool CGame::IsKeyPressed(int code) const {
  // A code pressed as given wins. Otherwise the game key codes below fall back to virtual keys;
  // for example, game_key::kLeft is true while VK_LEFT is held. Unmapped codes give false.
  if (keys_.IsPressed(code)) return true;
  switch (code) {
    case game_key::kPageDown:
      return keys_.IsPressed(win::VK_NEXT);
    case game_key::kPageUp:
      return keys_.IsPressed(win::VK_PRIOR);
    case game_key::kLeft:
      return keys_.IsPressed(win::VK_LEFT);
    case game_key::kRight:
      return keys_.IsPressed(win::VK_RIGHT);
    case game_key::kUp:
      return keys_.IsPressed(win::VK_UP);
    case game_key::kDown:
      return keys_.IsPressed(win::VK_DOWN);
    case game_key::kSpace:
      return keys_.IsPressed(win::VK_SPACE);
    case game_key::kEnter:
      return keys_.IsPressed(win::VK_RETURN);
    default:
      return false;
  }
}

void CGame::HandleKeyDown(int key) {
  // In debug mode a key first moves through the debug parameters, and the normal handling below
  // still runs for the same key.
  if (debugMode_) {
    switch (key) {
      case win::VK_UP:
      case win::VK_NUMPAD8:
        debugParam_.MoveRow(-1);
        break;
      case win::VK_DOWN:
      case win::VK_NUMPAD2:
        debugParam_.MoveRow(1);
        break;
      case win::VK_PRIOR:
      case win::VK_INSERT:
        debugParam_.MovePage(-1);
        break;
      case win::VK_NEXT:
        debugParam_.MovePage(1);
        break;
      case win::VK_LEFT:
      case win::VK_NUMPAD4:
      case win::VK_RIGHT:
      case win::VK_NUMPAD6: {
        // Left and numpad 4 step by -1, Right and numpad 6 by +1. The lambdas let the debug view
        // read and write game variables.
        const int delta = key == win::VK_LEFT || key == win::VK_NUMPAD4 ? -1 : 1;
        debugParam_.ChangeValue(
            delta, shiftHeld_, ctrlHeld_, [this](int n) { return variables_.Get(n); },
            [this](int n, int value) { variables_.Set(n, value); });
        break;
      }
      default:
        break;
    }
  }
  switch (key) {
    case win::VK_SHIFT:
      shiftHeld_ = true;
      // Each Shift press flips skipKeyState_ between 0 and 1, and Control sets it to 1. Only
      // Control's key-up resets it.
      skipKeyState_ = skipKeyState_ ? 0 : 1;
      break;
    case win::VK_CONTROL:
      ctrlHeld_ = true;
      skipKeyState_ = 1;
      break;
    case win::VK_ESCAPE:
      // Both quit keys do nothing during name input or while their exit-off flag is set.
      if (currentMode_ != mode::kNameInput && escKeyExitOff_ == 0) RequestQuit();
      break;
    case win::VK_F9:
      if (currentMode_ != mode::kNameInput && f9KeyExitOff_ == 0) RequestQuit();
      break;
    case win::VK_F12:
      ToggleFullScreen(true);
      break;
    case win::VK_F4:
    case win::VK_F5:
      // Quick fast-forward starts only while a message is printing outside a scene replay, and
      // only with F4's or F5's permission flag set. F4 passes true.
      if (currentMode_ == mode::kPrintMessage && !IsSceneReplay() && (key == win::VK_F4 ? f4Ok_ : f5Ok_)) {
        StartQuickFastForward(key == win::VK_F4);
      }
      break;
    case win::VK_UP:
    case win::VK_NUMPAD8:
      keys_.Press(win::VK_UP);
      // Up acts as one wheel notch forward (+WHEEL_DELTA) and Down as one notch back, unless the
      // wheel lock is still held.
      if (wheelLock_ <= 0) {
        wheelArrived_ = true;
        lastWheelDelta_ = win::WHEEL_DELTA;
      }
      break;
    case win::VK_DOWN:
    case win::VK_NUMPAD2:
      keys_.Press(win::VK_DOWN);
      if (wheelLock_ <= 0) {
        wheelArrived_ = true;
        lastWheelDelta_ = -win::WHEEL_DELTA;
      }
      break;
    case win::VK_LEFT:
    case win::VK_NUMPAD4:
      keys_.Press(win::VK_LEFT);
      break;
    case win::VK_RIGHT:
    case win::VK_NUMPAD6:
      keys_.Press(win::VK_RIGHT);
      break;
    case win::VK_PRIOR:
    case win::VK_INSERT:
      // Insert counts as Page Up, and Delete as Page Down.
      keys_.Press(win::VK_PRIOR);
      break;
    case win::VK_DELETE:
      keys_.Press(win::VK_NEXT);
      break;
    case win::VK_SUBTRACT:
      SetBossScreen(!bossScreen_);
      break;
    case win::VK_ADD:
      debugParam_.StepLevel();
      break;
    case win::VK_MULTIPLY:
      // Each line is stamped with the compile date through __DATE__.
      AddDebugLine("PomuDirectXLib : qvx , " __DATE__);
      AddDebugLine("POMULIB : qvx , " __DATE__);
      AddDebugLine("QVXUtilLib : qvx , " __DATE__);
      AddDebugLine("QVXLib : qvx , " __DATE__);
      break;
    default:
      break;
  }
}

bool CGame::HandleInputMessage(const WindowMessage& message) {
  using namespace win;
  switch (message.message) {
    case WM_MOUSEMOVE: {
      mouse_.SetPosition(PointParamX(message.lparam), PointParamY(message.lparam));
      // Held state is re-read from the button flags on every move. A button found down while not
      // held is marked through SetHeld, and one found up while held is released through SetButton.
      const uint64_t bits[kMouseButtons] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};
      for (int b = 0; b < kMouseButtons; ++b) {
        bool down = (message.wparam & bits[b]) != 0;
        if (down && !mouse_.IsHeld(b)) mouse_.SetHeld(b, true);
        if (!down && mouse_.IsHeld(b)) mouse_.SetButton(b, false);
      }
      return true;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      // Left maps to 0, right to 1 and middle to 2. clickLatch_ records that the press happened.
      int b = message.message == WM_LBUTTONDOWN ? 0 : message.message == WM_RBUTTONDOWN ? 1 : 2;
      mouse_.SetButton(b, true);
      clickLatch_[b] = true;
      return true;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      int b = message.message == WM_LBUTTONUP ? 0 : message.message == WM_RBUTTONUP ? 1 : 2;
      mouse_.SetButton(b, false);
      return true;
    }
    case WM_MOUSEWHEEL:
      if (wheelLock_ > 0) return true;
      // The distance is the signed high word of wparam; for example, 0xFF88 becomes -120, one
      // notch toward the user.
      lastWheelDelta_ = static_cast<int16_t>((message.wparam >> 16) & 0xFFFF);
      wheelArrived_ = true;
      return true;
    case WM_KEYDOWN: {
      // Only the low byte is the key code. Codes 64 to 90, which include the letters A to Z, are
      // recorded in keys_ but skip HandleKeyDown, leaving them to HandleShortcuts.
      int key = static_cast<int>(message.wparam & 0xFF);
      keys_.Press(key);
      if (key < 64 || key > 90) HandleKeyDown(key);
      return true;
    }
    case WM_KEYUP: {
      int key = static_cast<int>(message.wparam & 0xFF);
      // Only Shift and Control have key-up handling here; Control also clears skipKeyState_.
      if (key == VK_SHIFT) {
        shiftHeld_ = false;
        keys_.Release(VK_SHIFT);
      } else if (key == VK_CONTROL) {
        keys_.Release(VK_CONTROL);
        skipKeyState_ = 0;
        ctrlHeld_ = false;
      }
      return true;
    }
    case WM_CHAR:
      // Typed characters go to the text entry box when there is one.
      return true;
    default:
      return false;
  }
}

bool CGame::WindowProc(const WindowMessage& message, int64_t* result) {
  using namespace win;
  *result = 0;
  switch (message.message) {
    case WM_MOVE:
      // The position is saved only while windowed, so a full-screen position never replaces it.
      if (!IsFullScreen() && systemFile_ != nullptr) {
        int x = 0, y = 0;
        platform_.window->GetPosition(&x, &y);
        systemFile_->SetInt(sysfile::kWindowX, x);
        systemFile_->SetInt(sysfile::kWindowY, y);
      }
      RequestFullRedraw();
      return true;
    case WM_SIZE:
      // Maximising the window becomes a quiet switch to full screen.
      if (message.wparam == SIZE_MAXIMIZED) EnterFullScreen(true);
      return true;
    case WM_PAINT:
      RequestFullRedraw();
      return true;
    case WM_CLOSE:
      // Music stops, and game-wide variables and player names go to the system file, before the
      // quit flag is set.
      StopMusic(-1);
      if (systemFile_ != nullptr) {
        variables_.StoreGameWide(*systemFile_);
        StorePlayerNames();
      }
      quitRequested_ = true;
      return false;  // the default handling destroys the window
    case WM_ACTIVATEAPP:
      // A non-zero wparam means the app is being activated; only then is the screen redrawn.
      if (message.wparam != 0) RequestFullRedraw();
      return true;
    case WM_SETCURSOR:
      platform_.window->ShowSystemCursor(false);
      return true;
    case WM_SYSKEYDOWN:
      // Alt+Enter toggles full screen. Other system keys return false and go to the default
      // handling.
      if ((message.wparam & 0xFF) == static_cast<uint64_t>(VK_RETURN)) {
        ToggleFullScreen(true);
        return true;
      }
      return false;
    case MM_MCINOTIFY:
      *result = 1;
      return true;
    default:
      // Other messages go to the input handler, which returns false for the ones it ignores.
      return HandleInputMessage(message);
  }
}

// The names the game holds (the player's, the system file's or the project's defaults) go into the
// system file; a name still standing as its placeholder leaves the field empty, so the project's
// default can take its place on the next start.
void CGame::StorePlayerNames() {
  // Both the system file and the message parts are needed; if either is missing, the stored names
  // stay as they were.
  if (systemFile_ == nullptr || !messageParts_) return;
  const MarkupStrings& strings = messageParts_->strings;
  systemFile_->SetText(sysfile::kFamilyName, sysfile::kNameSize, strings.HasFamilyName() ? strings.FamilyName() : "");
  systemFile_->SetText(sysfile::kGivenName, sysfile::kNameSize, strings.HasGivenName() ? strings.GivenName() : "");
}

void CGame::PlayShortcutSound(int setting) {
  // The settings hold a system sound number + 1; 0 or less plays nothing.
  if (setting > 0) PlaySystemSound(setting - 1, 0);
}

int CGame::HandleShortcuts(int currentModeId) {
  CCommonGeneral* current = GetMode(currentModeId);
  auto leaveFor = [&](int target, int sound) {
    // Plays the sound, tells the target which mode to return to, lets the current mode build its
    // exit screen, and returns the target id.
    PlayShortcutSound(sound);
    if (CCommonGeneral* mode = GetMode(target)) mode->SetParameter(currentModeId);
    if (current != nullptr) current->CreateExitScreen();
    return target;
  };
  // L, S and C are tried in that order, so with several keys down the first match wins. Each
  // shortcut needs its mode to exist.
  if (keys_.IsPressed('L') && GetMode(mode::kLoad) != nullptr) return leaveFor(mode::kLoad, shortcutLoadSound_);
  if (keys_.IsPressed('S') && GetMode(mode::kSave) != nullptr) return leaveFor(mode::kSave, shortcutSaveSound_);
  if (keys_.IsPressed('C') && GetMode(mode::kConfig) != nullptr) return leaveFor(mode::kConfig, shortcutConfigSound_);
  // The system menu's own extra keys, and quick save and quick load, join with those screens.
  if (GetMode(mode::kSystemMenu) != nullptr &&
      (keys_.IsPressed('M') || keys_.IsPressed('O') ||
       (optionStartMouseButton_ >= 0 && optionStartMouseButton_ < kMouseButtons &&
        mouse_.IsPressed(optionStartMouseButton_)))) {
    // The menu opens on M, on O, or on the configured mouse button when it lies within
    // 0..kMouseButtons-1. Save, Load and Config are also given the current mode, so screens
    // reached from the menu lead back to where it was opened.
    for (int id : {mode::kSave, mode::kLoad, mode::kConfig}) {
      if (CCommonGeneral* mode = GetMode(id)) mode->SetParameter(currentModeId);
    }
    return leaveFor(mode::kSystemMenu, shortcutSystemMenuSound_);
  }
  // -1 means no shortcut was taken.
  return -1;
}

}  // namespace qvx
