/*
 * Draws the three cel effects declared in effect_cels.h and, for 98, advances a blink clock. Anime
 * (19) turns the counter into a cel index and draws that layer's picture in the mode chosen by p5.
 * The sprite sheet (63) turns the counter into a cell of its own picture and slides it from (p7,
 * p8) towards (p5, p6). Blinking cels (98) keep a timer and a waiting time in p14 and p15:
 * BeforeMove advances them and holds the counter at 0, and Draw shows the cel the timer has
 * reached. Parameter words are widened to 64 bits for arithmetic and clamped back with ToInt32.
 */
#include "effects/effect_cels.h"

#include <algorithm>

#include "base/random.h"
#include "effects/effect_system.h"
#include "graphics/picture.h"
#include "graphics/screen.h"

namespace qvx {
namespace {

// Anime (19).
constexpr int kAnimeCels = 2;
constexpr int kAnimeFramesPerCel = 3;
constexpr int kAnimeLoop = 4;
constexpr int kAnimeFirstLayer = 5;

// Sprite sheet (63).
constexpr int kSheetCellWidth = 2;
constexpr int kSheetCellHeight = 3;
constexpr int kSheetFramesPerCell = 4;
constexpr int kSheetMode = 9;
constexpr int kSheetCells = 10;
enum SheetMode { kSheetOpaque = 0, kSheetTransparent = 1, kSheetTranslucent = 2 };

// Blinking cels (98).
constexpr int kBlinkCelWidth = 2;
constexpr int kBlinkCelHeight = 3;
constexpr int kBlinkCels = 4;
constexpr int kBlinkSheetLayer = 5;
constexpr int kBlinkThereAndBack = 6;
constexpr int kBlinkBits = 7;
constexpr int kBlinkFramesPerCel = 8;
constexpr int kBlinkEarlyEndChance = 13;
constexpr int kBlinkTimer = 14;
constexpr int kBlinkWait = 15;
constexpr int32_t kBlinkSecondTiming =
    1;  // p7 bit 0: waiting time from p11, p12; drawn only while the flag value is set
constexpr int32_t kBlinkTransparent = 2;  // p7 bit 1

constexpr int kFullPercent = 100;

// Clamps to the int range instead of wrapping, so an oversized product saturates.
int32_t ToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

bool Drawable(const CPicture* picture) { return picture != nullptr && !picture->IsEmpty(); }

// The frames one blink cel shows: p8, at least 1.
int64_t BlinkFramesPerCel(const EffectLayer& layer) { return std::max<int64_t>(1, layer.Param(kBlinkFramesPerCel)); }

// The frames of one blink: there and back (p6 != 0) or once through the cels.
int64_t BlinkCycle(const EffectLayer& layer) {
  const int64_t cels = layer.Param(kBlinkCels);
  // Example: p4 = 4 cels and p8 = 2 give 2 x (8 - 2) = 12 frames there and back, or 8 frames once
  // through.
  return BlinkFramesPerCel(layer) * (layer.Param(kBlinkThereAndBack) != 0 ? 2 * cels - 2 : cels);
}

// A new waiting time from base w and spread s percent: w + rand mod c - c / 2 with c = 2 w s / 100,
// at least 1; the timer restarts.
void DrawBlinkWait(EffectLayer& layer) {
  const bool second = (layer.Param(kBlinkBits) & kBlinkSecondTiming) != 0;
  const int64_t base = layer.Param(second ? 11 : 9), spread = layer.Param(second ? 12 : 10);
  // Example: base 60 and spread 20 give c = 60 x 2 x 20 / 100 = 24, so the wait is 60 + Random() %
  // 24 - 12. The floor of 1 keeps the modulo divisor non-zero.
  const int64_t c = std::max<int64_t>(1, base * 2 * spread / 100);
  const int64_t wait = std::max<int64_t>(1, base + Random() % c - c / 2);
  layer.SetParam(kBlinkWait, ToInt32(wait));
  layer.SetParam(kBlinkTimer, 0);
}

}  // namespace

void CEffectAnime::Draw(EffectLayer& layer, int) {
  if (system_ == nullptr) return;
  const int64_t cels = layer.Param(kAnimeCels);
  // Example: counter 7 and p3 = 3 give cel 2. With 2 cels this wraps to 0 when looping, and
  // otherwise it is held at the last cel, 1.
  int64_t cel = int64_t{layer.Counter()} / std::max<int64_t>(1, layer.Param(kAnimeFramesPerCel));
  if (layer.Param(kAnimeLoop) != 0) {
    // The second modulo keeps the cel non-negative for a negative counter. When looping with no
    // cels, the index is left as is and only the layer clamp below bounds it.
    if (cels > 0) cel = ((cel % cels) + cels) % cels;
  } else if (cel >= cels) {
    cel = cels - 1;
  }
  const int32_t first = layer.Param(kAnimeFirstLayer);
  // An index outside the layers is clamped onto the nearest layer rather than skipped.
  const int celLayer = static_cast<int>(std::clamp<int64_t>(first + cel, 0, kEffectLayerCount - 1));
  CPicture* picture = system_->GetLayerPicture(celLayer);
  if (!Drawable(picture)) return;
  const LayerRect dst = system_->GetLayer(celLayer).Rect(layer_rect::kDestination);
  // The entry points clip to the picture and the screen in 64 bits.
  switch (first) {
    case 0:
      picture->Put(dst.x, dst.y, 0, 0, dst.w, dst.h, false);
      break;
    case 1:
      picture->Put(dst.x, dst.y, 0, 0, dst.w, dst.h, true);
      break;
    default:
      picture->TransPut(dst.x, dst.y, 0, 0, dst.w, dst.h,
                        Progress(layer, layer.Param(8), layer.Param(7), layer.Param(10), layer.Param(9)));
      break;
  }
}

int CEffectKomaAnime::Answer(const EffectLayer& layer) {
  // The cell moves whenever its start and end points differ.
  const bool moves = layer.Param(5) != layer.Param(7) || layer.Param(6) != layer.Param(8);
  return moves || layer.Param(kSheetMode) != 0 || layer.Param(12) != 100 || layer.Param(13) != 100 ||
                 layer.Param(14) != 0
             ? 1
             : 0;
}

int CEffectKomaAnime::Query(int first, int) {
  // A bad index or a layer running another effect answers 1, meaning not still.
  if (system_ == nullptr || first < 0 || first >= kEffectLayerCount) return 1;
  const EffectLayer& layer = system_->GetLayer(first);
  return layer.EffectId() == kId ? Answer(layer) : 1;
}

void CEffectKomaAnime::Draw(EffectLayer& layer, int index) {
  if (system_ == nullptr || !layer.HasPicture() || layer.Counter() >= layer.Total()) return;
  const int64_t cellW = layer.Param(kSheetCellWidth), cellH = layer.Param(kSheetCellHeight);
  if (cellW <= 0 || cellH <= 0) return;
  CPicture* picture = system_->GetLayerPicture(index);
  if (!Drawable(picture)) return;
  const int64_t cols = picture->GetWidth() / cellW, rows = picture->GetHeight() / cellH;
  if (cols == 0 || rows == 0) return;
  // n is the divisor of the slide. With a total of 1 or less, n becomes 1 and f stays 0, so the
  // cell sits at (p7, p8).
  int64_t n = int64_t{layer.Total()} - 1, f = 0;
  if (n < 1) {
    n = 1;
  } else {
    // The counter is below the total here, so it is at most n. The clamp to n - 1 means that with
    // a total of 11 the slide reaches 9 / 10 of the way to (p5, p6).
    f = std::clamp<int64_t>(layer.Counter(), 0, n - 1);
  }
  int64_t cell = f / std::max<int64_t>(1, layer.Param(kSheetFramesPerCell));
  // Cells wrap at p10 only when p10 is positive; otherwise they run on until they leave the sheet.
  if (layer.Param(kSheetCells) > 0) cell %= layer.Param(kSheetCells);
  // Cells are read row by row. Example: with 4 columns, cell 5 starts at column 1 of row 1.
  const int64_t srcX = (cell % cols) * cellW, srcY = (cell / cols) * cellH;
  // A cell index past the last row draws nothing.
  if (srcY >= picture->GetHeight()) return;
  const int x = ToInt32(layer.Param(7) + (int64_t{layer.Param(5)} - layer.Param(7)) * f / n);
  const int y = ToInt32(layer.Param(8) + (int64_t{layer.Param(6)} - layer.Param(8)) * f / n);
  LayerDrawArea a;
  if (!ClipLayerArea(*picture, x, y, static_cast<int>(srcX), static_cast<int>(srcY), static_cast<int>(cellW),
                     static_cast<int>(cellH), &a)) {
    return;
  }
  switch (layer.Param(kSheetMode)) {
    case kSheetOpaque:
      picture->Put(a.dstX, a.dstY, a.srcX, a.srcY, a.w, a.h, false);
      break;
    case kSheetTranslucent: {
      // The percentage runs from p12 towards p11 at the same pace as the slide. Exactly 100 falls
      // through to a mask or colour-key draw.
      const int64_t percent = layer.Param(12) + (int64_t{layer.Param(11)} - layer.Param(12)) * f / n;
      if (percent != kFullPercent) {
        picture->TransPut(a.dstX, a.dstY, a.srcX, a.srcY, a.w, a.h, ToInt32(percent));
      } else if (picture->HasMask()) {
        picture->MaskPut(a.dstX, a.dstY, a.srcX, a.srcY, a.w, a.h);
      } else {
        // A sheet without a mask keeps its colour key.
        picture->Put(a.dstX, a.dstY, a.srcX, a.srcY, a.w, a.h, true);
      }
      break;
    }
    case kSheetTransparent:
    default:
      picture->Put(a.dstX, a.dstY, a.srcX, a.srcY, a.w, a.h, true);
      break;
  }
  // When Answer is 1, no rectangle is added here.
  if (Answer(layer) == 0 && !IsFullRedraw()) AddDirtyRect(a.dstX, a.dstY, a.w, a.h);
}

void CEffectMePachiKuchiPaku::BeforeMove(EffectLayer& layer, int) {
  // The counter is held at 0, so the layer never reaches its total.
  layer[layer_word::kCounter] = 0;
  // A waiting time below 1 (the start's, or a damaged save's) is drawn anew.
  if (layer.Param(kBlinkWait) < 1) DrawBlinkWait(layer);
  const int64_t wait = layer.Param(kBlinkWait);
  // A timer from a save below 0 starts over; past the blink it ends the blink below.
  int64_t timer = std::max<int64_t>(0, layer.Param(kBlinkTimer)) + 1;
  bool ended = false;
  // b is the number of frames the blink has run past the wait.
  if (timer >= wait) {
    int64_t b = timer - wait;
    const int64_t frames = BlinkFramesPerCel(layer);
    const int32_t chance = layer.Param(kBlinkEarlyEndChance);
    // The early-end roll happens only on the first frame of the last cel. There and back, it jumps
    // 2 x p8 ahead. Example: 4 cels and p8 = 2 move b from 6 to 10, which shows cel 2 on the way
    // back.
    if (chance != 0 && b == frames * (int64_t{layer.Param(kBlinkCels)} - 1) && Random() % 100 < chance) {
      if (layer.Param(kBlinkThereAndBack) != 0) {
        timer += 2 * frames;
        b += 2 * frames;
      } else {
        ended = true;
      }
    }
    // A finished blink draws a new wait and resets the timer to 0. The return skips storing the
    // advanced timer.
    if (ended || b >= BlinkCycle(layer)) {
      DrawBlinkWait(layer);
      RequestFullRedraw();
      return;
    }
  }
  layer.SetParam(kBlinkTimer, ToInt32(timer));
}

void CEffectMePachiKuchiPaku::Draw(EffectLayer& layer, int index) {
  if (system_ == nullptr) return;
  const int64_t cels = layer.Param(kBlinkCels);
  const int64_t celW = layer.Param(kBlinkCelWidth), celH = layer.Param(kBlinkCelHeight);
  const int32_t sheet = layer.Param(kBlinkSheetLayer);
  // A sheet layer word that names no layer (scripts, saves) draws nothing, as does a row without cels.
  if (cels < 1 || celW <= 0 || celH <= 0 || sheet < -1 || sheet >= kEffectLayerCount) return;
  if ((layer.Param(kBlinkBits) & kBlinkSecondTiming) != 0 && system_->GetFlagValue() == 0) return;
  const int64_t wait = layer.Param(kBlinkWait), timer = layer.Param(kBlinkTimer);
  // Nothing shows until the timer reaches the wait.
  if (wait < 1 || timer < wait) return;
  int64_t cel = (timer - wait) / BlinkFramesPerCel(layer);
  // The return runs backwards. Example: with 3 cels, index 3 shows cel 2 again, and a blink of 4
  // cels' worth of frames ends there.
  if (layer.Param(kBlinkThereAndBack) != 0 && cel >= cels) cel = 2 * cels - cel - 1;
  if (cel < 0 || cel >= cels) return;
  // A sheet word of -1 uses this layer's own picture, which then must exist.
  const int sheetLayer = sheet == -1 ? index : sheet;
  if (sheet == -1 && !layer.HasPicture()) return;
  CPicture* picture = system_->GetLayerPicture(sheetLayer);
  if (!Drawable(picture) || cel * celW >= picture->GetWidth()) return;
  const LayerRect origin = system_->GetLayer(sheetLayer).Rect(layer_rect::kDestination);
  LayerDrawArea a;
  // Cels come from the top row of the sheet, cel n starting at x = n x p2.
  if (!ClipLayerArea(*picture, origin.x, origin.y, static_cast<int>(cel * celW), 0, ToInt32(celW), ToInt32(celH), &a)) {
    return;
  }
  picture->Put(a.dstX, a.dstY, a.srcX, a.srcY, a.w, a.h, (layer.Param(kBlinkBits) & kBlinkTransparent) != 0);
  if (!IsFullRedraw()) AddDirtyRect(a.dstX, a.dstY, a.w, a.h);
}

}  // namespace qvx
