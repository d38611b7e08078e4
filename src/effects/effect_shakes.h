// Shakes and sways: the screen shaken by a fixed table of offsets (18) and the background swaying
// back and forth (100).
#pragma once

#include <cstdint>

#include "effects/common_effect.h"

namespace qvx {

// 18: the screen jumps by -16, -12, 16, 12 pixels by the frames left ((total - counter) mod 4):
// across when p2 = 0 (positive offsets move the contents left), else up and down (positive: up);
// what the move uncovers keeps its previous contents. Nothing moves once the counter reaches the
// total; p3 != 0 starts the shake over.
class CEffectShake : public CatalogueEffect<18> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
  // The offset at a count of frames left (any value, negative ones too).
  static int OffsetForFramesLeft(int64_t framesLeft);
};

// 100: the background sways by triangle waves: amplitude p2 across and p3 down (scaled by a strength
// EP(0 -> 100, period p14, mode p13) when p12 != 0), speeds p4 and p5, phase p7. With p6 = 1 the
// screen itself is shifted; otherwise the layer picture is drawn shifted, the uncovered strips filled
// with (p9, p10, p11) when p8 != 0, else with the picture's own pixels there.
class CEffectHaikeiYure : public CatalogueEffect<100> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;

  struct Offset {
    int x = 0;
    int y = 0;
  };
  // The sway's offset for the layer's words, each within -|amplitude| .. |amplitude| and held to
  // the screen (a larger shift shows nothing more).
  Offset SwayOffset(const EffectLayer& layer) const;
};

}  // namespace qvx
