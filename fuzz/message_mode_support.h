// What the fuzz targets of the message and choice modes share: a game set up once in the scratch
// game folder on the headless platform (the modes read their setup lists through it), and quiet
// stand-ins for the game's message services, the text renderer and the window painter. The
// stand-ins remember nothing; they only keep the modes running.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/mode_ids.h"
#include "fuzz_support.h"
#include "platform/platform.h"
#include "scenario/choice_host.h"
#include "scenario/message_host.h"
#include "shell/game.h"

namespace qvx::fuzz {

class QuietMessageHost : public MessageHost, public ChoiceHost {
 public:
  MessageInput input;
  bool cutinFeature = false;
  bool fullRedraw = true;
  int pointerX = 0, pointerY = 0;

  // MessageHost.
  bool IsCutinFeatureOn() const override { return cutinFeature; }
  MessageInput ReadInput() override { return input; }
  void Resume() override {}
  bool IsSkipOn() const override { return false; }
  void SetSkip(bool) override {}
  bool IsAutoModeOn() const override { return false; }
  void SetAutoMode(bool) override {}
  int GetMessageSpeed() const override { return 4; }
  bool IsSkipUnreadSet() const override { return false; }
  bool TakeMessageVoice(int*) override { return false; }
  bool IsVoicePlaying() const override { return false; }
  void MarkMessageRead(int32_t) override {}
  bool IsMessageRead(int32_t) const override { return false; }
  void AddBacklogLine(std::string_view, uint32_t) override {}
  int GetFrameSteps() override { return 1; }
  int GetLastFrameMs() const override { return 50; }
  int GetForcedAuto() const override { return 0; }
  bool AreClicksDisabled() const override { return false; }
  bool IsSkipDisabled() const override { return false; }
  bool AreMenusDisabled() const override { return false; }
  bool HasMode(int id) const override { return id == mode::kBacklog || id == mode::kSystemMenu; }
  void SetReturnMode(int, int) override {}
  void PlaySystemSound(int, int) override {}
  void RequestFullRedraw() override { fullRedraw = true; }
  bool IsFullRedraw() const override { return fullRedraw; }

  // ChoiceHost.
  void GetPointer(int* x, int* y) const override {
    *x = pointerX;
    *y = pointerY;
  }
  void WarpPointer(int x, int y) override {
    pointerX = x;
    pointerY = y;
  }
  void RecolourBacklogLine(int, uint32_t) override {}
  bool ReadScriptVariable(int number, int32_t* value) override {
    if (number < 0 || number >= 1000) return false;
    *value = number * 37;
    return true;
  }
  void ContinueScriptWithCase(int) override {}
};

// Lays a line out as one cell a character, as the real renderer counts.
class CountingRenderer : public MessageTextRenderer {
 public:
  int DrawCells(const MarkedLine& line, const MessageTextStyle&, int, int, int, int end) override {
    return line.TotalCells() - end;
  }
};

class QuietPainter : public MessageWindowPainter {
 public:
  void DrawWindow(const MessageWindowRequest&) override {}
  void PlaceWaitCursor(bool, int, int) override {}
  void DrawBox(int, int, int, int, int, int, int, int) override {}
};

// A small screen keeps the full-screen work of each frame (back colour, captures) cheap.
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;

// The game, made once in the scratch game folder. It is never destroyed: its destructor shuts the
// process-wide graphics objects down, and those are statics of their own that may already be gone
// when the static destructors run at exit.
inline CGame& SharedGame() {
  static Platform* platform = nullptr;
  static CGame* game = nullptr;
  if (game == nullptr) {
    const ScratchGameFolder& folder = ScratchGameFolder::Get();
    folder.Write("init/game.xtx", std::string_view("frameTime 50\nnoSceneListFlag 1\n"));
    platform = CreateHeadlessPlatform().release();
    WindowSpec spec;
    if (!platform->window->Create(spec)) __builtin_trap();
    game = new CGame(*platform, nullptr, kScreenWidth, kScreenHeight, 32);
    if (!game->Setup()) __builtin_trap();
  }
  return *game;
}

}  // namespace qvx::fuzz
