#include "effects/effect_mosaic.h"

#include <algorithm>

#include "base/random.h"
#include "graphics/screen.h"

namespace qvx {
namespace {

// A draw from the generator becomes an offset: r = Random() mod 16384, x from its low byte, y from
// the rest.
constexpr int kOffsetRange = 16384;
constexpr int kOffsetRowDivisor = 256;

}  // namespace

void CEffectMozaic::Draw(EffectLayer& layer, int) {
  uint32_t* screen = GetScreenBuffer();
  if (screen == nullptr) return;
  const int64_t width = GetScreenWidth(), height = GetScreenHeight();
  const int64_t cellW = std::max(1, layer.Param(2)), cellH = std::max(1, layer.Param(3));
  if (cellW == 1 && cellH == 1) return;
  const int64_t x0 = std::clamp<int64_t>(layer.Param(4), 0, width);
  const int64_t y0 = std::clamp<int64_t>(layer.Param(5), 0, height);
  const int64_t x1 = std::clamp<int64_t>(int64_t{layer.Param(4)} + layer.Param(6), x0, width);
  const int64_t y1 = std::clamp<int64_t>(int64_t{layer.Param(5)} + layer.Param(7), y0, height);
  const int64_t across = (x1 - x0) / cellW, down = (y1 - y0) / cellH;
  if (across == 0 || down == 0) return;

  for (CellOffset& offset : offsets_) {
    const int r = Random() % kOffsetRange;
    offset = {static_cast<int32_t>((r % kOffsetRowDivisor) % cellW),
              static_cast<int32_t>((r / kOffsetRowDivisor) % cellH)};
  }
  rowColours_.resize(static_cast<size_t>(across));
  size_t next = 0;
  for (int64_t cellRow = 0; cellRow < down; ++cellRow) {
    uint32_t* top = screen + (y0 + cellRow * cellH) * width + x0;
    // Every sample lies inside its own cell, so a row of cells is sampled before it is filled.
    for (int64_t cell = 0; cell < across; ++cell) {
      const CellOffset& o = offsets_[next];
      next = next + 1 == offsets_.size() ? 0 : next + 1;
      rowColours_[static_cast<size_t>(cell)] = top[o.y * width + cell * cellW + o.x];
    }
    for (int64_t y = 0; y < cellH; ++y) {
      uint32_t* row = top + y * width;
      for (int64_t cell = 0; cell < across; ++cell, row += cellW) {
        std::fill_n(row, cellW, rowColours_[static_cast<size_t>(cell)]);
      }
    }
  }
  if (!IsFullRedraw()) {
    AddDirtyRect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(across * cellW),
                 static_cast<int>(down * cellH));
  }
}

}  // namespace qvx
