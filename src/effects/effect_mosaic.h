// The shimmering mosaic of a rectangle (43).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "effects/common_effect.h"

namespace qvx {

// 43: The rectangle (p4, p5, p6, p7), limited to the screen, in cells of p2 x p3 pixels (each at
// least 1; 1 x 1 does nothing). Only whole cells are drawn; the columns and rows left over at the
// right and the bottom stay as they are. Every frame draws a table of 101 offsets from the
// process-wide generator; each cell, row by row, takes the colour of the pixel at its top-left
// corner plus the next offset of the table, in turn.
class CEffectMozaic : public CatalogueEffect<43> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;

  static constexpr int kOffsetCount = 101;

 private:
  struct CellOffset {
    int32_t x = 0;
    int32_t y = 0;
  };
  std::array<CellOffset, kOffsetCount> offsets_{};
  std::vector<uint32_t> rowColours_;  // the colours of one row of cells
};

}  // namespace qvx
