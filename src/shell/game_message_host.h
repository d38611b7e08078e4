// The message mode joined to the game object: the game's services as the mode's host, and the parts
// the game keeps for it (the backlog store, the font renderer, the text renderer and, until the
// message window arrives, the plain box).
#pragma once

#include <memory>
#include <string_view>

#include "scenario/backlog_store.h"
#include "scenario/font_text_renderer.h"
#include "scenario/message_host.h"
#include "scenario/message_markup.h"
#include "scenario/plain_message_box.h"
#include "scenario/window_design_painter.h"
#include "shell/game_choice_host.h"

namespace qvx {

class CGame;
class CMyFont;
class CCommonGeneral;
struct MyFontSettings;

class GameMessageHost : public MessageHost {
 public:
  explicit GameMessageHost(CGame* game);

  MessageInput ReadInput() override;
  void Resume() override;
  bool IsSkipOn() const override;
  void SetSkip(bool on) override;
  bool IsAutoModeOn() const override;
  void SetAutoMode(bool on) override;
  int GetMessageSpeed() const override;
  bool IsSkipUnreadSet() const override;
  bool TakeMessageVoice(int* lengthMs) override;
  bool IsVoicePlaying() const override;
  void MarkMessageRead(int32_t id) override;
  bool IsMessageRead(int32_t id) const override;
  void AddBacklogLine(std::string_view text, uint32_t colour) override;
  int GetFrameSteps() override;
  int GetLastFrameMs() const override;
  int GetForcedAuto() const override;
  bool AreClicksDisabled() const override;
  bool IsSkipDisabled() const override;
  bool AreMenusDisabled() const override;
  bool IsSceneReplay() const override;
  bool IsCutinFeatureOn() const override { return cutinFeature_; }
  bool HasMode(int id) const override;
  void SetReturnMode(int target, int returnTo) override;
  void PlaySystemSound(int number, int volumeClass) override;
  int HandleShortcuts() override;
  bool TakeSkipFilmPress() override;
  int32_t PollWindowButtons() override;
  void ResetWindowButtons() override;
  void ShowWindowButtons() override;
  void DrawTransition(int transition, int step, int steps) override;
  void DrawUpperLayers() override;
  void RequestFullRedraw() override;
  bool IsFullRedraw() const override;

  // The voice command started a message voice of this length (the next message waits for it).
  void NoteMessageVoice(int lengthMs) {
    voicePending_ = true;
    voiceMs_ = lengthMs;
  }

 private:
  CGame* game_;
  int hideButton_ = 1;  // "windowOffMouseButton": 0 left, 1 right, 2 middle; other values none
  bool cutinFeature_ = false;
  bool voicePending_ = false;
  int voiceMs_ = 0;
};

class GameMessageParts {
 public:
  // Reads the text settings of the game list ("defaultFont", the ruby keys, "codeByte",
  // "santenUseFlag", "dashUseFlag", the default names) and creates the font renderer; the screen and
  // the picture resources must exist. The backlog store takes "init\BackLog.xtx" and starts cleared.
  explicit GameMessageParts(CGame* game);
  ~GameMessageParts();

  BacklogStore backlog;
  std::unique_ptr<CMyFont> font;
  FontTextRenderer renderer{nullptr};
  PlainMessageBox plainBox;
  // The window designs and the wait cursor; made with the floating layers (the cursor floats). The
  // message mode falls back to the plain box without them.
  std::unique_ptr<WindowDesignPainter> windowPainter;
  GameMessageHost host;
  GameChoiceHost choiceHost;
  MarkupOptions markup;
  MarkupStrings strings;
};

// The font settings of the game list and the system file.
MyFontSettings ReadFontSettings(const CGame& game);

}  // namespace qvx
