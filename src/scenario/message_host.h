// What the message mode needs around it, as three small interfaces: the game's services (input,
// resuming the script, skip and automatic modes, settings, read marks, the backlog, mode requests),
// the text renderer (cells of a marked line to the screen) and the message window painter. The game
// connects the real ones (scenario/game_message_host.h); tests connect their own.
#pragma once

#include <cstdint>
#include <string_view>

#include "scenario/message_markup.h"

namespace qvx {

// The volume class of the system sounds a mode plays of its own accord (not for a button).
constexpr int kPlainSoundClass = 0;

// The input of this frame as the message mode reads it.
struct MessageInput {
  bool leftPressed = false;
  bool rightPressed = false;
  bool leftHeld = false;
  bool rightHeld = false;
  int wheel = 0;            // +1 turned up (away from the player), -1 down, 0 none
  bool enter = false;       // key 13
  bool space = false;       // key 32
  bool keyA = false;        // key 65
  bool hideButton = false;  // the configured hide button (the window-off mouse button)
};

class MessageHost {
 public:
  virtual ~MessageHost() = default;

  virtual MessageInput ReadInput() = 0;
  // The script may go on.
  virtual void Resume() = 0;

  // Skip (the game's skip flag) and the player's automatic mode (configuration).
  virtual bool IsSkipOn() const = 0;
  virtual void SetSkip(bool on) = 0;
  virtual bool IsAutoModeOn() const = 0;
  virtual void SetAutoMode(bool on) = 0;
  // The configured message speed (0..4 expected; clamped by the mode) and skip-unread setting.
  virtual int GetMessageSpeed() const = 0;
  virtual bool IsSkipUnreadSet() const = 0;

  // A voice was started for the message now arriving: true once, with its length in ms.
  virtual bool TakeMessageVoice(int* lengthMs) = 0;
  // A message voice is still sounding.
  virtual bool IsVoicePlaying() const = 0;

  // Read marks by message id ((script << 16) | message number); -1 is never marked.
  virtual void MarkMessageRead(int32_t id) = 0;
  virtual bool IsMessageRead(int32_t id) const = 0;

  // The backlog store: a line and its colour (0xRRGGBB).
  virtual void AddBacklogLine(std::string_view text, uint32_t colour) = 0;

  // Frame bookkeeping.
  virtual int GetFrameSteps() = 0;  // frame steps elapsed this frame (at least 1)
  virtual int GetLastFrameMs() const = 0;

  // Script-set states.
  virtual int GetForcedAuto() const = 0;  // 0 off, n >= 1 on with message speed n - 1
  virtual bool AreClicksDisabled() const = 0;
  virtual bool IsSkipDisabled() const = 0;
  virtual bool AreMenusDisabled() const = 0;
  virtual bool IsDemo() const { return false; }
  virtual bool IsSceneReplay() const { return false; }
  virtual bool IsCutinFeatureOn() const { return false; }

  // Mode requests. A mode that has no screen yet is not requested (the game would stop there).
  virtual bool HasMode(int id) const = 0;
  // Tells mode `target` to return to `returnTo` when it is done.
  virtual void SetReturnMode(int target, int returnTo) = 0;
  // The snapshot a save may follow (taken before the backlog or the system menu opens).
  virtual void TakeSnapshot() {}
  // System sound `number` (0-based) with a button's volume class (its "%sVolumeType"); the modes' own
  // sounds use kPlainSoundClass.
  virtual void PlaySystemSound(int number, int volumeClass) = 0;
  // The game's shortcut keys: a mode to enter, or -1.
  virtual int HandleShortcuts() { return -1; }
  // The skip-film button was used this frame (the game has set its fast-forward flags).
  virtual bool TakeSkipFilmPress() { return false; }
  // The message window's buttons: a button code, or -1.
  virtual int32_t PollWindowButtons() { return -1; }
  // The message window's buttons start afresh (entering the message or the choice mode), so a
  // button pointed at before does not answer for it now.
  virtual void ResetWindowButtons() {}
  // The message window's buttons are shown this frame (the game draws them after the modes).
  virtual void ShowWindowButtons() {}
  // The screen transition of the overrap kind at `step` of `steps`.
  virtual void DrawTransition(int /*transition*/, int /*step*/, int /*steps*/) {}
  // The effect layers' upper pass (layer 15), drawn over the page or the choice rows; the game draws
  // layers 0 to 14 before the mode.
  virtual void DrawUpperLayers() {}
  // The effect layers advance by the frame steps the mode used.
  virtual void AdvanceEffects(int /*steps*/) {}

  // Redraw control.
  virtual void RequestFullRedraw() = 0;
  virtual bool IsFullRedraw() const = 0;
};

// How the text of one line is drawn.
struct MessageTextStyle {
  int size = 24;
  int spacing = 1;
  uint32_t colour = 0xFFFFFF;  // 0xRRGGBB
  int32_t shadow = 0;          // 0xRRGGBB, or -1 for none
  int nextY = 30;              // step between rows of one line
};

class MessageTextRenderer {
 public:
  virtual ~MessageTextRenderer() = default;
  // Lays out the whole line and draws its cells [start, end) at (x, y), rows below each other by
  // style.nextY. Returns the line's cells - end (negative when the line ends before `end`).
  virtual int DrawCells(const MarkedLine& line, const MessageTextStyle& style, int x, int y, int start, int end) = 0;
};

// What the window painter is asked to draw each frame a window page is shown (a full-screen page
// has no window).
struct MessageWindowRequest {
  bool fullRedraw = false;
  bool nameWindow = false;  // a name window is wanted
  // The text area: the box around the name and the text lines.
  int x = 0, y = 0, width = 0, height = 0;
};

class MessageWindowPainter {
 public:
  virtual ~MessageWindowPainter() = default;
  virtual void DrawWindow(const MessageWindowRequest& request) = 0;
  // The page is complete: the wait cursor's place (window kind: the painter's own place; full kind:
  // right after the last character).
  virtual void PlaceWaitCursor(bool fullKind, int x, int y) = 0;
  // A translucent box (cut-in backdrops): colour components 0..255, opacity in percent.
  virtual void DrawBox(int x, int y, int width, int height, int r, int g, int b, int percent) = 0;
};

}  // namespace qvx
