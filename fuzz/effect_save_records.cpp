// Writes the layer records the effect-save seed corpus is made from (fuzz/effect_save_corpus.py runs
// it): for every effect of the catalogue, in catalogue order, its id (int32, little-endian) and the
// 1024-byte record of layer k mod 16 (k: the effect's place in the catalogue) after the effect
// started there with its defaults, on the fuzz target's 40 x 30 screen, and the layers were
// snapshotted as a save takes them.
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "effects/effect_catalogue.h"
#include "effects/effect_system.h"
#include "graphics/graphics_startup.h"

int main() {
  using namespace qvx;
  if (!InitGraphics(40, 30)) return 1;
  int k = 0;
  for (const EffectCatalogueRow& row : GetEffectCatalogue()) {
    const int layer = k++ % kEffectLayerCount;
    EffectSystem system;
    system.SetLayerPicture(layer, layer);
    for (int type = 0; type < layer_rect::kTypeCount; ++type) system.SetLayerRect(layer, type, {4, 4, 8, 8});
    system.SetLayerRect(layer, layer_rect::kMoveEnd, {12, 6, 8, 8});
    // The parameters a start needs name the next two layers.
    const int32_t required[] = {20, (layer + 1) % kEffectLayerCount, (layer + 2) % kEffectLayerCount};
    if (row.id == 1) {
      system.GetLayer(layer)[layer_word::kEffectId] = 1;  // never started: a record can still hold it
    } else if (system.SetLayerEffect(layer, row.id, row.required, row.required > 0 ? required : nullptr) != 1) {
      std::fprintf(stderr, "effect %d did not start\n", row.id);
      return 1;
    }
    system.SnapshotLayers();
    const std::vector<uint8_t> section = system.WriteEffectSection();
    const std::span<const uint8_t> record =
        std::span(section).subspan(static_cast<size_t>(layer) * kEffectLayerBytes, kEffectLayerBytes);
    const uint8_t id[4] = {static_cast<uint8_t>(row.id), static_cast<uint8_t>(row.id >> 8), 0, 0};
    if (std::fwrite(id, 1, 4, stdout) != 4 || std::fwrite(record.data(), 1, record.size(), stdout) != record.size()) {
      return 1;
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
