// The headless back end: a virtual clock that only sleeping advances, an in-memory window driven by
// scripted input, and message boxes printed to stderr.
#include <memory>

#include "platform/headless/headless_window.h"
#include "platform/platform.h"

namespace qvx {

std::unique_ptr<Platform> CreateHeadlessPlatform() {
  auto platform = std::make_unique<Platform>();
  platform->headless = true;
  platform->clock = std::make_unique<VirtualClock>();
  platform->window = std::make_unique<HeadlessWindow>();
  platform->messageBoxes = std::make_unique<ConsoleMessageBoxes>();
  platform->presenter = std::make_unique<MemoryPresenter>();
  platform->audio = CreateNullAudioDevice("headless run");
  return platform;
}

}  // namespace qvx
