/*
 * Implements the game object's start-up, mode switching and smaller services. Setup reads
 * "init\game.xtx" into gameList_ and then builds the game in a fixed order: error log, timing and
 * key settings, mode class flags, screen and pictures, effects, scripts, sound, message parts,
 * floating layers, boss screen and picture buffers. After Setup comes PrepareFirstFrame, which
 * creates the modes and enters the starting one. SwitchMode moves from currentMode_ to the pending
 * nextMode_, exiting and entering the two modes and their extension modes from extensionTable_.
 * Most settings are read through GameInt, so a missing key keeps its default.
 */
#include "shell/game.h"

#include <algorithm>

#include "effects/effect_system.h"
#include "graphics/graphics_startup.h"
#include "graphics/picture.h"
#include "graphics/picture_resources.h"
#include "graphics/screen.h"
#include "graphics/screen_text.h"
#include "modes/common_general.h"
#include "modes/mode_registry.h"
#include "modes/print_message.h"
#include "persist/system_file.h"
#include "platform/file_io.h"
#include "platform/glyph_rasterizer.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/path_resolver.h"
#include "shell/game_choice_host.h"
#include "shell/game_message_host.h"

namespace qvx {
namespace {

// Upper bound for each thumbnail side; a setting outside 1..this falls back to 4.
constexpr int kMaxThumbnailSide = 4096;
// A picture buffer's side and area: enough for any screen the game may use and a large scroll
// picture, not so much that a bad setting takes the machine's memory.
constexpr int kMaxPictureBufferSide = 8192;
constexpr int64_t kMaxPictureBufferPixels = int64_t{4096} * 4096;
// The colours of the start message: the window system's window colour and window text colour.
constexpr uint32_t kWindowColour = 0xFFFFFF;
constexpr uint32_t kWindowTextColour = 0x000000;

}  // namespace

CGame::CGame(Platform& platform, CCommonSystemFile* systemFile, int screenWidth, int screenHeight, int desktopBpp)
    : platform_(platform),
      systemFile_(systemFile),
      screenWidth_(screenWidth),
      screenHeight_(screenHeight),
      desktopBpp_(desktopBpp) {
  // Every buffer is constructed empty here, so GetPictureBuffer never returns null for 1..16, even
  // before SetupPictureBuffers sizes them.
  for (auto& buffer : pictureBuffers_) buffer = std::make_unique<CPicture>();
}

CGame::~CGame() {
  // The box listener captures this object, so it is removed before anything else is torn down.
  CloseErrorLog();
  if (sound_) sound_->Shutdown();
  for (auto& m : modes_) m.reset();
  messageParts_.reset();
  effects_.reset();
  // ShutdownGraphics runs only when Setup reached its end; a Setup that returned false skips it.
  if (setupComplete_) ShutdownGraphics();
}

int CGame::GameInt(const char* key, int defaultValue) const {
  // The value starts as the default, so anything GetSettingInt leaves unwritten comes back as the
  // default.
  int value = defaultValue;
  gameList_.GetSettingInt(&value, key);
  return value;
}

void CGame::WriteErrorLog(std::string_view text) {
  if (!errorLogOn_) return;
  std::optional<std::string> path = ResolveDataPath(errorLogName_);
  if (!path) return;
  // The log is opened in binary append mode for each line, so the CR LF is written as given and
  // every line is closed on disk before the call returns.
  if (std::FILE* file = OpenFile(*path, "ab")) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fwrite("\r\n", 1, 2, file);
    std::fclose(file);
  }
}

void CGame::ReadModeClassSettings() {
  // A mode with an extension list counts as provided elsewhere unless "<key>IsDefault" is nonzero.
  for (const ModeEntry& entry : ModeEntries()) {
    if (!entry.extensionList) continue;
    providedElsewhere_[entry.id] = true;
    int isDefault = 0;
    if (gameList_.GetSettingInt(&isDefault, std::string(entry.keyName) + "IsDefault") && isDefault != 0) {
      providedElsewhere_[entry.id] = false;
    }
  }
  for (const ModeEntry& entry : ModeEntries()) {
    if (entry.keyName.empty()) continue;
    int disabled = 0;
    // "<key>ClassDisable" is only applied when present, so an absent key keeps the flag as it was.
    if (gameList_.GetSettingInt(&disabled, std::string(entry.keyName) + "ClassDisable")) {
      classDisabled_[entry.id] = disabled != 0;
    }
  }
}

