// The save-under store of the floating layers: 32 slots, each keeping a copy of the screen area that
// a small moving object (game mouse, message cursor, notice tag ...) covered, so that the area can
// be put back before the object draws again and no trail is left.
#pragma once

#include <array>
#include <memory>

namespace qvx {

class CPicture;

class FloatingLayerStore {
 public:
  static constexpr int kSlots = 32;

  FloatingLayerStore();
  ~FloatingLayerStore();
  FloatingLayerStore(const FloatingLayerStore&) = delete;
  FloatingLayerStore& operator=(const FloatingLayerStore&) = delete;

  // Hands out `count` consecutive slots; -1 (logged) when the store cannot hold them.
  int Reserve(int count, const char* owner);
  int GetReservedCount() const { return reserved_; }

  // The slot's size for the next Save; the backup picture grows when needed and never shrinks.
  // False for a slot outside the store or a size that cannot be had.
  bool SetSlotSize(int slot, int w, int h);
  // Copies the screen area of the slot's size at (x, y) and marks the slot active. Refused when the
  // size is not positive or nothing of the area lies on the screen.
  bool Save(int slot, int x, int y);
  // Draws the saved area back opaque, marks it changed and clears the flag.
  void Restore(int slot);
  // Restores the active slots in index order.
  void RestoreAll();
  // Clears one slot's flag (every slot's) without drawing.
  void Forget(int slot) {
    if (Valid(slot)) slots_[slot].active = false;
  }
  void ForgetAll();

  bool IsActive(int slot) const { return Valid(slot) && slots_[slot].active; }
  int GetSavedX(int slot) const { return Valid(slot) ? slots_[slot].x : 0; }
  int GetSavedY(int slot) const { return Valid(slot) ? slots_[slot].y : 0; }
  int GetAllocatedWidth(int slot) const { return Valid(slot) ? slots_[slot].allocatedW : 0; }
  int GetAllocatedHeight(int slot) const { return Valid(slot) ? slots_[slot].allocatedH : 0; }

 private:
  static bool Valid(int slot) { return slot >= 0 && slot < kSlots; }
  struct Slot {
    std::unique_ptr<CPicture> backup;
    int allocatedW = 0, allocatedH = 0;
    int w = 0, h = 0;
    int x = 0, y = 0;
    bool active = false;
  };
  std::array<Slot, kSlots> slots_;
  int reserved_ = 0;
};

}  // namespace qvx
