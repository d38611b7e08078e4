// CFloatingLayer: the base of the objects that float over the screen (message cursor, game mouse,
// notice, scene option button). It holds a run of slots in the game's FloatingLayerStore and places
// them: before the object draws at a place, the screen there is saved, and the store puts it back
// before the next drawing. An object the store could not take has no slots and is not shown.
#pragma once

#include <string_view>
#include <vector>

#include "base/name_list.h"

namespace qvx {

class FloatingLayerStore;

class CFloatingLayer {
 public:
  // `name` labels the object in the log; `slotCount` slots are reserved at once.
  CFloatingLayer(FloatingLayerStore* store, int slotCount, const char* name);
  virtual ~CFloatingLayer();
  CFloatingLayer(const CFloatingLayer&) = delete;
  CFloatingLayer& operator=(const CFloatingLayer&) = delete;

  // Forgets the saved areas of its slots without drawing them back.
  virtual void Release();
  // Saves the screen under slot `slot` (0-based within the object) at (x, y); false when the slot
  // is not held or the area could not be saved.
  virtual bool Place(int x, int y, int slot);
  virtual void SetSize(int w, int h, int slot);
  // A new run of n slots (the old run stays with the store, which never hands slots back).
  virtual void SetSlotCount(int n);

  bool HasSlots() const { return first_ >= 0 && count_ > 0; }
  int GetFirstSlot() const { return first_; }
  int GetSlotCount() const { return count_; }
  FloatingLayerStore* GetStore() const { return store_; }
  // Loads the object's setup list "init\<name>.xtx"; a missing list leaves every default.
  bool LoadSetup(std::string_view name);

 protected:
  int SettingInt(std::string_view key, int defaultValue) const;
  bool SettingString(std::string* out, std::string_view key) const { return setup_.GetSettingString(out, key); }
  const CNameList* GetSetupList() const { return &setup_; }
  void SetSetupList(const CNameList& list) { setup_ = list; }

 private:
  FloatingLayerStore* store_;
  const char* name_;
  int first_ = -1;
  int count_ = 0;
  std::vector<std::pair<int, int>> sizes_;
  CNameList setup_{2};
};

}  // namespace qvx
