// The outermost object of a run: reads the two start-up lists, composes the save folder, loads the
// system file, checks the machine, guards against a second copy, opens the main window and runs the
// paced message loop that drives the game object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/name_list.h"
#include "platform/instance_lock.h"
#include "platform/platform.h"
#include "shell/frame_pacer.h"
#include "shell/game_loop_client.h"
#include "shell/run_profile.h"

namespace qvx {

class CCommonSystemFile;

// Formats a message template read from game data: each "%d" takes the next number, "%%" is a single
// '%', every other byte stays as it is. The template is never used as a printf format.
std::string FormatNumberMessage(std::string_view templateCp932, std::initializer_list<int> numbers);

// The window title with the version formatting: "title message1.25" style.
struct TitleSettings {
  std::string title;
  int addVersionFlag = 1;
  int high = 0, middle = 0, low = 0;
  std::string versionMessage;
  int lowNotPrinted = 0;
  int middleNotPrinted = 0;
};
std::string ComposeWindowTitle(const TitleSettings& settings);

// Places a framed window of the given outer size so that it stays on the virtual screen.
void ClampWindowPosition(int* x, int* y, int outerWidth, int outerHeight, int gameWidth, int gameHeight,
                         int virtualWidth, int virtualHeight);

// Name of picture list n (1..256): "spt\cglist01.xtx" ... "spt\cglist99.xtx", "spt\cglistA0.xtx" ...
std::string PictureListName(int n);

struct MainControlOptions {
  // Stop after this many frames (0 = run until the window closes), through the normal close path.
  int64_t maxFrames = 0;
  // Called with the frame's number (from 1) right before and right after each frame step.
  std::function<void(int64_t)> beforeFrame;
  std::function<void(int64_t)> afterFrame;
  // The seed of the process-wide random generator for the run, in place of "initRandomSeed".
  std::optional<uint32_t> randomSeed;
  // The seed taken where "initRandomSeed" -1 asks for the real time (a headless run gives a fixed one,
  // so its frames repeat).
  std::optional<uint32_t> seedInPlaceOfTime;
  // The run's profile (`--profile`): start-up phases and the window messages' time; null for none.
  RunProfile* profile = nullptr;
};

class CMainControl {
 public:
  CMainControl(Platform& platform, MainControlOptions options = {});
  virtual ~CMainControl();
  CMainControl(const CMainControl&) = delete;
  CMainControl& operator=(const CMainControl&) = delete;

  bool CheckEnvironment();
  bool CreateMainWindow();
  bool Run(GameLoopClient* game);

  // The main control's window procedure: every message the loop fetches goes through here.
  int64_t WindowProc(const WindowMessage& message);
  // What the window system does with a message nobody handled.
  int64_t DefaultWindowProc(const WindowMessage& message);

  int GetWindowSizeX() const { return windowSizeX_; }
  int GetWindowSizeY() const { return windowSizeY_; }
  CCommonSystemFile* GetSystemFile() const { return systemFile_; }
  int GetDesktopBpp() const { return desktopBpp_; }
  const VirtualScreen& GetVirtualScreen() const { return virtualScreen_; }
  const CNameList& GetMainList() const { return mainList_; }
  const CNameList& GetGameList() const { return gameList_; }
  int GetPictureListCount() const { return pictureListCount_; }
  int GetScriptCount() const { return scriptCount_; }
  bool IsStarted() const { return started_; }
  const std::string& GetWindowTitle() const { return composedTitle_; }
  Platform& GetPlatform() { return platform_; }
  int64_t GetFramesRun() const { return framesRun_; }

 private:
  void ProfileStartup(const char* phase);
  int MainInt(const char* key, int defaultValue) const;
  int GameInt(const char* key, int defaultValue) const;
  std::string MainString(const char* key, std::string defaultValue) const;
  // Shows a failed check's box; true when the program must end.
  bool ReportFailedCheck(const std::string& message, const std::string& title, bool mustAbort);

  Platform& platform_;
  MainControlOptions options_;
  CNameList mainList_;
  CNameList gameList_;
  CCommonSystemFile* systemFile_ = nullptr;
  bool ownsSystemFile_ = false;
  bool started_ = false;
  int useGeneralFrame_ = 1;
  int windowSizeX_ = 800;
  int windowSizeY_ = 600;
  int needBpp_ = 16;
  int randomSeed_ = -1;
  int pictureListCount_ = 20;
  int scriptCount_ = 64;
  int desktopBpp_ = 32;
  VirtualScreen virtualScreen_;
  InstanceLock instanceLock_;
  std::string composedTitle_;
  GameLoopClient* game_ = nullptr;
  FramePacer pacer_;
  int64_t framesRun_ = 0;
  bool closeRequested_ = false;
};

}  // namespace qvx