bool CGame::Setup() {
  gameList_.Load("init\\game.xtx");
  OpenErrorLog();
  useExtClass_ = GameInt("useExtClass", 0);
  // Nothing is created when "dontCreateGUID" is nonzero or there is no system file.
  if (GameInt("dontCreateGUID", 0) == 0 && systemFile_ != nullptr) systemFile_->CreateUniqueId(true);
  platform_.window->Focus();
  ReadTimingAndKeySettings();
  ReadModeClassSettings();
  ResetModeTable();
  ProfileStartup("game settings");
  // On a screen failure Setup stops here, with setupComplete_ still false.
  if (!SetupScreen()) return false;
  effects_ = std::make_unique<EffectSystem>();
  ProfileStartup("graphics");
  SetupScripts();
  SetupFrameSkip();
  ProfileStartup("scripts");
  SetupSound();
  ProfileStartup("sound");
  // The fonts, with the message mode's backlog store and text parts.
  messageParts_ = std::make_unique<GameMessageParts>(this);
  ProfileStartup("fonts");
  SetupFloatingLayers();
  SetupBossScreen();
  SetupPictureBuffers();
  ProfileStartup("floating layers");
  mouse_.Reset(true);
  keys_.Clear();

  effects_->ResetAllLayers(1);
  clickLatch_.fill(false);
  skipKeyState_ = 0;
  RequestFullRedraw();
  // The destructor reads this to decide whether graphics must be shut down.
  setupComplete_ = true;
  return true;
}

void CGame::OpenErrorLog() {
  // The log name comes from the local time at setup, so each run to the second gets its own file.
  errorLogOn_ = GameInt("errorLogFlag", 0) != 0;
  if (!errorLogOn_) return;
  LocalDateTime now = LocalTime();
  // "%d年%d月%d日%d時%d分%d秒.txt"
  char name[128];
  std::snprintf(name, sizeof name, "%d\x94\x4e%d\x8c\x8e%d\x93\xfa%d\x8e\x9e%d\x95\xaa%d\x95\x62.txt", now.year,
                now.month, now.day, now.hour, now.minute, now.second);
  errorLogName_ = name;
  // The reports the game shows in boxes (files not found, damaged data) go to the log too.
  boxListener_ = AddMessageBoxListener([this](std::string_view text, std::string_view caption) {
    std::string line(caption);
    line += ": ";
    line += text;
    WriteErrorLog(line);
  });
}

void CGame::CloseErrorLog() {
  if (boxListener_ == 0) return;
  RemoveMessageBoxListener(boxListener_);
  boxListener_ = 0;
}

void CGame::OnScriptError(std::string_view where, std::string_view text) {
  if (!errorLogOn_) return;
  std::string line(where);
  line += ": ";
  line += text;
  WriteErrorLog(line);
}

