/*
 * Draws the layer picture scaled about a pivot into the screen buffer. Each frame the scales and
 * the opacity come from the progress curves, then PlanAxis finds, per axis, the destination pixels
 * inside the clip whose centres fall inside the scaled picture, and SourceIndexes turns them into
 * tables of source columns and rows, kept in the effect's members between frames. After the
 * drawing mode is settled and the 256-entry weight table is filled for this frame's opacity, each
 * destination row is copied, colour-keyed or handed to StretchBltMaskRowPlain for the mask blend.
 */
#include "effects/effect_stretch_blt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/effect_system.h"
#include "graphics/picture.h"
#include "graphics/screen.h"

namespace qvx {
namespace {

constexpr int kDrawingMode = 10;
enum class Mode { kOpaque = 0, kColourKey = 1, kMask = 2, kMaskWithOpacity = 3 };
constexpr int64_t kFixedOne = 65536;  // 16.16 fixed point
constexpr uint32_t kFullOpacity = 256;
constexpr double kSmallestScale = 0.001;

// Percent parameters are multiplied by 100 or 256 before the progress curve: held so the products
// stay inside the int range.
int32_t ScaledPercent(int32_t percent, int32_t factor) {
  // With factor 100 the limit is INT32_MAX / 100 = 21474836, so 150 % becomes 15000 and never
  // wraps.
  const int32_t limit = INT32_MAX / factor;
  return std::clamp(percent, -limit, limit) * factor;
}

// The destination pixels [first, last) of one axis whose centres fall inside the scaled picture,
// limited to [low, high), and the 16.16 source position of the first with the step per pixel.
struct AxisPlan {
  int first = 0;
  int last = 0;
  int64_t position = 0;
  int64_t step = 0;
};

// Example: start 10.3, end 20.0, scale 2 gives pixels 10 to 19; position (10.5 - 10.3) / 2 x 65536
// rounds to 6554 and step is 32768, so pixels 10 and 11 take source 0 and pixel 12 takes source 1.
bool PlanAxis(double start, double end, double scale, int low, int high, AxisPlan* plan) {
  // ceil(x - 0.5): the first pixel whose centre lies at or after x.
  const double first = std::clamp(std::ceil(start - 0.5), static_cast<double>(low), static_cast<double>(high));
  const double last = std::clamp(std::ceil(end - 0.5), static_cast<double>(low), static_cast<double>(high));
  // An empty range after clipping means nothing of the picture is visible on this axis.
  if (first >= last) return false;
  plan->first = static_cast<int>(first);
  plan->last = static_cast<int>(last);
  // The first visible centre lies inside the picture, so its source position fits 64 bits.
  plan->position = std::llround((first + 0.5 - start) / scale * static_cast<double>(kFixedOne));
  plan->step = std::llround(static_cast<double>(kFixedOne) / scale);
  return true;
}

// The source index of every destination pixel of the axis; -1 where the rounding of the 16.16
// steps would leave the picture.
void SourceIndexes(const AxisPlan& plan, int size, std::vector<int>* indexes) {
  // One entry per destination pixel of the range, so each row indexes the table from 0.
  indexes->resize(static_cast<size_t>(plan.last - plan.first));
  int64_t position = plan.position;
  for (int& index : *indexes) {
    const int64_t i = position >> 16;
    index = i >= 0 && i < size ? static_cast<int>(i) : -1;
    position += plan.step;
  }
}

}  // namespace

void StretchBltMaskRowPlain(const StretchBltMaskRow& row) {
  for (int x = 0; x < row.count; ++x) {
    const int column = row.columns[x];
    if (column < 0) continue;
    // The mask byte picks a precomputed weight, so no multiply per pixel for the opacity.
    const uint32_t weight = row.weights[row.mask[column]];
    if (weight == 0) continue;
    row.dst[x] = weight >= kFullOpacity ? row.source[column] : StretchBltBlend(row.source[column], row.dst[x], weight);
  }
}

void CEffectStretchBlt::Draw(EffectLayer& layer, int index) {
  if (system_ == nullptr || !layer.HasPicture()) return;
  CPicture* picture = system_->GetLayerPicture(index);
  // The drawing reads the pixels as 32-bit values, so 8-bit pictures are not drawn.
  if (picture == nullptr || picture->IsEmpty() || picture->Is8Bit()) return;
  uint32_t* screenPixels = GetScreenBuffer();
  const int32_t* clip = GetClipRect();
  if (screenPixels == nullptr || clip == nullptr) return;
  const ScreenSize screen = Screen();

  const int period = layer.Param(9), curve = layer.Param(8);
  // Progress runs in hundredths of a percent: 15000 becomes scale 1.5; the floor of 0.001 keeps
  // the step 65536 / scale finite.
  const double scaleX = std::max(
      kSmallestScale,
      Progress(layer, ScaledPercent(layer.Param(6), 100), ScaledPercent(layer.Param(4), 100), period, curve) / 10000.0);
  const double scaleY = std::max(
      kSmallestScale,
      Progress(layer, ScaledPercent(layer.Param(7), 100), ScaledPercent(layer.Param(5), 100), period, curve) / 10000.0);
  // The percent times 256, divided by 100 after the curve: 50 % gives 12800, then 128 of 256.
  const uint32_t opacity = static_cast<uint32_t>(
      std::clamp<int64_t>(Progress(layer, ScaledPercent(layer.Param(12), 256), ScaledPercent(layer.Param(11), 256),
                                   layer.Param(14), layer.Param(13)) /
                              100,
                          0, kFullOpacity));

  const int width = picture->GetWidth(), height = picture->GetHeight();
  // Example: width 200 and p2 = 0 put the pivot at 100; on a 640-wide screen with destination x 0
  // the centre is 320, so at scale 1.5 the picture spans 170 to 470.
  const double pivotX = static_cast<double>(width / 2 + int64_t{layer.Param(2)});
  const double pivotY = static_cast<double>(height / 2 + int64_t{layer.Param(3)});
  const LayerRect dst = layer.Rect(layer_rect::kDestination);
  const double centreX = static_cast<double>(screen.width / 2 + int64_t{dst.x});
  const double centreY = static_cast<double>(screen.height / 2 + int64_t{dst.y});
  // The clip rectangle is read as left, top, right, bottom and held inside the screen.
  const int left = std::max(clip[0], 0), top = std::max(clip[1], 0);
  const int right = std::min(clip[2], screen.width), bottom = std::min(clip[3], screen.height);
  AxisPlan across, down;
  if (!PlanAxis(centreX - scaleX * pivotX, centreX + scaleX * (width - pivotX), scaleX, left, right, &across) ||
      !PlanAxis(centreY - scaleY * pivotY, centreY + scaleY * (height - pivotY), scaleY, top, bottom, &down)) {
    return;
  }
  SourceIndexes(across, width, &columns_);
  SourceIndexes(down, height, &rows_);

  // Mode 3 draws as 2, 2 without a mask falls back to the colour key, and 4 draws opaque.
  Mode mode = static_cast<Mode>(std::clamp(layer.Param(kDrawingMode), 0, 4));
  if (mode == Mode::kMaskWithOpacity) mode = Mode::kMask;
  if (mode == Mode::kMask && !picture->HasMask()) mode = Mode::kColourKey;
  if (mode != Mode::kColourKey && mode != Mode::kMask) mode = Mode::kOpaque;
  // At opacity 0 every mask weight is 0, so nothing would change.
  if (mode == Mode::kMask && opacity == 0) return;

  for (uint32_t m = 0; m < weights_.size(); ++m) weights_[m] = static_cast<uint16_t>(StretchBltWeight(m, opacity));
  const uint32_t* pixels = picture->GetPixels();
  const uint8_t* mask = picture->GetMask();
  // The picture's top-left pixel is the transparent colour of the colour-key mode.
  const uint32_t key = pixels[0];
  const int count = across.last - across.first;
  for (int y = down.first; y < down.last; ++y) {
    const int sourceRow = rows_[static_cast<size_t>(y - down.first)];
    // A row whose rounded source position left the picture stays as it was.
    if (sourceRow < 0) continue;
    const uint32_t* from = pixels + static_cast<size_t>(sourceRow) * static_cast<size_t>(width);
    const uint8_t* fromMask =
        mask == nullptr ? nullptr : mask + static_cast<size_t>(sourceRow) * static_cast<size_t>(width);
    uint32_t* to = screenPixels + static_cast<size_t>(y) * static_cast<size_t>(screen.width) + across.first;
    const int* cols = columns_.data();
    switch (mode) {
      case Mode::kOpaque:
        for (int x = 0; x < count; ++x) {
          if (cols[x] >= 0) to[x] = from[cols[x]];
        }
        break;
      case Mode::kColourKey:
        for (int x = 0; x < count; ++x) {
          if (cols[x] < 0) continue;
          const uint32_t s = from[cols[x]];
          if (s != key) to[x] = s;
        }
        break;
      case Mode::kMask:
      case Mode::kMaskWithOpacity:
        StretchBltMaskRowPlain({from, fromMask, cols, weights_.data(), to, count});
        break;
    }
  }
}

}  // namespace qvx
