// Entry point: parse the command line, pick the platform back end, and run the game in the folder.
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/close_signals.h"
#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/path_resolver.h"
#include "platform/platform.h"
#include "shell/command_line.h"
#include "shell/game.h"
#include "shell/headless_session.h"
#include "shell/main_control.h"
#include "shell/run_profile.h"

namespace {

// Exit codes: 0 success, 1 a run-time failure, 2 a bad command line (what Usage returns), 3 when
// CheckEnvironment refuses the machine.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitCheckFailed = 3;

// main calls this only after SetGameFolder; it is true as soon as "init" or "spt" resolves to a
// directory.
bool LooksLikeGameFolder() {
  for (const char* folder : {"init", "spt"}) {
    std::optional<std::string> path = qvx::ResolveDataPath(folder);
    if (path && qvx::IsDirectory(*path)) return true;
  }
  return false;
}

// Prints the summary to stderr only after the JSON has been written.
bool WriteProfile(const qvx::RunProfile& profile, const std::string& path) {
  const std::string json = profile.ToJson();
  if (!qvx::WriteFileAtomically(path,
                                std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(json.data()), json.size()))) {
    std::fprintf(stderr, "qvx: could not write the profile to '%s'\n", path.c_str());
    return false;
  }
  std::fprintf(stderr, "%s\n", profile.Summary().c_str());
  return true;
}

// Prints the error and then the full usage text to stderr. It returns kExitUsage so callers can
// return its result directly.
int Usage(const std::string& error) {
  std::fprintf(stderr, "qvx: %s\n\n%s", error.c_str(), qvx::UsageText().c_str());
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  // Made first, so the start-up phases count from the entry point.
  qvx::RunProfile profile;
  // argv[0], the program's name, is skipped.
  std::vector<std::string> args(argv + 1, argv + argc);
  qvx::CommandLineResult parsed = qvx::ParseCommandLine(args);
  if (!parsed.ok) return Usage(parsed.error);
  const qvx::CommandLine& options = parsed.options;
  if (options.help) {
    std::fputs(qvx::UsageText().c_str(), stdout);
    return kExitOk;
  }

  // Everything given on the command line is checked before the game starts.
  qvx::InputScript input;
  // The script is read and parsed before any platform exists, so a malformed line ends the run
  // with exit code 2 and the parser's "line N" message.
  if (!options.inputFile.empty()) {
    std::vector<uint8_t> bytes;
    if (qvx::ReadWholeFile(options.inputFile, &bytes, 16 << 20) != qvx::ReadStatus::kOk) {
      return Usage("cannot read the input file '" + options.inputFile + "'");
    }
    input = qvx::ParseInputScript(std::string(bytes.begin(), bytes.end()));
    if (!input.ok()) return Usage(options.inputFile + ": " + input.error);
  }
  std::vector<qvx::ShotRequest> shots;
  for (const std::string& text : options.shots) {
    qvx::ShotRequest shot;
    if (!qvx::ParseShotRequest(text, &shot)) return Usage("--shot takes FRAME:FILE.png, not '" + text + "'");
    shots.push_back(shot);
  }
  // The folder must exist before SetGameFolder, and LooksLikeGameFolder must come after it.
  if (!qvx::IsDirectory(options.gameFolder)) return Usage("'" + options.gameFolder + "' is not a folder");
  qvx::SetGameFolder(options.gameFolder);
  if (!LooksLikeGameFolder()) {
    std::fprintf(stderr, "qvx: '%s' is not a game folder (it has neither an init nor an spt folder)\n",
                 options.gameFolder.c_str());
    return kExitFailure;
  }

  // SIGTERM, SIGINT and SIGHUP close the game as its window's close button does.
  qvx::CloseSignalWatch closeSignals;
  profile.EndStartupPhase("command line");
  // A null platform means the SDL back end could not start.
  std::unique_ptr<qvx::Platform> platform = options.headless ? qvx::CreateHeadlessPlatform() : qvx::CreateSdlPlatform();
  if (!platform) {
    std::fprintf(stderr, "qvx: no display: use --headless\n");
    return kExitFailure;
  }
  if (options.localTime) {
    // The option needs --headless, whose platform keeps a virtual clock.
    auto* clock = dynamic_cast<qvx::VirtualClock*>(platform->clock.get());
    if (clock == nullptr || !clock->SetLocalTime(*options.localTime)) {
      return Usage("--local-time cannot be set on this platform's clock");
    }
  }
  // Cleared again after the block below, while the platform that owns the presenter still lives.
  qvx::SetMessageBoxPresenter(platform->messageBoxes.get());
  if (platform->presenter) platform->presenter->SetIntegerScaling(options.integerScale);
  profile.EndStartupPhase("platform");
  const bool profiling = !options.profilePath.empty();

  int exitCode = kExitOk;
  {
    qvx::HeadlessSession session(*platform, std::move(input), std::move(shots));
    qvx::MainControlOptions controlOptions;
    controlOptions.maxFrames = options.frames;
    controlOptions.randomSeed = options.randomSeed;
    if (options.headless) controlOptions.seedInPlaceOfTime = qvx::kHeadlessRandomSeed;
    controlOptions.beforeFrame = [&session](int64_t frame) { session.BeforeFrame(frame); };
    controlOptions.afterFrame = [&session](int64_t frame) { session.AfterFrame(frame); };
    if (profiling) controlOptions.profile = &profile;
    qvx::CMainControl mainControl(*platform, controlOptions);
    if (!mainControl.CheckEnvironment()) {
      exitCode = kExitCheckFailed;
    } else if (!mainControl.CreateMainWindow()) {
      exitCode = kExitFailure;
    } else {
      qvx::CGame game(*platform, mainControl.GetSystemFile(), mainControl.GetWindowSizeX(),
                      mainControl.GetWindowSizeY(), mainControl.GetDesktopBpp());
      session.AttachGame(&game);
      if (options.traceScript) game.EnableScriptTrace(true);
      if (profiling) game.SetProfile(&profile);
      if (!mainControl.Run(&game)) exitCode = kExitFailure;
      // CleanUp runs before the state is dumped, and a failed Run still reaches the dump.
      game.CleanUp();
      if (!options.dumpStatePath.empty() && !qvx::HeadlessSession::WriteState(game, options.dumpStatePath)) {
        std::fprintf(stderr, "qvx: could not write the state to '%s'\n", options.dumpStatePath.c_str());
        exitCode = kExitFailure;
      }
      // A session that reports a problem turns an otherwise successful run into exit code 1.
      if (!session.ok()) exitCode = kExitFailure;
      if (profiling && !WriteProfile(profile, options.profilePath)) exitCode = kExitFailure;
    }
  }
  qvx::SetMessageBoxPresenter(nullptr);
  return exitCode;
}