void CGame::ReadTimingAndKeySettings() {
  frameTimeSetting_ = GameInt("frameTime", 50);
  // Clamped to at least 1 ms; RestoreFrameTime later returns to this value.
  if (frameTimeSetting_ < 1) frameTimeSetting_ = 1;
  frameTime_ = frameTimeSetting_;
  noWaitVSync_ = GameInt("noWaitVSync", 0);
  escKeyExitOff_ = GameInt("escKeyExitOffFlag", 1);
  f9KeyExitOff_ = GameInt("f9KeyExitOffFlag", 0);
  optionStartMouseButton_ = GameInt("optionStartMouseButton", 2);
  f4Ok_ = GameInt("F4OK", 1);
  f5Ok_ = GameInt("F5Ok", 1);
  shortcutSystemMenuSound_ = GameInt("shortCutSystemMenuSound", 1);
  // Each shortcut sound defaults to the system menu sound setting when its own key is absent.
  shortcutSaveSound_ = GameInt("shortCutSaveSound", shortcutSystemMenuSound_);
  shortcutLoadSound_ = GameInt("shortCutLoadSound", shortcutSystemMenuSound_);
  shortcutConfigSound_ = GameInt("shortCutConfigSound", shortcutSystemMenuSound_);
  defaultMusicFadeIn_ = GameInt("defaultMusicFadeInTime", 0);
  // Thumbnail size: the divisor is clamped so a bad setting cannot divide by zero.
  int reduce = GameInt("miniCGReduce", 6);
  if (reduce < 1) reduce = 1;
  // The width is rounded down to a multiple of 4: at 640x480 with divisor 6, 106 becomes 104 and
  // the height is 80.
  thumbnailWidth_ = GameInt("miniCGSizeX", (screenWidth_ / reduce) & ~3);
  thumbnailHeight_ = GameInt("miniCGSizeY", screenHeight_ / reduce);
  if (thumbnailWidth_ < 1 || thumbnailWidth_ > kMaxThumbnailSide) thumbnailWidth_ = 4;
  if (thumbnailHeight_ < 1 || thumbnailHeight_ > kMaxThumbnailSide) thumbnailHeight_ = 4;
}

void CGame::ResetModeTable() {
  for (auto& m : modes_) m.reset();
  // An all-zero table means no mode has extension modes.
  extensionTable_.fill(0);
  nextMode_ = -1;
  currentMode_ = mode::kNothing;
}

bool CGame::SetupScreen() {
  GraphicsSettings graphics;
  graphics.dwqPackLevel = GameInt("dwqPackLevel", 0);
  graphics.jpegMMX = GameInt("jpegMMX", 1);
  if (!InitGraphics(screenWidth_, screenHeight_, graphics)) return false;
  // A presenter that cannot be created is only logged; Setup goes on without it.
  if (platform_.presenter && !platform_.presenter->Create(screenWidth_, screenHeight_)) {
    LogError("the screen cannot be shown: the presenter could not be created");
  }
  background_ = std::make_unique<CPicture>(screenWidth_, screenHeight_);
  second_ = std::make_unique<CPicture>(screenWidth_, screenHeight_);
  captures_[0] = std::make_unique<CPicture>(screenWidth_, screenHeight_);
  captures_[1] = std::make_unique<CPicture>(screenWidth_, screenHeight_);
  // Sized from ReadTimingAndKeySettings, which therefore must run before SetupScreen.
  thumbnail_ = std::make_unique<CPicture>(thumbnailWidth_, thumbnailHeight_);
  return true;
}

void CGame::SetupFrameSkip() {
  frameSkip_ = CFrameSkip(50, 3, 10);
  maxSkipFrame_ = GameInt("maxSkipFrame", 2);
  // At least 1, so a setting of 0 or less still allows one step.
  if (maxSkipFrame_ < 1) maxSkipFrame_ = 1;
  frameSkip_.SetMaxSkip(maxSkipFrame_);
  frameSkip_.SetAdjustFrames(GameInt("skipAdjustFrame", 10));
  // The most frame steps a back script moves on by in one frame; like "maxSkipFrame" at least 1, so a
  // back script is never frozen.
  maxSkipFrameBackScript_ = std::max(GameInt("maxSkipFrameBackScript", maxSkipFrame_), 1);
}

void CGame::SetupBossScreen() {
  bossComingType_ = GameInt("bossComingType", 0);
  // The colour is read for any positive type; only type 2 also loads a picture.
  if (bossComingType_ > 0) {
    bossR_ = GameInt("bossComingColorR", 0);
    bossG_ = GameInt("bossComingColorG", 0);
    bossB_ = GameInt("bossComingColorB", 0);
  }
  if (bossComingType_ == 2) {
    std::string name = "bosscome";
    // "bosscome" stays as the name when the key is absent.
    gameList_.GetSettingString(&name, "bossComingFileName");
    bossPicture_ = std::make_unique<CPicture>();
    if (bossPicture_->LoadSystemPicture(name) == 0) {
      LogError("the boss screen picture sys\\%s could not be loaded", name.c_str());
    }
  }
}

