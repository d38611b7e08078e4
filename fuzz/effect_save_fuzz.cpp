// Restores arbitrary bytes as the effect layers' save sections ("EFFECT" and "EFFECTFILENAME") and
// runs the layer passes over them: every value a save can hold is checked where it is used.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "effects/effect_system.h"
#include "graphics/graphics_startup.h"
#include "graphics/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = qvx::InitGraphics(40, 30);
  if (!ready) return 0;
  constexpr size_t kEffectBytes = 16 * 1024, kNameBytes = 16 * 256;
  qvx::EffectSystem layers;
  // As given: sections of the wrong size are refused.
  layers.RestoreFromSave(std::span(data, std::min(size, kEffectBytes)),
                         std::span(data, size).subspan(std::min(size, kEffectBytes)));
  // Cut or padded to the section sizes, so that the records themselves are what varies.
  std::vector<uint8_t> bytes(data, data + size);
  bytes.resize(kEffectBytes + kNameBytes, 0);
  const std::span<const uint8_t> all(bytes);
  if (!layers.RestoreFromSave(all.first(kEffectBytes), all.subspan(kEffectBytes))) __builtin_trap();
  for (int frame = 0; frame < 3; ++frame) {
    layers.AdvanceLayers(frame == 1 ? 0x7FFFFFFF : 1);
    layers.UpdateLayerEffects();
    layers.UpdateLayerMoves();
    layers.CheckFinishedLayers();
    layers.CheckLayerRedraw();
    layers.DrawLayers(0, frame & 1);
    layers.DrawLayers(1, frame & 1);
  }
  layers.CompleteLayerMoves();
  layers.SnapshotLayers();
  if (layers.WriteEffectSection().size() != kEffectBytes) __builtin_trap();
  for (const auto& name : layers.GetPictureNames()) {
    if (name.size() > 254) __builtin_trap();
  }
  return 0;
}
