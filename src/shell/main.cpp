// Entry point: parse the command line, pick the platform back end, and run the game in the folder.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "persist/system_file.h"
#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/path_resolver.h"
#include "platform/platform.h"
#include "shell/command_line.h"
#include "shell/game.h"
#include "shell/main_control.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitCheckFailed = 3;

bool LooksLikeGameFolder() {
  for (const char* folder : {"init", "spt"}) {
    std::optional<std::string> path = qvx::ResolveDataPath(folder);
    if (path && qvx::IsDirectory(*path)) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  qvx::CommandLineResult parsed = qvx::ParseCommandLine(args);
  if (!parsed.ok) {
    std::fprintf(stderr, "qvx: %s\n\n%s", parsed.error.c_str(), qvx::UsageText().c_str());
    return kExitUsage;
  }
  const qvx::CommandLine& options = parsed.options;
  if (options.help) {
    std::fputs(qvx::UsageText().c_str(), stdout);
    return kExitOk;
  }
  if (!qvx::IsDirectory(options.gameFolder)) {
    std::fprintf(stderr, "qvx: '%s' is not a folder\n", options.gameFolder.c_str());
    return kExitUsage;
  }
  qvx::SetGameFolder(options.gameFolder);
  if (!LooksLikeGameFolder()) {
    std::fprintf(stderr, "qvx: '%s' is not a game folder (it has neither an init nor an spt folder)\n",
                 options.gameFolder.c_str());
    return kExitFailure;
  }

  std::unique_ptr<qvx::Platform> platform =
      options.headless ? qvx::CreateHeadlessPlatform() : qvx::CreateSdlPlatform();
  if (!platform) {
    std::fprintf(stderr, "qvx: no display could be opened; use --headless to run without one\n");
    return kExitFailure;
  }
  qvx::SetMessageBoxPresenter(platform->messageBoxes.get());

  int exitCode = kExitOk;
  {
    qvx::MainControlOptions controlOptions;
    controlOptions.maxFrames = options.frames;
    qvx::CMainControl mainControl(*platform, controlOptions);
    if (!mainControl.CheckEnvironment()) {
      exitCode = kExitCheckFailed;
    } else if (!mainControl.CreateMainWindow()) {
      exitCode = kExitFailure;
    } else {
      qvx::CGame game(*platform, mainControl.GetSystemFile(), mainControl.GetWindowSizeX(),
                      mainControl.GetWindowSizeY(), mainControl.GetDesktopBpp());
      if (!mainControl.Run(&game)) exitCode = kExitFailure;
      game.CleanUp();
    }
  }
  qvx::SetMessageBoxPresenter(nullptr);
  return exitCode;
}
