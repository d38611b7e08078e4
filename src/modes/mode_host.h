// What a mode asks of the game: the pictures lent to every mode, the input, sound, the back script,
// transitions, the floating layers and the other modes. The game object implements it; tests may
// connect their own.
#pragma once

#include <string>

namespace qvx {

class CCommonGeneral;
class CInputStatus;
class CMouseStatus;
class CNameList;
class CPicture;
class ChoiceHost;
class MessageHost;
class MessageTextRenderer;
class MessageWindowPainter;
struct MarkupOptions;
class MarkupStrings;

// The parts the message and choice modes are built from; the game keeps them for the whole run.
struct MessageModeParts {
  MessageHost* host = nullptr;
  ChoiceHost* choiceHost = nullptr;
  MessageTextRenderer* renderer = nullptr;
  MessageWindowPainter* painter = nullptr;
  const MarkupOptions* markup = nullptr;
  const MarkupStrings* strings = nullptr;
};

class ModeHost {
 public:
  virtual ~ModeHost() = default;

  // The background and second pictures shared by all modes, and the two full-screen captures
  // (0: mode fades and screen captures, 1: mode fades and screen transitions).
  virtual CPicture* GetBackgroundPicture() = 0;
  virtual CPicture* GetSecondPicture() = 0;
  virtual CPicture* GetCapturePicture(int index) = 0;
  virtual int GetScreenWidth() const = 0;
  virtual int GetScreenHeight() const = 0;

  // Input.
  virtual CMouseStatus* GetMouse() = 0;
  virtual CInputStatus* GetInput() = 0;
  virtual bool IsKeyPressed(int code) const = 0;
  virtual void ResetClickLatches() = 0;
  virtual void FlushKeys() = 0;

  // init\game.xtx: the common keys some modes fall back on.
  virtual const CNameList& GetGameList() const = 0;

  // Sound.
  virtual int GetDefaultMusicFadeIn() const = 0;
  virtual int GetPlayingMusic() const = 0;
  virtual void PlayMusic(int number, int loop, int volume, int fadeIn) = 0;
  virtual void StopMusic(int fade) = 0;
  virtual void PlaySystemSound(int number, int setting) = 0;
  virtual void PlaySystemVoice(const std::string& name) = 0;

  // The back script a mode may run behind itself.
  virtual bool IsBackScriptInUse() const = 0;
  virtual void SetBackScriptInUse(bool inUse) = 0;
  virtual void LoadBackScript(const std::string& name) = 0;
  virtual int RunBackScript(bool loop) = 0;
  virtual void DrawBackScript() = 0;

  // A screen transition step between capture pictures 1 and 0, and the floating layers' computation
  // (they are put away before the screen is captured).
  virtual void DrawEffectTransition(int transition, int step, int steps) = 0;
  virtual void ComputeFloatingLayers() = 0;

  // Other modes: the object of an id (null when none) and whether a mini game wants to start.
  virtual CCommonGeneral* GetMode(int id) const = 0;
  virtual bool ShouldStartMiniGame(int number) = 0;

  // The message and choice modes' parts; null when the game has none.
  virtual const MessageModeParts* GetMessageModeParts() = 0;
};

}  // namespace qvx
