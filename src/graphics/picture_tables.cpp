/*
 * Keeps the process-wide picture tables in one function-local Tables. These are the numbered
 * slots, the system picture cache that is made on demand, and the single picture that the by-name
 * drawing calls reuse. The slots mark that graphics is up: the cache is created, and by-name loads
 * run, only while the slots exist. CreatePictureTables clears the cache and the named picture so
 * each start begins empty.
 */
#include "graphics/picture_tables.h"

#include <cstring>
#include <new>

#include "graphics/picture_resources.h"
#include "graphics/screen.h"
#include "platform/log.h"

namespace qvx {
namespace {

struct Tables {
  std::unique_ptr<PictureSlots> slots;
  std::unique_ptr<SystemPictureCache> systemPictures;
  std::unique_ptr<CPicture> named;  // the picture the by-name calls draw
};

Tables& State() {
  static Tables tables;
  return tables;
}

}  // namespace

SystemPictureCache::SystemPictureCache() {
  // Add("error") runs first, so entry 0 is the error picture that a null name and a failed growth
  // both return.
  entries_.reserve(kSystemPictureInitialCapacity);
  Add("error");
}

// capacity_ is tracked apart from the vector and grows in steps of kSystemPictureGrowth (200, then
// 300, 400, …). If reserving fails, nothing is added and entry 0 is returned instead. Each picture
// lives behind a unique_ptr, so pointers already handed out stay valid when the vector
// reallocates.
CPicture* SystemPictureCache::Add(std::string name) {
  if (static_cast<int>(entries_.size()) >= capacity_) {
    try {
      entries_.reserve(static_cast<size_t>(capacity_) + kSystemPictureGrowth);
    } catch (const std::bad_alloc&) {
      return entries_.empty() ? nullptr : entries_[0].picture.get();
    }
    capacity_ += kSystemPictureGrowth;
  }
  Entry entry;
  entry.name = std::move(name);
  entry.picture = std::make_unique<CPicture>();
  // A failed load is still stored, so later requests for the same name find it and do not load it
  // again.
  if (!entry.picture->LoadSystemPicture(entry.name)) LogError("Load SystemPicture Error:%s", entry.name.c_str());
  entries_.push_back(std::move(entry));
  return entries_.back().picture.get();
}

CPicture* SystemPictureCache::GetSystemPicture(const char* name) {
  if (name == nullptr) return entries_[0].picture.get();
  std::string key(name);
  if (key.size() > kSystemPictureNameBytes) {
    // Looked up cut as well, so asking again finds the same entry.
    LogError("system picture name longer than %zu bytes, cut: %s", kSystemPictureNameBytes, name);
    key.resize(kSystemPictureNameBytes);
  }
  // A linear search by exact name, with the key already cut to the length stored entries have.
  for (Entry& e : entries_) {
    if (e.name == key) return e.picture.get();
  }
  return Add(std::move(key));
}

CPicture* PictureSlots::GetPictureSlot(int index) {
  // Any index outside the range maps to slot 0. A slot gets an empty picture on its first request.
  if (index < 0 || index >= kPictureSlotCount) index = 0;
  std::unique_ptr<CPicture>& slot = slots_[index];
  if (!slot) slot = std::make_unique<CPicture>();
  return slot.get();
}

void CreatePictureTables() {
  Tables& t = State();
  t.slots = std::make_unique<PictureSlots>();
  t.systemPictures.reset();
  t.named.reset();
}

void DestroyPictureTables() {
  Tables& t = State();
  t.named.reset();
  t.systemPictures.reset();
  t.slots.reset();
}

SystemPictureCache* GetSystemPictureCache() {
  Tables& t = State();
  // The cache is made only while the slots exist; before CreatePictureTables or after
  // DestroyPictureTables this returns null.
  if (!t.systemPictures && t.slots) t.systemPictures = std::make_unique<SystemPictureCache>();
  return t.systemPictures.get();
}

CPicture* GetSystemPicture(const char* name) {
  SystemPictureCache* cache = GetSystemPictureCache();
  return cache != nullptr ? cache->GetSystemPicture(name) : nullptr;
}

CPicture* GetPictureSlot(int index) {
  Tables& t = State();
  return t.slots ? t.slots->GetPictureSlot(index) : nullptr;
}

namespace {

CPicture* LoadNamed(const char* name) {
  Tables& t = State();
  if (!t.slots) return nullptr;  // no graphics core
  if (!t.named) t.named = std::make_unique<CPicture>();
  // The same CPicture is reloaded on each call, so a picture returned earlier now holds the latest
  // name. A failed load returns null.
  return t.named->LoadDWQ(name) ? t.named.get() : nullptr;
}

}  // namespace

int PutPictureByName(const char* name, int x, int y, bool useTransparency) {
  CPicture* picture = LoadNamed(name);
  if (picture == nullptr) return 0;
  int dstX = x, dstY = y, srcX = 0, srcY = 0, w = picture->GetWidth(), h = picture->GetHeight();
  if (!picture->Put(dstX, dstY, srcX, srcY, w, h, useTransparency)) return 0;
  // The rectangle that may have changed: the valid part, clipped by the screen.
  if (picture->ClipToValidRect(&dstX, &dstY, &srcX, &srcY, &w, &h)) AddDirtyRect(dstX, dstY, w, h);
  return 1;
}

int PutPictureByNameOnto(CPicture& target, const char* name, int x, int y, bool useTransparency) {
  CPicture* picture = LoadNamed(name);
  // Drawing the shared named picture onto itself is refused, with result 0.
  if (picture == nullptr || picture == &target) return 0;
  return picture->PutOnto(target, x, y, 0, 0, picture->GetWidth(), picture->GetHeight(), useTransparency);
}

}  // namespace qvx
