/*
 * Owns one effect object per catalogue id, the layer records with their pictures, names and
 * visibility, a second bank and a snapshot. Start and reset calls fill the records; each frame
 * AdvanceLayers counts the layers on, UpdateLayerEffects and UpdateLayerMoves let effects act and
 * interpolate the destination rectangles, CheckFinishedLayers finishes layers at their total and
 * settles their moves, and DrawLayers puts pictures and lets effects draw over them.
 * SnapshotLayers and RestoreLayers copy the records and names, reload pictures by name and let
 * each effect pick up its state again.
 */
#include "effects/effect_system.h"

#include <algorithm>
#include <cstring>

#include "graphics/picture.h"
#include "graphics/screen.h"
#include "graphics/screen_filters.h"
#include "platform/log.h"

namespace qvx {
namespace {

// Ids with special handling here: 0 is the idle effect of reset records, 1 is accepted without
// starting anything, 54 and 79 count as covering the screen, and 66 never does even with a
// picture.
constexpr int kIdleEffect = 0;
constexpr int kNoStartEffect = 1;
constexpr int kFillEffect = 54;
constexpr int kBufferEffect = 66;
constexpr int kFullAnimeEffect = 79;

// Saturates instead of wrapping, so results computed in 64 bits land at the nearest int.
int32_t ToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// p / total rounded half away from zero (total > 0).
int64_t RoundedQuotient(int64_t p, int64_t total) {
  // Symmetric rounding: 5 / 2 gives (5 + 1) / 2 = 3 and -5 / 2 gives -((1 + 5) / 2) = -3.
  const int64_t half = total / 2;
  return p >= 0 ? (p + half) / total : -((half - p) / total);
}

// Longer names are cut to kLayerNameMaxChars; the zeroed cell keeps every stored name terminated.
void CopyName(std::array<char, kLayerNameBytes>* cell, std::string_view name) {
  cell->fill(0);
  std::memcpy(cell->data(), name.data(), std::min<size_t>(name.size(), kLayerNameMaxChars));
}

std::string NameOf(const std::array<char, kLayerNameBytes>& cell) {
  // Cells may come from a save: never read past the last name byte a cell may hold.
  const char* end = std::find(cell.data(), cell.data() + kLayerNameMaxChars, '\0');
  return std::string(cell.data(), end);
}

}  // namespace

// Table entries with an out-of-range id or no maker are skipped, leaving those ids without an
// effect so GetEffect answers null. Every effect is initialised before ResetAllLayers(1) clears
// both banks and the names.
EffectSystem::EffectSystem() : width_(qvx::GetScreenWidth()), height_(qvx::GetScreenHeight()) {
  for (const EffectTableEntry& entry : GetEffectTable()) {
    if (entry.id < 0 || entry.id >= kEffectTableSize || entry.make == nullptr) continue;
    effects_[static_cast<size_t>(entry.id)] = entry.make(this);
  }
  for (int i = 0; i < kEffectLayerCount; ++i) {
    EffectLayer& layer = layers_[static_cast<size_t>(i)];
    layer[layer_word::kActive] = 0;
    layer[layer_word::kEffectId] = -1;
    layer[layer_word::kPicture] = i;
    pictures_[static_cast<size_t>(i)] = std::make_unique<CPicture>();
  }
  visible_.fill(1);
  spanBuffer_.assign(static_cast<size_t>(std::max(width_, height_)) * 32, 0);
  if (width_ > 0 && height_ > 0) savedScreen_ = std::make_unique<CPicture>(width_, height_);
  for (auto& effect : effects_) {
    if (effect) effect->Initialise(0, -1);
  }
  ResetAllLayers(1);
  flagValue_ = 1;
}

EffectSystem::~EffectSystem() {
  for (auto& picture : pictures_) picture.reset();
  for (auto& effect : effects_) effect.reset();
  savedScreen_.reset();
}

CCommonEffect* EffectSystem::GetEffect(int id) const {
  if (id < 0 || id >= kEffectTableSize) return nullptr;
  return effects_[static_cast<size_t>(id)].get();
}

// An idle record: inactive, no picture, every rectangle the whole screen and counter and total 0.
void EffectSystem::ResetRecord(EffectLayer& layer, int index) const {
  layer[layer_word::kActive] = 0;
  layer[layer_word::kPicture] = -1;
  layer[layer_word::kEffectId] = kIdleEffect;
  const LayerRect screen{0, 0, width_, height_};
  for (int type = 0; type < layer_rect::kTypeCount; ++type) layer.SetRect(type, screen);
  layer[layer_word::kCounter] = 0;
  layer[layer_word::kTotal] = 0;
  layer[layer_word::kOpaque] = IsOpaqueLayer(index) ? 1 : 0;
}

// Returns 0 for a bad layer, id -1 or an id without an effect, and 1 for id 1 without touching the
// record. The parameters go into a zeroed 256-word buffer, so Start reads zeros past the count
// given; null params count as none.
int EffectSystem::SetLayerEffect(int layer, int id, int count, const int32_t* params) {
  if (!IsLayer(layer) || id == -1) return 0;
  // Up to 256 parameters are taken; the record has room for the ones an effect keeps.
  std::array<int32_t, 256> copied{};
  const int n = params == nullptr ? 0 : std::clamp(count, 0, 256);
  std::copy(params, params + n, copied.begin());
  CCommonEffect* effect = GetEffect(id);
  if (effect == nullptr) return 0;
  if (id == kNoStartEffect) return 1;
  return effect->Start(layers_[static_cast<size_t>(layer)], n, copied.data(), layer);
}

void EffectSystem::ResetLayer(int layer) {
  if (!IsLayer(layer)) return;
  ResetRecord(layers_[static_cast<size_t>(layer)], layer);
}

void EffectSystem::ResetAllLayers(int all) {
  for (int i = 0; i < kEffectLayerCount; ++i) ResetRecord(layers_[static_cast<size_t>(i)], i);
  if (all == 1) {
    for (int i = 0; i < kEffectLayerCount; ++i) ResetRecord(secondBank_[static_cast<size_t>(i)], i);
    for (auto& cell : names_) cell.fill(0);
    for (auto& cell : secondNames_) cell.fill(0);
  }
}

// The rectangles take the size of the picture held in the layer's own slot.
void EffectSystem::SetLayerPicture(int layer, int picture) {
  if (!IsLayer(layer)) return;
  EffectLayer& record = layers_[static_cast<size_t>(layer)];
  if (picture == -1) {
    ResetRecord(record, layer);
    return;
  }
  record[layer_word::kActive] = 1;
  record[layer_word::kPicture] = picture;
  const CPicture& p = *pictures_[static_cast<size_t>(layer)];
  const LayerRect whole{0, 0, p.GetWidth(), p.GetHeight()};
  for (int type = 0; type < layer_rect::kTypeCount; ++type) record.SetRect(type, whole);
}

CPicture* EffectSystem::GetLayerPicture(int layer) { return pictures_[Clamp(layer)].get(); }

void EffectSystem::SetLayerRect(int layer, int type, const LayerRect& rect) {
  if (!IsLayer(layer)) return;
  layers_[static_cast<size_t>(layer)].SetRect(type, rect);
}

// Fails for a bad layer or a type without a rectangle word, leaving *rect untouched.
bool EffectSystem::GetLayerRect(int layer, int type, LayerRect* rect) const {
  if (!IsLayer(layer) || RectWord(type) < 0) return false;
  *rect = layers_[static_cast<size_t>(layer)].Rect(type);
  return true;
}

void EffectSystem::SetLayerVisible(int layer, int flag) {
  if (IsLayer(layer)) visible_[static_cast<size_t>(layer)] = flag;
}

int EffectSystem::GetLayerVisible(int layer) const { return IsLayer(layer) ? visible_[static_cast<size_t>(layer)] : 0; }

void EffectSystem::SetLayerName(int layer, std::string_view name) {
  if (IsLayer(layer)) CopyName(&names_[static_cast<size_t>(layer)], name);
}

// The slot and its name change only when the load succeeds; a failed load keeps the old picture.
bool EffectSystem::LoadLayerPicture(int layer, const std::string& name) {
  if (!IsLayer(layer)) return false;
  auto picture = std::make_unique<CPicture>();
  if (picture->LoadDWQ(name.c_str()) == 0) return false;
  pictures_[static_cast<size_t>(layer)] = std::move(picture);
  SetLayerName(layer, name);
  return true;
}

std::string EffectSystem::GetLayerName(int layer) const { return NameOf(names_[Clamp(layer)]); }

// Negative frame counts advance nothing. Layers already at their total are skipped, so Finish runs
// only on the call that brings the counter to the total; any nonzero Finish asks for a full
// redraw.
void EffectSystem::AdvanceLayers(int frames) {
  frames = std::max(frames, 0);
  bool redraw = false;
  for (int i = 0; i < kEffectLayerCount; ++i) {
    EffectLayer& layer = layers_[static_cast<size_t>(i)];
    if (!layer.Active() || layer.EffectId() == -1 || layer.Counter() >= layer.Total()) continue;
    layer[layer_word::kCounter] = ToInt32(std::min<int64_t>(int64_t{layer.Counter()} + frames, layer.Total()));
    if (layer.Counter() < layer.Total()) continue;
    if (CCommonEffect* effect = EffectOf(layer)) redraw |= effect->Finish(layer, i) != 0;
  }
  if (redraw) RequestFullRedraw();
}

void EffectSystem::UpdateLayerEffects() {
  for (int i = 0; i < kEffectLayerCount; ++i) {
    EffectLayer& layer = layers_[static_cast<size_t>(i)];
    if (!layer.Active()) continue;
    if (CCommonEffect* effect = EffectOf(layer)) effect->Update(layer, i);
  }
}

// At or past the end, or with no total, the destination becomes the whole end rectangle, size
// included. Otherwise only the position moves and the size stays the start's: start x 0, end x
// 101, counter 1 of 2 gives RoundedQuotient(101, 2) = 51.
void EffectSystem::Interpolate(EffectLayer& layer) const {
  if (!layer.HasPicture()) return;
  const LayerRect end = layer.Rect(layer_rect::kMoveEnd);
  const int64_t counter = layer.Counter(), total = layer.Total();
  if (counter >= total || total <= 0) {
    layer.SetRect(layer_rect::kDestination, end);
    return;
  }
  const LayerRect start = layer.Rect(layer_rect::kMoveStart);
  // 64 bits: the distance times the counter does not fit 32 bits for far-apart rectangles.
  const int64_t x = start.x + RoundedQuotient((int64_t{end.x} - start.x) * counter, total);
  const int64_t y = start.y + RoundedQuotient((int64_t{end.y} - start.y) * counter, total);
  layer.SetRect(layer_rect::kDestination, {ToInt32(x), ToInt32(y), start.w, start.h});
}

// BeforeMove runs first, so the interpolation uses whatever the effect leaves in the record.
void EffectSystem::UpdateLayerMoves() {
  for (int i = 0; i < kEffectLayerCount; ++i) {
    EffectLayer& layer = layers_[static_cast<size_t>(i)];
    if (!layer.Active()) continue;
    if (CCommonEffect* effect = EffectOf(layer)) effect->BeforeMove(layer, i);
    Interpolate(layer);
  }
}

void EffectSystem::CompleteLayerMoves() {
  for (EffectLayer& layer : layers_) {
    if (!layer.Active()) continue;
    layer[layer_word::kCounter] = layer.Total();
    Interpolate(layer);
  }
}

// Finish runs for every finished record, active or not; afterwards finished active layers have
// their start rectangles set to their ends, so CheckLayerRedraw sees no move pending.
void EffectSystem::CheckFinishedLayers() {
  bool redraw = false;
  for (int i = 0; i < kEffectLayerCount; ++i) {
    EffectLayer& layer = layers_[static_cast<size_t>(i)];
    if (layer.EffectId() == -1 || layer.Counter() < layer.Total()) continue;
    if (CCommonEffect* effect = EffectOf(layer)) redraw |= effect->Finish(layer, i) != 0;
  }
  for (EffectLayer& layer : layers_) {
    if (!layer.Active() || layer.Counter() < layer.Total()) continue;
    layer.SetRect(layer_rect::kMoveStart, layer.Rect(layer_rect::kMoveEnd));
    layer.SetRect(layer_rect::kSecond, layer.Rect(layer_rect::kSecondEnd));
  }
  if (redraw) RequestFullRedraw();
}

// Any active layer running another effect than 0, 54 or 66, or with a move not yet settled, forces
// a full redraw.
void EffectSystem::CheckLayerRedraw() {
  for (const EffectLayer& layer : layers_) {
    if (!layer.Active()) continue;
    const int id = layer.EffectId();
    if ((id != kIdleEffect && id != kFillEffect && id != kBufferEffect) ||
        layer.Rect(layer_rect::kMoveStart) != layer.Rect(layer_rect::kMoveEnd) ||
        layer.Rect(layer_rect::kSecond) != layer.Rect(layer_rect::kSecondEnd)) {
      SetFullRedraw(true);
      return;
    }
  }
}

// Pass 0 draws layers 0 to 14, any other pass only layer 15. The screen is cleared first unless
// one of layers 0 to 3 covers it; each layer's picture, when its effect asks for it, goes down
// before the effect draws over it.
void EffectSystem::DrawLayers(int pass, int onlyVisible) {
  const int first = pass == 0 ? 0 : 15;
  const int last = pass == 0 ? 14 : 15;
  if (pass == 0) {
    bool covered = false;
    for (int i = 0; i <= 3 && !covered; ++i) {
      const EffectLayer& layer = layers_[static_cast<size_t>(i)];
      const int id = layer.EffectId();
      covered = layer.Active() &&
                ((layer.HasPicture() && id != kBufferEffect) || id == kFillEffect || id == kFullAnimeEffect);
    }
    if (!covered) FillScreen(0);
  }
  for (int i = first; i <= last; ++i) {
    EffectLayer& layer = layers_[static_cast<size_t>(i)];
    if (onlyVisible == 1 && visible_[static_cast<size_t>(i)] == 0) continue;
    if (!layer.Active() || layer.EffectId() == -1) continue;
    CCommonEffect* effect = EffectOf(layer);
    if (effect == nullptr) continue;
    if (layer.HasPicture() && effect->DrawsPicture(layer, i) != 0) {
      PutLayerPicture(*pictures_[static_cast<size_t>(i)], layer, i);
    }
    effect->Draw(layer, i);
  }
}

// Returns 1 only when drawn: the simple wipe effect must be a WipeDrawer and both pictures at
// least screen-sized; total is at least 1 and frame is held to 0..total.
int EffectSystem::RunWipe(int wipe, CPicture* before, CPicture* after, int frame, int total) {
  auto* drawer = dynamic_cast<WipeDrawer*>(GetEffect(kSimpleWipeEffectId));
  if (drawer == nullptr || before == nullptr || after == nullptr) return 0;
  if (before->IsEmpty() || after->IsEmpty() || before->GetWidth() < width_ || before->GetHeight() < height_ ||
      after->GetWidth() < width_ || after->GetHeight() < height_) {
    return 0;
  }
  total = std::max(total, 1);
  frame = std::clamp(frame, 0, total);
  drawer->DrawWipe(wipe, *before, *after, frame, total);
  return 1;
}

// Only the records and names are copied; the pictures are reloaded by name on restore.
void EffectSystem::SnapshotLayers() {
  snapshot_ = layers_;
  snapshotNames_ = names_;
}

// Pictures already loaded under the restored name are kept; the others are reloaded before the
// effects restore their own state from the records.
void EffectSystem::RestoreLayers() {
  layers_ = snapshot_;
  names_ = snapshotNames_;
  for (int i = 0; i < kEffectLayerCount; ++i) {
    // Name cells may come from a save: each is cut at its last name byte.
    names_[static_cast<size_t>(i)][kLayerNameMaxChars] = 0;
    names_[static_cast<size_t>(i)][kLayerNameMaxChars + 1] = 0;
    std::string name = NameOf(names_[static_cast<size_t>(i)]);
    if (name.empty() || name == pictures_[static_cast<size_t>(i)]->GetName()) continue;
    // A picture that no longer loads leaves the layer picture as it was (the load reports it).
    auto picture = std::make_unique<CPicture>();
    if (picture->LoadDWQ(name.c_str()) != 0) pictures_[static_cast<size_t>(i)] = std::move(picture);
  }
  RestoreLayerEffects();
}

void EffectSystem::RestoreLayerEffects() {
  for (int i = 0; i < kEffectLayerCount; ++i) {
    EffectLayer& layer = layers_[static_cast<size_t>(i)];
    if (!layer.Active() || layer.EffectId() == -1) continue;
    if (CCommonEffect* effect = EffectOf(layer)) effect->AfterRestore(layer, i);
  }
}

// Names are cut to kLayerNameMaxChars, the length a name cell holds.
std::array<std::string, kEffectLayerCount> EffectSystem::GetPictureNames() const {
  std::array<std::string, kEffectLayerCount> names;
  for (int i = 0; i < kEffectLayerCount; ++i) {
    names[static_cast<size_t>(i)] =
        std::string(pictures_[static_cast<size_t>(i)]->GetName()).substr(0, kLayerNameMaxChars);
  }
  return names;
}

}  // namespace qvx
