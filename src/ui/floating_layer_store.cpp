/*
 * Hands out slots from a fixed array of 32, each with a backup picture that grows to the largest
 * size asked for. The order of calls is Reserve, then SetSlotSize, then Save before drawing, then
 * Restore or RestoreAll before the next drawing. The active flag marks a saved area that is
 * waiting to be put back.
 */
#include "ui/floating_layer_store.h"

#include <algorithm>

#include "graphics/picture.h"
#include "graphics/screen.h"
#include "platform/log.h"

namespace qvx {

FloatingLayerStore::FloatingLayerStore() = default;
FloatingLayerStore::~FloatingLayerStore() = default;

int FloatingLayerStore::Reserve(int count, const char* owner) {
  // Slots are handed out in order and never returned. Example: with 30 reserved, a request for 3
  // is refused because 2 are left. A count of 0 returns the current end.
  if (count < 0 || count > kSlots - reserved_) {
    LogError("floating layers: %s asks for %d slots, %d of %d are left; it is not shown", owner ? owner : "?", count,
             kSlots - reserved_, kSlots);
    return -1;
  }
  int first = reserved_;
  reserved_ += count;
  return first;
}

bool FloatingLayerStore::SetSlotSize(int slot, int w, int h) {
  if (!Valid(slot)) return false;
  Slot& s = slots_[slot];
  // A size that is not positive is kept as zero and needs no picture; Save then refuses the slot.
  if (w <= 0 || h <= 0) {
    s.w = std::max(w, 0);
    s.h = std::max(h, 0);
    return true;
  }
  if (w > s.allocatedW || h > s.allocatedH) {
    // Each dimension grows on its own. Example: allocated 32 x 16 and asked 20 x 40 gives 32 x 40.
    const int newW = std::max(w, s.allocatedW), newH = std::max(h, s.allocatedH);
    if (!s.backup) s.backup = std::make_unique<CPicture>();
    if (!s.backup->Create(newW, newH)) {
      LogError("floating layer %d: a backup of %d x %d cannot be had", slot, newW, newH);
      return false;
    }
    s.allocatedW = newW;
    s.allocatedH = newH;
    s.active = false;  // the old contents were not kept
  }
  s.w = w;
  s.h = h;
  return true;
}

bool FloatingLayerStore::Save(int slot, int x, int y) {
  if (!Valid(slot)) return false;
  Slot& s = slots_[slot];
  // The flag is cleared first, so a refused save never puts old contents back at an old place.
  s.active = false;
  if (s.w <= 0 || s.h <= 0 || !s.backup) return false;
  // The backup keeps its allocated size; the area lies in its top-left corner.
  if (s.backup->GrabScreenRect(x, y, s.w, s.h) == 0) return false;
  s.x = x;
  s.y = y;
  s.active = true;
  return true;
}

void FloatingLayerStore::Restore(int slot) {
  if (!Valid(slot)) return;
  Slot& s = slots_[slot];
  if (!s.active) return;
  // The flag is cleared before drawing, so a second Restore draws nothing.
  s.active = false;
  if (!s.backup) return;
  s.backup->Put(s.x, s.y, 0, 0, s.w, s.h, false);
  AddDirtyRect(s.x, s.y, s.w, s.h);
}

void FloatingLayerStore::RestoreAll() {
  for (int slot = 0; slot < kSlots; ++slot) Restore(slot);
}

void FloatingLayerStore::ForgetAll() {
  for (Slot& s : slots_) s.active = false;
}

}  // namespace qvx
