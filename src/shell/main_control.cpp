/*
 * Builds the outer shell of a run and the free helpers it uses for messages, the title, window
 * placement and picture-list names. The constructor reads the "init" lists, sets up the save
 * folders, counts the picture lists and scripts, and loads the system file sized for those counts.
 * main then calls CheckEnvironment, CreateMainWindow and Run in that order. started_ is set only
 * once every check passes, and it decides whether the destructor saves the system file. Run routes
 * every message through WindowProc and steps the game through FramePacer until WM_QUIT arrives.
 */
#include "shell/main_control.h"

#include <ctime>

#include "base/random.h"
#include "persist/save_folder.h"
#include "persist/system_file.h"
#include "platform/log.h"
#include "platform/path_resolver.h"
#include "platform/text_codec.h"

namespace qvx {
namespace {

// Upper bound on picture lists probed at start-up; PictureListName spells numbers past 99 with a
// letter in the tens place.
constexpr int kMaxPictureLists = 256;

// On x86 this asks the compiler's CPU-feature builtin; on any other target it reports true.
bool ProcessorHasMmx() {
#if defined(__x86_64__) || defined(__i386__)
  return __builtin_cpu_supports("mmx");
#else
  return true;  // the vector paths have portable fallbacks
#endif
}

// Tests existence by opening the data file for reading and closing it at once; any open failure
// counts as absent.
bool DataFileExists(const std::string& name) {
  std::FILE* file = OpenDataFile(name, "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

}  // namespace

// Walks the template byte by byte. A CP932 lead byte with a byte after it is copied as a pair, so
// a trail byte that equals '%' is never read as a format. A "%d" met after the numbers run out,
// and a '%' at the very end, are copied as they stand. Example: "%dx%d" with {800, 600} gives
// "800x600".
std::string FormatNumberMessage(std::string_view text, std::initializer_list<int> numbers) {
  std::string out;
  const int* next = numbers.begin();
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsCp932LeadByte(c) && i + 1 < text.size()) {
      out += text[i];
      out += text[++i];
      continue;
    }
    if (c == '%' && i + 1 < text.size()) {
      if (text[i + 1] == 'd' && next != numbers.end()) {
        out += std::to_string(*next++);
        ++i;
        continue;
      }
      if (text[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// A flag of 0 or less gives the bare title. A flag of 1 also gives the bare title when all three
// numbers are 0, while 2 or more prints them anyway. Trace: title "T", message "v", high 0, middle
// 25, low 0 gives "T v1.250"; with lowNotPrinted set it gives "T v1.25".
std::string ComposeWindowTitle(const TitleSettings& s) {
  bool addVersion = s.addVersionFlag > 0;
  if (s.addVersionFlag == 1 && s.high == 0 && s.middle == 0 && s.low == 0) addVersion = false;
  if (!addVersion) return s.title;
  std::string title = s.title + " " + s.versionMessage + std::to_string(static_cast<int64_t>(s.high) + 1);
  if (s.middleNotPrinted) return title;
  title += "." + std::to_string(s.middle);
  if (s.lowNotPrinted) return title;
  return title + std::to_string(s.low);
}

// The overflow test adds the game size in 64 bits, but the shift uses the outer size. The negative
// clamps run last, so a window wider than the screen ends at 0. Example: x 700, game 800, outer
// 808, virtual 1280: 1500 > 1280, so x becomes 472.
void ClampWindowPosition(int* x, int* y, int outerWidth, int outerHeight, int gameWidth, int gameHeight,
                         int virtualWidth, int virtualHeight) {
  if (static_cast<int64_t>(*x) + gameWidth > virtualWidth) *x = virtualWidth - outerWidth;
  if (static_cast<int64_t>(*y) + gameHeight > virtualHeight) *y = virtualHeight - outerHeight;
  if (*x < 0) *x = 0;
  if (*y < 0) *y = 0;
}

std::string PictureListName(int n) {
  // Example: n 7 gives "cglist07", n 105 gives tens 'A' + 0 and so "cglistA5".
  char tens = static_cast<char>(n < 100 ? '0' + n / 10 : 'A' + (n - 100) / 10);
  char units = static_cast<char>('0' + n % 10);
  std::string name = "spt\\cglist";
  name += tens;
  name += units;
  name += ".xtx";
  return name;
}

// The lists are loaded first because every later setting is read from them. The counts must reach
// the system file before ComputeFlagLayout and Load.
CMainControl::CMainControl(Platform& platform, MainControlOptions options) : platform_(platform), options_(options) {
  // The two start-up lists; a missing one leaves every key at its default.
  mainList_.Load("init\\mainControl.xtx");
  gameList_.Load("init\\game.xtx");
  ProfileStartup("lists");

  // Save folders.
  int folderType = GameInt("saveFolderType", 0);
  std::string company, gameFolder;
  gameList_.GetSettingString(&company, "saveCompanyFolder");
  gameList_.GetSettingString(&gameFolder, "saveGameFolder");
  SaveFolder().SetSaveFolders(company, gameFolder, folderType);
  if (GameInt("createSaveFolder", 1) != 0) SaveFolder().CreateSaveFolders();
  ProfileStartup("save folder");

  // The window size and the checks' settings.
  useGeneralFrame_ = MainInt("oldUseGeneralFlag", 1);
  windowSizeX_ = MainInt("windowSizeX", 800);
  windowSizeY_ = MainInt("windowSizeY", 600);
  // If either size is out of range, both sizes fall back together.
  if (windowSizeX_ < 1 || windowSizeX_ > 16384 || windowSizeY_ < 1 || windowSizeY_ > 16384) {
    LogError("windowSizeX/windowSizeY %d x %d out of range, using 800 x 600", windowSizeX_, windowSizeY_);
    windowSizeX_ = 800;
    windowSizeY_ = 600;
  }
  needBpp_ = MainInt("needBpp", 16);
  randomSeed_ = MainInt("initRandomSeed", -1);

  // Picture lists: count up to the first gap.
  int lists = 0;
  while (lists < kMaxPictureLists && DataFileExists(PictureListName(lists + 1))) ++lists;
  if (lists == 0) lists = 20;
  pictureListCount_ = lists;

  // Scripts.
  int scripts = 1;
  // With noScriptFlag set, the count stays 1. A project list that fails to load gives 0, which
  // then becomes 64.
  if (GameInt("noScriptFlag", 0) == 0) {
    CNameList project;
    scripts = project.Load("spt\\project.xtx", false, true) ? project.GetCount() : 0;
  }
  if (scripts == 0) scripts = 64;
  scriptCount_ = scripts;
  ProfileStartup("list counts");

  // The system file, laid out for this game's counts; its dates come from the platform's clock.
  systemFile_ = new CCommonSystemFile(platform_.clock.get());
  ownsSystemFile_ = true;
  systemFile_->SetScriptCount(scriptCount_);
  systemFile_->SetPictureListCount(pictureListCount_);
  systemFile_->ComputeFlagLayout();

  // Load it (its own message when that fails).
  systemFile_->Load(true);
  ProfileStartup("system file");

  // The display.
  DisplayInfo display = platform_.window->QueryDisplay();
  desktopBpp_ = display.bitsPerPixel;
  virtualScreen_ = {display.virtualLeft, display.virtualTop, display.virtualWidth, display.virtualHeight};
  ProfileStartup("display");
}

// The system file is saved only after CheckEnvironment has succeeded. The instance lock is
// released after a 10 ms sleep on the platform clock.
CMainControl::~CMainControl() {
  if (started_ && systemFile_ != nullptr) systemFile_->Save(false);
  if (ownsSystemFile_) delete systemFile_;
  systemFile_ = nullptr;
  if (instanceLock_.IsHeld()) {
    platform_.clock->SleepMs(10);
    instanceLock_.Release();
  }
}

void CMainControl::ProfileStartup(const char* phase) {
  if (options_.profile) options_.profile->EndStartupPhase(phase);
}

// The value starts at the default and GetSettingInt overwrites it only when the key is present.
int CMainControl::MainInt(const char* key, int defaultValue) const {
  int value = defaultValue;
  mainList_.GetSettingInt(&value, key);
  return value;
}

int CMainControl::GameInt(const char* key, int defaultValue) const {
  int value = defaultValue;
  gameList_.GetSettingInt(&value, key);
  return value;
}

std::string CMainControl::MainString(const char* key, std::string defaultValue) const {
  std::string value = std::move(defaultValue);
  mainList_.GetSettingString(&value, key);
  return value;
}

// With mustAbort, an OK-only box is shown and the result is always true. Otherwise a Yes/No box
// defaults to No, and only Yes ends the program.
bool CMainControl::ReportFailedCheck(const std::string& message, const std::string& title, bool mustAbort) {
  if (mustAbort) {
    ShowMessageBox(message, title, MessageBoxButtons::kOk, MessageBoxIcon::kWarning);
    return true;
  }
  MessageBoxAnswer answer =
      ShowMessageBox(message, title, MessageBoxButtons::kYesNo, MessageBoxIcon::kWarning, MessageBoxAnswer::kNo);
  return answer == MessageBoxAnswer::kYes;
}

// The checks run in order and each failing one shows its box. The first check that demands an end
// returns false with started_ still false. A held instance lock always ends the run. Only after
// every check passes is started_ set and the generator seeded.
bool CMainControl::CheckEnvironment() {
  const std::string error = "Error";

  // Processor.
  if (!ProcessorHasMmx()) {
    std::string message =
        MainString("mmxErrorMessage",
                   Cp932FromUtf8Literal("MMX機能が無いと判断されました\nこのマシンではプレイできないと思われます\n"
                                        "ゲームを中止することをお勧めします"));
    std::string title = MainString("mmxErrorTitle", Cp932FromUtf8Literal("警告"));
    if (ReportFailedCheck(message, title, MainInt("mmxErrorMustAbortFlag", 0) != 0)) return false;
  }

  // Colour depth.
  if (desktopBpp_ < needBpp_) {
    std::string message = MainString("bppErrorMessage", Cp932FromUtf8Literal("%dbitカラー以上に設定してください"));
    if (MainInt("bppErrorMesAddNumFlag", 1) != 0) message = FormatNumberMessage(message, {needBpp_});
    std::string title = MainString("bppErrorTitle", error);
    if (ReportFailedCheck(message, title, MainInt("bppErrorMustAbortFlag", 1) != 0)) return false;
  }

  // Screen size.
  if (virtualScreen_.width < windowSizeX_ || virtualScreen_.height < windowSizeY_) {
    std::string message =
        MainString("windowSizeErrorMessage", Cp932FromUtf8Literal("画面サイズを%dx%d以上に設定してください"));
    if (MainInt("windowSizeErrorMesAddNumFlag", 1) != 0) {
      message = FormatNumberMessage(message, {windowSizeX_, windowSizeY_});
    }
    std::string title = MainString("windowSizeErrorTitle", error);
    if (ReportFailedCheck(message, title, MainInt("windowSizeErrorMustAbortFlag", 1) != 0)) return false;
  }

  // A second running copy.
  if (MainInt("checkMutexFlag", 1) != 0) {
    std::string name = MainString("mutexName", "QVXCommonGameByMorelu");
    if (!instanceLock_.Acquire(name)) {
      std::string message = MainString("mutexErrorMessage", Cp932FromUtf8Literal("二重起動はできません"));
      std::string title = MainString("mutexErrorTitle", error);
      ShowMessageBox(message, title, MessageBoxButtons::kOk, MessageBoxIcon::kWarning);
      return false;
    }
  }

  started_ = true;
  // Seed priority: the command-line seed, then "initRandomSeed" -1, which takes seedInPlaceOfTime
  // or the wall clock, then a positive configured value. Zero or any other negative value seeds
  // nothing here.
  if (options_.randomSeed) {
    SeedRandom(*options_.randomSeed);
  } else if (randomSeed_ == -1) {
    SeedRandom(options_.seedInPlaceOfTime ? *options_.seedInPlaceOfTime : static_cast<uint32_t>(std::time(nullptr)));
  } else if (randomSeed_ > 0) {
    SeedRandom(static_cast<uint32_t>(randomSeed_));
  }
  ProfileStartup("checks");
  return true;
}

// The icon is set only when named and resolvable. Full screen is placed at (0, 0). A windowed
// start takes the saved position, clamped with an outer size of two frame borders plus the
// caption.
bool CMainControl::CreateMainWindow() {
  WindowSpec spec;
  std::string iconName;
  if (mainList_.GetSettingString(&iconName, "iconName") && !iconName.empty()) {
    if (std::optional<std::string> path = ResolveDataPath(iconName)) spec.iconPath = *path;
  }

  TitleSettings title;
  title.title = MainString("windowTitle", Cp932FromUtf8Literal("qvx標準プログラム"));
  title.addVersionFlag = MainInt("addVersionToWindowTitleFlag", 1);
  if (title.addVersionFlag > 0) {
    title.high = GameInt("highVersion", 0);
    title.middle = GameInt("middleVersion", 0);
    title.low = GameInt("lowVersion", 0);
    title.versionMessage = MainString("versionTitleMessage", "");
    title.lowNotPrinted = MainInt("lowVersionNotPrintFlag", 0);
    title.middleNotPrinted = MainInt("middleVersionNotPrintFlag", 0);
  }
  composedTitle_ = ComposeWindowTitle(title);
  spec.titleCp932 = composedTitle_;
  spec.gameWidth = windowSizeX_;
  spec.gameHeight = windowSizeY_;

  DisplayInfo display = platform_.window->QueryDisplay();
  spec.fullScreen = systemFile_->GetInt(sysfile::kFullScreen) != 0;
  if (spec.fullScreen) {
    spec.x = 0;
    spec.y = 0;
  } else {
    systemFile_->GetWindowPosition(&spec.x, &spec.y);
    int outerWidth = windowSizeX_ + 2 * display.frameWidth;
    int outerHeight = windowSizeY_ + 2 * display.frameHeight + display.captionHeight;
    ClampWindowPosition(&spec.x, &spec.y, outerWidth, outerHeight, windowSizeX_, windowSizeY_, virtualScreen_.width,
                        virtualScreen_.height);
  }
  if (!platform_.window->Create(spec)) {
    LogError("the main window could not be created");
    return false;
  }
  platform_.window->Show();
  platform_.window->Focus();
  ProfileStartup("window");
  return true;
}

// Only WM_CLOSE has an effect: it destroys the window. Every message returns 0.
int64_t CMainControl::DefaultWindowProc(const WindowMessage& message) {
  if (message.message == win::WM_CLOSE) platform_.window->Destroy();
  return 0;
}

// WM_DESTROY is handled before the game sees it: the window is hidden and WM_QUIT is posted, which
// ends Run's loop. Otherwise the game gets the message first, and a false return falls through to
// the default handling.
int64_t CMainControl::WindowProc(const WindowMessage& message) {
  if (message.message == win::WM_DESTROY) {
    platform_.window->Hide();
    platform_.window->PostMessage({win::WM_QUIT, 0, 0});
    return 0;
  }
  if (game_ == nullptr) return DefaultWindowProc(message);
  int64_t result = 0;
  if (game_->WindowProc(message, &result)) return result;
  return DefaultWindowProc(message);
}

// A failed Setup is only logged. A failed OnStart returns before the game is attached. The game is
// detached again after the loop.
bool CMainControl::Run(GameLoopClient* game) {
  game_ = game;
  if (!game->Setup()) {
    LogError("the game could not be set up");
  }
  game->PrepareFirstFrame();
  game->TakeOverShortcutKeys();
  if (!game->OnStart()) return false;
  game->AttachMainControl(this, virtualScreen_);

  int frameTime = game->GetFrameTime();
  platform_.window->Show();
  platform_.window->Focus();

  Clock& clock = *platform_.clock;
  pacer_.Start(clock.NowMs());
  for (;;) {
    WindowMessage message;
    // Pending messages are drained before any frame is considered.
    if (platform_.window->PeekMessage(&message)) {
      if (message.message == win::WM_QUIT) break;
      const int64_t start = options_.profile ? options_.profile->Now() : 0;
      WindowProc(message);
      if (options_.profile) options_.profile->AddMessageTime(options_.profile->Now() - start);
      continue;
    }
    uint32_t now = clock.NowMs();
    if (!pacer_.IsFrameDue(now, frameTime)) {
      clock.SleepMs(1);
      pacer_.NoteSlept();
      continue;
    }
    uint32_t elapsed = pacer_.Elapsed(now);
    // framesRun_ + 1 is the number of the frame about to run, so beforeFrame and afterFrame see
    // the same number.
    if (options_.beforeFrame) options_.beforeFrame(framesRun_ + 1);
    if (useGeneralFrame_ != 0) {
      game->FrameStep(elapsed);
    } else {
      game->AlternativeFrameStep(elapsed);
    }
    ++framesRun_;
    if (options_.afterFrame) options_.afterFrame(framesRun_);
    bool mustSleep = pacer_.FinishFrame(now, frameTime);
    // The frame time is read again after each frame, so the game can change its pace.
    frameTime = game->GetFrameTime();
    if (mustSleep) clock.SleepMs(1);

    // Posts WM_CLOSE only once, guarded by closeRequested_. The loop keeps running until
    // WM_DESTROY posts WM_QUIT. Example: maxFrames 3 posts WM_CLOSE after frame 3.
    if (options_.maxFrames > 0 && framesRun_ >= options_.maxFrames && !closeRequested_) {
      closeRequested_ = true;
      platform_.window->PostMessage({win::WM_CLOSE, 0, 0});
    }
  }
  // Reached only through WM_QUIT, after which the system file is saved with true.
  systemFile_->Save(true);
  game->AttachMainControl(nullptr, virtualScreen_);
  game_ = nullptr;
  return true;
}

}  // namespace qvx
