// The process-wide picture tables: the system picture cache (pictures under "sys\" loaded once and
// kept, entry 0 being "sys\error"), the 200 numbered picture slots that modes and script commands
// use as scratch pictures, and the by-name drawing calls built on them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/picture.h"

namespace qvx {

inline constexpr int kPictureSlotCount = 200;
inline constexpr int kSystemPictureInitialCapacity = 200;
inline constexpr int kSystemPictureGrowth = 100;
inline constexpr size_t kSystemPictureNameBytes = 62;  // longest name a cache cell keeps

class SystemPictureCache {
 public:
  // Loads entry 0, "sys\error".
  SystemPictureCache();
  SystemPictureCache(const SystemPictureCache&) = delete;
  SystemPictureCache& operator=(const SystemPictureCache&) = delete;

  // The picture "sys\<name>", loaded on first request and kept. Null name: entry 0. A failed load
  // is logged and still gives the (empty) picture. Names longer than 62 bytes are cut (logged).
  CPicture* GetSystemPicture(const char* name);
  int count() const { return static_cast<int>(entries_.size()); }
  int capacity() const { return capacity_; }

 private:
  struct Entry {
    std::string name;
    std::unique_ptr<CPicture> picture;
  };
  CPicture* Add(std::string name);
  std::vector<Entry> entries_;
  int capacity_ = kSystemPictureInitialCapacity;
};

class PictureSlots {
 public:
  // Slot `index` (0..199; anything else is taken as 0), made empty on first use.
  CPicture* GetPictureSlot(int index);

 private:
  std::unique_ptr<CPicture> slots_[kPictureSlotCount];
};

// Process-wide instances. The slots are made by InitGraphics; the system picture cache on the
// first GetSystemPicture after InitGraphics. ShutdownGraphics destroys both.
void CreatePictureTables();
void DestroyPictureTables();
// Null before InitGraphics.
CPicture* GetSystemPicture(const char* name);
CPicture* GetPictureSlot(int index);
SystemPictureCache* GetSystemPictureCache();

// Loads the picture `name` (through its pack or loose file, kept loaded while the same name is
// asked for again) and draws it whole at (x, y) into the screen buffer: opaque, or with its mask or
// colour key when useTransparency. Marks the drawn rectangle dirty. 1 when drawn.
int PutPictureByName(const char* name, int x, int y, bool useTransparency);
// The same onto another 32-bit picture, such as the game's background picture.
int PutPictureByNameOnto(CPicture& target, const char* name, int x, int y, bool useTransparency);

}  // namespace qvx
