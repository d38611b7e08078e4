// Reads arbitrary bytes as a headless input script, checks what a parsed script promises, and feeds
// its actions to a headless window as a run does, frame by frame, draining the messages they make.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "platform/headless/headless_window.h"
#include "platform/platform.h"
#include "shell/headless_session.h"
#include "shell/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qvx;
  fuzz::Quiet();
  InputScript script = ParseInputScript(std::string(reinterpret_cast<const char*>(data), size));
  if (!script.ok()) {
    if (!script.actions.empty() || script.error.rfind("line ", 0) != 0) __builtin_trap();
    return 0;
  }
  int64_t lastFrame = 1;
  for (const InputAction& a : script.actions) {
    if (a.frame < lastFrame) __builtin_trap();
    lastFrame = a.frame;
    if (a.x < -32768 || a.x > 32767 || a.y < -32768 || a.y > 32767) __builtin_trap();
    if (a.button < 0 || a.button > 2) __builtin_trap();
    if (a.key < 0 || a.key > 255) __builtin_trap();
    if (a.kind == InputAction::Kind::kWheel && (a.steps == 0 || a.steps < -100 || a.steps > 100)) __builtin_trap();
    if (a.kind != InputAction::Kind::kText && !a.text.empty()) __builtin_trap();
  }

  // The frames the actions name, the one before the first and the one after the last.
  std::vector<int64_t> frames{0};
  for (const InputAction& a : script.actions) frames.push_back(a.frame);
  if (lastFrame < INT64_MAX) frames.push_back(lastFrame + 1);

  std::unique_ptr<Platform> platform = CreateHeadlessPlatform();
  WindowSpec spec;
  if (!platform->window->Create(spec)) __builtin_trap();
  HeadlessSession session(*platform, std::move(script), {});
  WindowMessage message;
  for (int64_t frame : frames) {
    session.BeforeFrame(frame);
    while (platform->window->PeekMessage(&message)) {
    }
  }
  return 0;
}
