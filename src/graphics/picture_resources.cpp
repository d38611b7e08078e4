/*
 * Builds the single process-wide set of picture resources and opens picture streams through it.
 * The constructor visits every level and every slot that has a kind, reads that level's index,
 * measures the matching data file and stores the parsed index in a flat table at level *
 * kPackSlotCount + slot. OpenPicture searches those indexes from the highest level down and
 * otherwise falls back to the loose file. Published() holds the one instance that Create and
 * Destroy replace and that Get and PictureResourcesForLoading hand out.
 */
#include "graphics/picture_resources.h"

#include <algorithm>
#include <new>

#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/path_resolver.h"

namespace qvx {
namespace {

// A function-local static, so the holder exists from its first use and every accessor below shares
// it.
std::unique_ptr<PictureResources>& Published() {
  static std::unique_ptr<PictureResources> resources;
  return resources;
}

bool& DebugReporting() {
  static bool on = false;
  return on;
}

}  // namespace

// The member initialiser already clamps the setting into 0..kMaxPackLevels. The check below only
// reports a cut from above; a negative setting becomes 0 without a warning. For example, 150 gives
// 100 levels and one warning.
PictureResources::PictureResources(const PictureResourceSettings& settings)
    : readBuffer_(kInitialReadBufferBytes),
      packLevels_(std::clamp(settings.packLevels, 0, kMaxPackLevels)),
      jpeg_(std::make_unique<CJpegDecoder>(settings.jpegPath)),
      png_(std::make_unique<PngReader>()) {
  if (settings.packLevels > kMaxPackLevels) {
    LogWarning("dwqPackLevel %d is more than %d levels; only %d are used", settings.packLevels, kMaxPackLevels,
               kMaxPackLevels);
  }
  // Sized for every level and slot, so packIndex and SetPackIndex can index it directly. Slots
  // with no kind, and indexes that are missing or damaged, stay nullopt.
  packs_.resize(static_cast<size_t>(packLevels_) * kPackSlotCount);
  for (int level = 0; level < packLevels_; ++level) {
    for (int slot = 0; slot < kPackSlotCount; ++slot) {
      if (PackKindOfSlot(slot).empty()) continue;
      const std::string indexName = PackIndexName(slot, level);
      std::optional<std::string> path = ResolveDataPath(indexName);
      if (!path) continue;
      std::vector<uint8_t> bytes;
      ReadStatus status = ReadWholeFile(*path, &bytes, kPackMaxIndexBytes + 1);
      // A missing index is normal and is not logged; any other read failure is logged and that
      // pack is skipped.
      if (status == ReadStatus::kNotFound) continue;
      if (status != ReadStatus::kOk) {
        LogError("picture pack index %s cannot be read", indexName.c_str());
        continue;
      }
      // The size of the pack data tells which entries point outside it. Without the data file every
      // entry falls back to its loose file anyway.
      std::optional<uint64_t> dataBytes;
      if (std::optional<std::string> dataPath = ResolveDataPath(PackDataName(slot, level))) {
        PictureSource probe;
        // Nothing has been read from the probe yet, so Left() is the whole data file's length. The
        // probe closes the file when it goes out of scope.
        if (probe.OpenFile(*dataPath)) dataBytes = probe.Left();
      }
      std::string error;
      std::optional<PackIndex> index = PackIndex::Parse(std::move(bytes), &error, dataBytes);
      if (!index) {
        LogError("picture pack index %s is damaged (%s); its pack is not used", indexName.c_str(), error.c_str());
        continue;
      }
      if (!index->report().Clean()) {
        LogWarning("picture pack index %s: %s; the rest of the index is used", indexName.c_str(),
                   index->report().Describe().c_str());
      }
      packs_[static_cast<size_t>(level) * kPackSlotCount + static_cast<size_t>(slot)] = std::move(index);
    }
  }
}

// The buffer only grows and never shrinks. A pointer returned earlier stays valid until a later
// call grows it. A request above kMaxReadBufferBytes, or a failed allocation, returns null and
// leaves the existing buffer as it was.
uint8_t* PictureResources::ReadBuffer(size_t bytes) {
  if (bytes > readBuffer_.size()) {
    if (bytes > kMaxReadBufferBytes) return nullptr;
    try {
      readBuffer_.resize(bytes);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  return readBuffer_.data();
}

// Null for an out-of-range level or slot, and for a slot whose index is not loaded.
const PackIndex* PictureResources::packIndex(int level, int slot) const {
  if (level < 0 || level >= packLevels_ || slot < 0 || slot >= kPackSlotCount) return nullptr;
  const std::optional<PackIndex>& index = packs_[static_cast<size_t>(level) * kPackSlotCount + slot];
  return index ? &*index : nullptr;
}

void PictureResources::SetPackIndex(int level, int slot, std::optional<PackIndex> index) {
  if (level < 0 || level >= packLevels_ || slot < 0 || slot >= kPackSlotCount) return;
  packs_[static_cast<size_t>(level) * kPackSlotCount + slot] = std::move(index);
}

bool PictureResources::OpenPicture(const char* name, const char* folder, PictureSource* source,
                                   std::string* loosePath) {
  *loosePath = std::string(folder != nullptr ? folder : "dwq") + "\\" + name + ".dwq";
  const int slot = packLevels_ > 0 ? SelectPackSlot(name) : -1;
  if (slot >= 0) {
    std::optional<std::string> base = PackBaseName(name);
    // The loop runs from the highest level down, so the first level that finds the name wins. A
    // name too long for a base name (base is nullopt) skips the pack search entirely.
    for (int level = packLevels_ - 1; base && level >= 0; --level) {
      const PackIndex* index = packIndex(level, slot);
      if (index == nullptr) continue;
      int found = index->Find(*base);
      if (found < 0) continue;
      PackEntry entry = index->entry(found);
      std::optional<std::string> dataPath = ResolveDataPath(PackDataName(slot, level));
      // A null size (an entry at the highest offset) lets the range run to the end of the data
      // file.
      if (dataPath && source->OpenFileRange(*dataPath, entry.dataOffset, entry.size ? &*entry.size : nullptr)) {
        source->SetFromPack(true);
        return true;
      }
      LogWarning("picture pack %s cannot be read; trying the loose file of %s", PackDataName(slot, level).c_str(),
                 name);
      // When an entry is found but its data file cannot be opened, lower levels are not tried;
      // control goes straight to the loose file.
      break;
    }
  }
  std::optional<std::string> path = ResolveDataPath(*loosePath);
  return path && source->OpenFile(*path);
}

bool CreatePictureResources(const PictureResourceSettings& settings) {
  try {
    // The new instance is built before the old one is released. If allocation fails, nothing stays
    // published.
    Published() = std::make_unique<PictureResources>(settings);
  } catch (const std::bad_alloc&) {
    LogError("no memory for the picture resources");
    Published().reset();
    return false;
  }
  return true;
}

void DestroyPictureResources() { Published().reset(); }

PictureResources* GetPictureResources() { return Published().get(); }

PictureResources& PictureResourcesForLoading() {
  if (Published()) return *Published();
  // Default settings have zero pack levels, so this private set never touches packs. It is made
  // once and lives until exit, apart from the published instance.
  static PictureResources fallback(PictureResourceSettings{});
  return fallback;
}

void SetPictureDebugReporting(bool on) { DebugReporting() = on; }
bool IsPictureDebugReporting() { return DebugReporting(); }

}  // namespace qvx