void CGame::SetupPictureBuffers() {
  const bool sized = GameInt("pictureBufferInitSizeFlag", 0) != 0;
  const bool loaded = GameInt("pictureBufferInitLoadFlag", 0) != 0;
  // Setting numbers are 1-based and the array is 0-based: buffer n is element n-1.
  for (int n = 1; n <= kPictureBuffers; ++n) {
    CPicture& buffer = *pictureBuffers_[static_cast<size_t>(n - 1)];
    const std::string number = std::to_string(n);
    if (sized) {
      const int width = GameInt(("pictureBufferSizeX" + number).c_str(), 0);
      const int height = GameInt(("pictureBufferSizeY" + number).c_str(), 0);
      // A zero or negative side leaves the buffer as constructed.
      if (width > 0 && height > 0) {
        // Each side may reach 8192 but the area is capped: 8192x8192 is refused, while 4096x4096
        // (16,777,216 pixels) is accepted.
        if (width > kMaxPictureBufferSide || height > kMaxPictureBufferSide ||
            int64_t{width} * height > kMaxPictureBufferPixels) {
          LogError("picture buffer %d: the size %d x %d is refused (at most %d a side, %lld pixels)", n, width, height,
                   kMaxPictureBufferSide, static_cast<long long>(kMaxPictureBufferPixels));
        } else if (buffer.Resize(width, height) == 0) {
          LogError("picture buffer %d: no memory for %d x %d", n, width, height);
        }
      }
    }
    // Loading runs after any resize, and only for a non-empty "pictureBufferFileName<n>".
    if (loaded) {
      std::string name;
      if (gameList_.GetSettingString(&name, "pictureBufferFileName" + number) && !name.empty() &&
          buffer.LoadDWQ(name.c_str()) == 0) {
        LogError("picture buffer %d: the picture %s could not be loaded", n, name.c_str());
      }
    }
  }
}

CPicture* CGame::GetPictureBuffer(int number) {
  if (number < 1 || number > kPictureBuffers) return nullptr;
  return pictureBuffers_[static_cast<size_t>(number - 1)].get();
}

void CGame::PrepareFirstFrame() {
  std::optional<std::string> debugFile = ResolveDataPath("debug.txt");
  // Debug mode is on just when "debug.txt" exists in the data path.
  debugMode_ = debugFile && FileExists(*debugFile);
  SetPictureDebugReporting(debugMode_);
  // The modes must exist before the starting mode can be entered below.
  CreateModes();
  ProfileStartup("modes");
  // The starting mode is entered like any other, so its entry fade and music run.
  if (CCommonGeneral* first = GetMode(currentMode_)) first->Enter();
  if (GameInt("startMessageFlag", 1) != 0) ShowStartMessage();
  ProfileStartup("first mode");
}

ScreenTextWriter& CGame::TextWriter() {
  // Created on first use and kept for later calls.
  if (!textWriter_) textWriter_ = std::make_unique<ScreenTextWriter>();
  return *textWriter_;
}

void CGame::ShowStartMessage() {
  Presenter* presenter = platform_.presenter.get();
  // Nothing is shown without a presenter or with a zero screen side.
  if (presenter == nullptr || screenWidth_ <= 0 || screenHeight_ <= 0) return;
  std::string text = "Initializing..";
  gameList_.GetSettingString(&text, "startMessage");
  // Beside the screen buffer, which stays as the game left it: the first frame presents the whole
  // screen over the message.
  std::vector<uint32_t> window(static_cast<size_t>(screenWidth_) * static_cast<size_t>(screenHeight_), kWindowColour);
  GlyphTarget target;
  target.pixels = window.data();
  target.width = screenWidth_;
  target.height = screenHeight_;
  target.stride = screenWidth_;
  TextWriter().Draw(target, 0, 0, text, kWindowTextColour);
  presenter->CopyToSurface(window.data(), nullptr, 0, true);
  presenter->PresentToWindow(false);
}

void CGame::AfterGameRestored() {
  // With "useExtClass" off a restore initialises no extension modes.
  if (useExtClass_ == 0) return;
  for (int id : ExtensionModes(currentMode_, 0)) {
    // Every extension mode of the current mode is initialised, whatever its flags.
    if (CCommonGeneral* m = GetMode(id)) m->Init();
  }
}

