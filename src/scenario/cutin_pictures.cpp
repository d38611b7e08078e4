#include "scenario/cutin_pictures.h"

#include <algorithm>

#include "graphics/picture.h"

namespace qvx {
namespace {

std::unique_ptr<CPicture> LoadSystemPicture(const std::string& name) {
  auto picture = std::make_unique<CPicture>();
  if (picture->LoadDWQ(name.c_str()) == 0 || picture->IsEmpty()) return nullptr;
  return picture;
}

}  // namespace

CutinPictures::CutinPictures(int slots, std::string stem)
    : slots_(static_cast<size_t>(std::clamp(slots, 1, 64))), stem_(std::move(stem)), loader_(LoadSystemPicture) {}

CutinPictures::~CutinPictures() = default;

int CutinPictures::FindSlot(int n) const {
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].number == n && slots_[i].picture) return static_cast<int>(i);
  }
  return -1;
}

CPicture* CutinPictures::Get(int n) {
  int slot = FindSlot(n);
  if (slot < 0) {
    for (size_t i = 0; i < slots_.size() && slot < 0; ++i) {
      if (!slots_[i].picture) slot = static_cast<int>(i);
    }
    // All taken: the one after the slot used last. The slot count is at least one, so the turn
    // never divides by zero.
    if (slot < 0) slot = (last_ + 1) % static_cast<int>(slots_.size());
    Slot& s = slots_[static_cast<size_t>(slot)];
    s.picture = loader_("sys\\" + stem_ + std::to_string(n));
    s.number = s.picture ? n : -1;
    if (!s.picture) return nullptr;  // nothing selected, nothing drawn
  }
  last_ = slot;
  return slots_[static_cast<size_t>(slot)].picture.get();
}

}  // namespace qvx
