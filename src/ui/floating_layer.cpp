/*
 * Gives each floating object a run of slots in a shared FloatingLayerStore and maps the object's
 * 0-based slot numbers onto store slots by adding first_. Sizes and placements are passed through
 * to the store. The object also holds its own setup list, which supplies the integer and string
 * settings its subclasses read.
 */
#include "ui/floating_layer.h"

#include <string>

#include "ui/floating_layer_store.h"

namespace qvx {

CFloatingLayer::CFloatingLayer(FloatingLayerStore* store, int slotCount, const char* name)
    : store_(store), name_(name) {
  SetSlotCount(slotCount);
}

CFloatingLayer::~CFloatingLayer() = default;

void CFloatingLayer::Release() {
  if (store_ == nullptr || !HasSlots()) return;
  // Only this object's slots: their flags go, the screen stays as it is.
  for (int i = 0; i < count_; ++i) store_->Forget(first_ + i);
}

void CFloatingLayer::SetSlotCount(int n) {
  // The run is cleared first, so a failed Reserve leaves the object with no slots and every later
  // Place or SetSize is refused.
  first_ = -1;
  count_ = 0;
  sizes_.clear();
  if (store_ == nullptr || n <= 0) return;
  int first = store_->Reserve(n, name_);
  if (first < 0) return;
  first_ = first;
  count_ = n;
  sizes_.assign(static_cast<size_t>(n), {0, 0});
}

void CFloatingLayer::SetSize(int w, int h, int slot) {
  if (store_ == nullptr || slot < 0 || slot >= count_) return;
  // sizes_ records only sizes the store accepted.
  if (store_->SetSlotSize(first_ + slot, w, h)) sizes_[static_cast<size_t>(slot)] = {w, h};
}

bool CFloatingLayer::Place(int x, int y, int slot) {
  if (store_ == nullptr || slot < 0 || slot >= count_) return false;
  return store_->Save(first_ + slot, x, y);
}

bool CFloatingLayer::LoadSetup(std::string_view name) {
  CNameList fresh(1000);
  bool ok = fresh.Load("init\\" + std::string(name) + ".xtx", false, true);
  // The old list is replaced even when loading fails.
  setup_ = std::move(fresh);
  return ok;
}

int CFloatingLayer::SettingInt(std::string_view key, int defaultValue) const {
  // The value starts at the default, so the default stands when the list does not set the key.
  int value = defaultValue;
  setup_.GetSettingInt(&value, key);
  return value;
}

}  // namespace qvx
