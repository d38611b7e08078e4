/*
 * Binds one effect id to its catalogue row and runs the row's rules for starting, finishing and
 * choosing whether the system draws the layer picture. An id with no row gets a local row that
 * takes nothing, holds and draws nothing. Start passes the script's parameters through
 * EffectParameters and stores them in the layer words. Finish switches on the row's finish kind
 * and rewrites the layer's effect id, counter, rectangles or parameters; several kinds hand the
 * layer over to the fill effect by copying a colour into p2..p4. The picture helpers clip the
 * layer's rectangles against the picture before drawing and mark the drawn area changed.
 */
#include "effects/common_effect.h"

#include <algorithm>

#include "effects/effect_progress.h"
#include "effects/effect_system.h"
#include "graphics/picture.h"
#include "graphics/screen.h"

namespace qvx {
namespace {

// The finishes that hand a layer over to this id first copy an r, g, b triple into p2, p3, p4.
constexpr int kFillEffect = 54;

// The row of an id the catalogue does not list: takes nothing, holds, draws nothing.
constexpr EffectCatalogueRow MakeUnlistedRow() {
  EffectCatalogueRow row;
  // kSelf makes DrawsPicture answer 0, so the system never draws a layer picture for an unlisted
  // id.
  row.picture = PictureDrawing::kSelf;
  return row;
}
constexpr EffectCatalogueRow kUnlistedRow = MakeUnlistedRow();

}  // namespace

CCommonEffect::CCommonEffect(EffectSystem* system, int id) : system_(system), id_(id), row_(FindEffectRow(id)) {
  // From here on row_ is never null, so Row() and every row_-> in this class can be dereferenced
  // without a check.
  if (row_ == nullptr) row_ = &kUnlistedRow;
}

CCommonEffect::~CCommonEffect() = default;
void CCommonEffect::Update(EffectLayer&, int) {}
void CCommonEffect::Initialise(int, int) {}
void CCommonEffect::BeforeMove(EffectLayer&, int) {}
void CCommonEffect::Draw(EffectLayer&, int) {}
int CCommonEffect::Query(int, int) { return 1; }
void CCommonEffect::AfterRestore(EffectLayer&, int) {}
int CCommonEffect::QueryState() { return 0; }
int CCommonEffect::QueryBusy() { return 0; }

ScreenSize CCommonEffect::Screen() const {
  // The effect system's size wins when there is one; otherwise the global screen size is used.
  if (system_ != nullptr) return {system_->GetScreenWidth(), system_->GetScreenHeight()};
  return {GetScreenWidth(), GetScreenHeight()};
}

bool CCommonEffect::TakeParameters(int count, const int32_t* params, EffectParameters* p) const {
  // Take returns before writing anything when too few parameters are given, which is what lets
  // Start leave the layer untouched.
  return p->Take(*row_, count, params, Screen());
}

void CCommonEffect::StoreStart(EffectLayer& layer, const EffectParameters& p) const {
  // LastStored can exceed the row's limit: ":=" rules add state words past it (row 98 has limit 13
  // and stores up to p15), and those words are written here too.
  for (int n = 1; n <= p.LastStored(); ++n) layer.SetParam(n, p[n]);
  // A forced total beats p1: row 12 runs 99999 frames even when the script passes p1 = 20.
  layer[layer_word::kTotal] = row_->forcedTotal != 0 ? row_->forcedTotal : p[1];
  layer[layer_word::kCounter] = 0;
  layer[layer_word::kActive] = 1;
  layer[layer_word::kEffectId] = id_;
}

int CCommonEffect::Start(EffectLayer& layer, int count, const int32_t* params, int) {
  EffectParameters p;
  if (!TakeParameters(count, params, &p)) return 0;
  StoreStart(layer, p);
  return 1;
}

// Only the effect id is cleared for a layer that has a picture; it stays active and keeps its
// opacity word, so the picture goes on being shown.
int CCommonEffect::ReturnToIdle(EffectLayer& layer, int index) {
  layer[layer_word::kEffectId] = 0;
  if (!layer.HasPicture()) {
    layer[layer_word::kActive] = 0;
    layer[layer_word::kOpaque] = IsOpaqueLayer(index) ? 1 : 0;
  }
  return 1;
}

int CCommonEffect::Finish(EffectLayer& layer, int index) {
  // Every finish that changes the layer asks for a full redraw; the holding ones do not.
  const auto loopSwitch = [&] { return layer.Param(row_->finishParameter) != 0; };
  switch (row_->finish) {
    case FinishKind::kHold:
      return 0;
    case FinishKind::kReturnToIdle:
      return ReturnToIdle(layer, index);
    case FinishKind::kDisappear:
      layer[layer_word::kEffectId] = 0;
      layer[layer_word::kActive] = 0;
      layer[layer_word::kOpaque] = IsOpaqueLayer(index) ? 1 : 0;
      return 1;
    case FinishKind::kSettleMove:
      // The source rectangle keeps what the script set: a move ends where it was sent, showing the
      // same part of its picture.
      layer.SetRect(layer_rect::kDestination, layer.Rect(layer_rect::kMoveEnd));
      // The second rectangle settles the same way, on its own end rectangle.
      layer.SetRect(layer_rect::kSecond, layer.Rect(layer_rect::kSecondEnd));
      layer[layer_word::kEffectId] = 0;
      return 1;
    case FinishKind::kHandOverToFill: {
      const int from = row_->finishParameter;
      // All three are read before any is written, so a source range that overlaps p2..p4 is never
      // half overwritten. Row 11 names 2, so p2..p4 stay as they are; row 17 names 4 and moves
      // p4..p6 down to p2..p4.
      const int32_t r = layer.Param(from), g = layer.Param(from + 1), b = layer.Param(from + 2);
      layer.SetParam(2, r);
      layer.SetParam(3, g);
      layer.SetParam(4, b);
      layer[layer_word::kEffectId] = kFillEffect;
      return 1;
    }
    case FinishKind::kIris: {
      // Closed: the colour stays as a fill; fully open: nothing is left to draw; else the hole holds.
      const int32_t end = layer.Param(4);
      if (end <= 1) {
        // The iris colour lives in p6..p8 and moves to p2..p4 for the fill.
        const int32_t r = layer.Param(6), g = layer.Param(7), b = layer.Param(8);
        layer.SetParam(2, r);
        layer.SetParam(3, g);
        layer.SetParam(4, b);
        layer[layer_word::kEffectId] = kFillEffect;
        return 1;
      }
      // On a 640 x 480 screen CoverRadius is 683, so an end radius of 683 or more returns the
      // layer to idle.
      if (end >= CoverRadius(Screen())) return ReturnToIdle(layer, index);
      return 0;
    }
    case FinishKind::kLoopElseIdle:
      if (loopSwitch()) {
        // Restarting the counter replays the run from the beginning; the non-zero return still
        // asks for a full redraw.
        layer[layer_word::kCounter] = 0;
        return 1;
      }
      return ReturnToIdle(layer, index);
    case FinishKind::kLoopElseStop:
      if (loopSwitch()) {
        layer[layer_word::kCounter] = 0;
      } else {
        // Unlike ReturnToIdle this leaves the active word as it is, even when the layer has no
        // picture.
        layer[layer_word::kEffectId] = 0;
      }
      return 1;
    case FinishKind::kCounterToTotal:
      // The counter is pinned at the total and the effect id stays, so the layer holds its last
      // frame without a redraw.
      layer[layer_word::kCounter] = layer.Total();
      return 0;
  }
  // Reached only by a finish value outside the listed kinds; it holds.
  return 0;
}

int CCommonEffect::DrawsPicture(EffectLayer& layer, int) {
  switch (row_->picture) {
    case PictureDrawing::kPlain:
      return 1;
    case PictureDrawing::kSelf:
      return 0;
    case PictureDrawing::kSelfWhenP6Zero:
      // Only row 100 uses this kind: a non-zero p6 lets the system draw the picture.
      return layer.Param(6) != 0 ? 1 : 0;
  }
  return 0;
}

int CCommonEffect::Progress(const EffectLayer& layer, int from, int to, int period, int mode) {
  return EffectProgress(layer.Counter(), layer.Total(), from, to, period, mode);
}

bool ClipLayerArea(const CPicture& picture, int dstX, int dstY, int srcX, int srcY, int w, int h, LayerDrawArea* area) {
  *area = {dstX, dstY, srcX, srcY, w, h};
  // The picture's own clipping (64-bit inside), so the area drawn is the area marked changed.
  return picture.ClipToScreen(&area->dstX, &area->dstY, &area->srcX, &area->srcY, &area->w, &area->h);
}

bool PutLayerPicture(CPicture& picture, const EffectLayer& layer, int index) {
  if (picture.IsEmpty()) return false;
  const LayerRect dst = layer.Rect(layer_rect::kDestination), src = layer.Rect(layer_rect::kSource);
  LayerDrawArea area;
  if (!ClipLayerArea(picture, dst.x, dst.y, src.x, src.y, dst.w, dst.h, &area)) return false;
  picture.Put(area.dstX, area.dstY, area.srcX, area.srcY, area.w, area.h, !IsOpaqueLayer(index));
  // During a full redraw the whole screen is repainted anyway, so no rectangle is added.
  if (!IsFullRedraw()) AddDirtyRect(area.dstX, area.dstY, area.w, area.h);
  return true;
}

bool CCommonEffect::LayerArea(const EffectLayer& layer, int index, CPicture** picture, LayerDrawArea* area) const {
  // The same checks as DrawLayerPicture, but nothing is drawn, and *picture is written only when
  // true is returned.
  if (system_ == nullptr || !layer.HasPicture()) return false;
  CPicture* p = system_->GetLayerPicture(index);
  if (p == nullptr || p->IsEmpty()) return false;
  const LayerRect dst = layer.Rect(layer_rect::kDestination), src = layer.Rect(layer_rect::kSource);
  if (!ClipLayerArea(*p, dst.x, dst.y, src.x, src.y, dst.w, dst.h, area)) return false;
  *picture = p;
  return true;
}

bool CCommonEffect::DrawLayerPicture(const EffectLayer& layer, int index) const {
  if (system_ == nullptr || !layer.HasPicture()) return false;
  CPicture* picture = system_->GetLayerPicture(index);
  return picture != nullptr && PutLayerPicture(*picture, layer, index);
}

}  // namespace qvx