void CGame::CreateModes() {
  for (const ModeEntry& entry : ModeEntries()) {
    const int id = entry.id;
    if (!entry.createdAtStart || entry.create == nullptr || !IsValidModeId(id)) continue;
    // A mode already installed, for example through SetModeObject, is kept rather than replaced;
    // disabled modes and those provided elsewhere are never created.
    if (modes_[id] || classDisabled_[id] || providedElsewhere_[id]) continue;
    modes_[id] = entry.create(*this);
  }
}

const MessageModeParts* CGame::GetMessageModeParts() {
  if (!messageParts_) return nullptr;
  // The pointers are refilled on each call and point into messageParts_, so they stay valid while
  // the game owns those parts.
  GameMessageParts& parts = *messageParts_;
  messageModeParts_.host = &parts.host;
  messageModeParts_.choiceHost = &parts.choiceHost;
  messageModeParts_.renderer = &parts.renderer;
  messageModeParts_.painter =
      parts.windowPainter ? static_cast<MessageWindowPainter*>(parts.windowPainter.get()) : &parts.plainBox;
  messageModeParts_.markup = &parts.markup;
  messageModeParts_.strings = &parts.strings;
  return &messageModeParts_;
}

void CGame::AttachMainControl(CMainControl* mainControl, const VirtualScreen& screen) {
  mainControl_ = mainControl;
  virtualScreen_ = screen;
}

void CGame::CleanUp() {}

CCommonGeneral* CGame::GetMode(int id) const { return IsValidModeId(id) ? modes_[id].get() : nullptr; }

void CGame::SetModeObject(int id, std::unique_ptr<CCommonGeneral> mode) {
  if (IsValidModeId(id)) modes_[id] = std::move(mode);
}

void CGame::SetNextMode(int id) {
  // -1 cancels a pending switch.
  if (id == -1) {
    nextMode_ = -1;
    return;
  }
  // An invalid id is refused and logged, leaving any earlier pending switch in place.
  if (!IsValidModeId(id)) {
    LogError("a switch to mode %d was refused: mode ids are 1..99", id);
    return;
  }
  nextMode_ = id;
}

void CGame::SetExtensionTable(const std::array<int32_t, kModeTableSize * extension::kEntriesPerMode>& table) {
  for (size_t i = 0; i < table.size(); ++i) {
    int32_t entry = table[i];
    int id = entry >> extension::kIdShift;
    // Zero entries are empty slots and are copied as they are; a nonzero entry naming an invalid
    // mode becomes 0.
    if (entry != 0 && !IsValidModeId(id)) {
      LogError("extension entry %zu names mode %d: dropped", i, id);
      entry = 0;
    }
    extensionTable_[i] = entry;
  }
}

std::vector<int> CGame::ExtensionModes(int owner, int flagBit) const {
  std::vector<int> ids;
  if (!IsValidModeId(owner)) return ids;
  for (int k = 0; k < extension::kEntriesPerMode; ++k) {
    int32_t entry = extensionTable_[static_cast<size_t>(owner) * extension::kEntriesPerMode + k];
    int id = entry >> extension::kIdShift;
    // flagBit 0 takes every valid entry; otherwise only entries with that bit set are returned, in
    // table order.
    if (entry != 0 && IsValidModeId(id) && (flagBit == 0 || (entry & flagBit) != 0)) ids.push_back(id);
  }
  return ids;
}

int32_t CGame::ExtensionEntry(int owner, int id) const {
  if (!IsValidModeId(owner)) return 0;
  for (int k = 0; k < extension::kEntriesPerMode; ++k) {
    int32_t entry = extensionTable_[static_cast<size_t>(owner) * extension::kEntriesPerMode + k];
    // The first slot whose id matches is returned.
    if ((entry >> extension::kIdShift) == id) return entry;
  }
  return 0;
}

