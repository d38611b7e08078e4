/*
 * Drives an automated run around the game's frames. BeforeFrame walks the parsed input script with
 * the nextAction_ cursor, handing each action due by the current frame to the headless window as
 * mouse, key, wheel or text events. AfterFrame saves the presented image as a PNG for each shot
 * request of that frame, and clears ok_ when one cannot be saved. DescribeState and WriteState
 * need no session: they render the mode, counters, mouse, effect layers and non-zero variables as
 * hand-built JSON and write it to a file.
 */
#include "shell/headless_session.h"

#include <charconv>
#include <cstdio>

#include "effects/effect_system.h"
#include "graphics/png_file.h"
#include "platform/file_io.h"
#include "platform/headless/headless_window.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "shell/game.h"

namespace qvx {
namespace {

// A JSON string of `text`: quotes, backslashes and control bytes escaped, and every byte outside
// ASCII written as \u00XX, one escape a byte, so any picture name gives valid JSON.
std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      // Eight bytes hold the six-character escape and its terminator.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// One line a layer: its active flag, picture name, effect id, counter and total.
std::string DescribeLayers(const CGame& game) {
  const EffectSystem* effects = game.GetEffectSystem();
  // With no effect system the layers are an empty array.
  if (effects == nullptr) return "  \"layers\": [],\n";
  std::string json = "  \"layers\": [\n";
  for (int i = 0; i < kEffectLayerCount; ++i) {
    const EffectLayer& layer = effects->GetLayer(i);
    // Entries are separated by commas, with none after the last layer.
    json += "    {\"layer\": " + std::to_string(i) + ", \"active\": " + std::to_string(layer[layer_word::kActive]) +
            ", \"picture\": " + JsonString(game.GetLayerPictureName(i)) +
            ", \"effect\": " + std::to_string(layer.EffectId()) + ", \"counter\": " + std::to_string(layer.Counter()) +
            ", \"total\": " + std::to_string(layer.Total()) + "}" + (i + 1 < kEffectLayerCount ? ",\n" : "\n");
  }
  return json + "  ],\n";
}

}  // namespace

bool ParseShotRequest(const std::string& text, ShotRequest* out) {
  size_t colon = text.find(':');
  // The colon must have a frame before it and a path after it. Only the first colon splits, so
  // "5:C:\shots\a.png" gives frame 5 and the path "C:\shots\a.png".
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
  int64_t frame = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + colon, frame);
  // All the text before the colon must be a number of 1 or more. On any failure *out is left
  // unchanged.
  if (error != std::errc() || end != text.data() + colon || frame < 1) return false;
  out->frame = frame;
  out->path = text.substr(colon + 1);
  return true;
}

HeadlessSession::HeadlessSession(Platform& platform, InputScript input, std::vector<ShotRequest> shots)
    : platform_(platform), input_(std::move(input)), shots_(std::move(shots)) {}

void HeadlessSession::BeforeFrame(int64_t frame) {
  auto* window = dynamic_cast<HeadlessWindow*>(platform_.window.get());
  // Actions are consumed in order up to the current frame, so any due on a frame never passed here
  // still fire on the next call.
  while (nextAction_ < input_.actions.size() && input_.actions[nextAction_].frame <= frame) {
    const InputAction& a = input_.actions[nextAction_++];
    // Without a headless window, actions are consumed but dropped.
    if (window == nullptr) continue;
    switch (a.kind) {
      case InputAction::Kind::kMove:
        window->InjectMouseMove(a.x, a.y);
        break;
      case InputAction::Kind::kPress:
        // The pointer moves first so the button event lands at the action's point.
        window->InjectMouseMove(a.x, a.y);
        window->InjectButton(a.button, true);
        break;
      case InputAction::Kind::kRelease:
        window->InjectMouseMove(a.x, a.y);
        window->InjectButton(a.button, false);
        break;
      case InputAction::Kind::kClick:
        window->InjectMouseMove(a.x, a.y);
        // A click is a press and a release in the same frame.
        window->InjectButton(a.button, true);
        window->InjectButton(a.button, false);
        break;
      case InputAction::Kind::kKeyDown:
        window->InjectKey(a.key, true);
        break;
      case InputAction::Kind::kKeyUp:
        window->InjectKey(a.key, false);
        break;
      case InputAction::Kind::kKey:
        window->InjectKeyPress(a.key);
        break;
      case InputAction::Kind::kSysKey:
        // Alt is held down around the key press, as for Alt+Enter.
        window->InjectKey(win::VK_MENU, true);
        window->InjectKeyPress(a.key);
        window->InjectKey(win::VK_MENU, false);
        break;
      case InputAction::Kind::kWheel:
        window->InjectWheel(a.steps);
        break;
      case InputAction::Kind::kText:
        window->InjectText(a.text);
        break;
    }
  }
}

void HeadlessSession::AfterFrame(int64_t frame) {
  for (const ShotRequest& shot : shots_) {
    // Every request for this frame is served, so two shots of one frame are both written.
    if (shot.frame != frame) continue;
    const Presenter* presenter = platform_.presenter.get();
    const std::vector<uint32_t>* image = presenter ? presenter->GetImage() : nullptr;
    if (image == nullptr || image->empty()) {
      LogError("no presented screen to save as %s", NativeText(shot.path).c_str());
      // A missing image fails the session, but the other requests still run.
      ok_ = false;
      continue;
    }
    if (!WritePngFile(shot.path, image->data(), presenter->GetWidth(), presenter->GetHeight())) ok_ = false;
  }
}

std::string HeadlessSession::DescribeState(const CGame& game) {
  std::string json = "{\n";
  json += "  \"mode\": " + std::to_string(game.GetCurrentMode()) + ",\n";
  json += "  \"frames\": " + std::to_string(game.GetFrameCount()) + ",\n";
  json += "  \"playTimeMs\": " + std::to_string(game.GetPlayTimeMs()) + ",\n";
  json += std::string("  \"fullScreen\": ") + (game.IsFullScreen() ? "true" : "false") + ",\n";
  json += std::string("  \"skipKey\": ") + (game.IsSkipKeyOn() ? "true" : "false") + ",\n";
  const CMouseStatus* mouse = game.GetMouse();
  json += "  \"mouseX\": " + std::to_string(mouse->GetX()) + ",\n";
  json += "  \"mouseY\": " + std::to_string(mouse->GetY()) + ",\n";
  json += DescribeLayers(game);
  // Variables that hold a value other than 0, by number.
  json += "  \"variables\": {";
  // Only non-zero variables are listed, keyed by number, for example {"3": 5,"10": -1}.
  const auto& values = game.GetVariables().Values();
  bool first = true;
  for (size_t n = 0; n < values.size(); ++n) {
    if (values[n] == 0) continue;
    json += std::string(first ? "" : ",") + "\"" + std::to_string(n) + "\": " + std::to_string(values[n]);
    first = false;
  }
  json += "}\n";
  json += "}\n";
  return json;
}

bool HeadlessSession::WriteState(const CGame& game, const std::string& path) {
  std::string json = DescribeState(game);
  // Returns WriteFileAtomically's result for the JSON's bytes.
  return WriteFileAtomically(path,
                             std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(json.data()), json.size()));
}

}  // namespace qvx
