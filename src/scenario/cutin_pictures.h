// The pictures behind cut-in messages: a few slots, each holding one picture "sys\<stem><n>". A
// picture already loaded is used again; otherwise the first empty slot takes it, and when all are
// taken the slot after the one used last, in turn.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace qvx {

class CPicture;

class CutinPictures {
 public:
  // At least one slot, whatever the setting says.
  CutinPictures(int slots, std::string stem);
  ~CutinPictures();

  // The picture n, loading it when needed; null when it cannot be loaded.
  CPicture* Get(int n);
  int GetSlotCount() const { return static_cast<int>(slots_.size()); }
  // The slot that holds picture n, or -1.
  int FindSlot(int n) const;

  // Loads a picture by its data name; tests replace it.
  using Loader = std::unique_ptr<CPicture> (*)(const std::string& name);
  void SetLoader(Loader loader) { loader_ = loader; }

 private:
  struct Slot {
    int number = -1;
    std::unique_ptr<CPicture> picture;
  };
  std::vector<Slot> slots_;
  std::string stem_;
  int last_ = -1;
  Loader loader_;
};

}  // namespace qvx