void CGame::SwitchMode() {
  int oldMode = currentMode_;
  // Only the low 8 bits are used: -1 becomes 255 and 0x105 becomes 5, and the result must still
  // pass IsValidModeId.
  int newMode = nextMode_ & 0xFF;
  if (!IsValidModeId(newMode)) {
    LogError("a switch to mode %d was refused: mode ids are 1..99", newMode);
    return;
  }
  // Leaving the logo mode restarts the lateness account and the frame count.
  if (oldMode == mode::kLogo) {
    lateness_.Reset();
    frameCount_ = 0;
  }
  if (CCommonGeneral* old = GetMode(oldMode)) old->Exit();
  currentMode_ = newMode;
  // Both lists are read after currentMode_ changes but from the old and new ids, so extension
  // modes shared by both stay running, neither exited nor initialised again.
  std::vector<int> oldExtensions = ExtensionModes(oldMode, 0);
  std::vector<int> newExtensions = ExtensionModes(newMode, 0);
  auto contains = [](const std::vector<int>& ids, int id) {
    for (int x : ids) {
      if (x == id) return true;
    }
    return false;
  };
  // Order: the old mode exits, then its extension modes not in the new set, then the sound starts,
  // the new mode enters and its new extension modes are initialised.
  for (int id : oldExtensions) {
    if (!contains(newExtensions, id)) {
      if (CCommonGeneral* m = GetMode(id)) m->Exit();
    }
  }
  StartModeSound(newMode);
  if (CCommonGeneral* entered = GetMode(newMode)) entered->Enter();
  for (int id : newExtensions) {
    if (!contains(oldExtensions, id)) {
      if (CCommonGeneral* m = GetMode(id)) m->Init();
    }
  }
  RequestFullRedraw();
}

void CGame::SetFrameTime(int ms) {
  // At least 1 ms; the frame-skip control gets the same value.
  if (ms < 1) ms = 1;
  frameTime_ = ms;
  frameSkip_.SetFrameTime(ms);
}

void CGame::RestoreFrameTime() { SetFrameTime(frameTimeSetting_); }

CPicture* CGame::GetCapturePicture(int index) {
  // Only captures 0 and 1 exist.
  if (index < 0 || index > 1) return nullptr;
  return captures_[index].get();
}

void CGame::SetBossScreen(bool on) {
  bool was = bossScreen_;
  bossScreen_ = on;
  // OnBossScreen runs only on the switch from off to on; the redraw runs on every call.
  if (on && !was) OnBossScreen();
  RequestFullRedraw();
}

void CGame::AddDebugLine(const std::string& line) {
  // At most 20 lines are kept: the 21st drops the oldest. Each line keeps its first 254
  // characters.
  if (debugLines_.size() >= 20) debugLines_.erase(debugLines_.begin());
  debugLines_.push_back(line.substr(0, 254));
}

// The close is posted to the window rather than done here, so it goes through the window's own
// message handling.
void CGame::RequestQuit() { platform_.window->PostMessage({win::WM_CLOSE, 0, 0}); }

void CGame::ResetPlayState() {
  skipKeyState_ = 0;
  // The game mouse mode (configuration value 6) back to 0.
  if (systemFile_ != nullptr) systemFile_->SetInt(sysfile::Params400Offset(sysfile::kGameMouseModeParameter), 0);
  fastForward_ = {};
  savedSceneValue_ = 0;
  windowDesign_ = 0;
  ApplyWindowDesign();
  storedValue55_ = storedValue56_ = 0;
  forcedAuto_ = clicksDisabled_ = skipDisabled_ = menusDisabled_ = 0;
  cutInMode_ = 0;
  // The cut-in mode is reset in the print message mode only when that mode exists and is a
  // CCommonPrintMessage.
  if (auto* printMessage = dynamic_cast<CCommonPrintMessage*>(GetMode(mode::kPrintMessage)))
    printMessage->SetCutinMode(0);
  // The remembered sound-effect channels forget their sounds (a new game does not restart them).
  if (sound_) {
    for (int c = 0; c < SoundChannels::kEffectChannels; ++c) {
      // Only the first word of each remembered effect channel record is cleared.
      if (SoundChannelRecord* record = sound_->GetChannels().GetEffectRecord(c)) (*record)[0] = 0;
    }
  }
}

}  // namespace qvx
