// The process-wide picture resources: the shared read buffer for compressed payloads, the pack
// indexes of every level and kind, the JPEG decoder and the PNG reader. Created by InitGraphics
// before any picture is loaded and destroyed by ShutdownGraphics. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/zeroed_memory.h"
#include "graphics/jpeg_decoder.h"
#include "graphics/picture_pack.h"
#include "graphics/picture_source.h"
#include "graphics/png_reader.h"

namespace qvx {

struct PictureResourceSettings {
  int packLevels = 0;  // the setting "dwqPackLevel": pack levels 0..packLevels-1; 0 = no packs
  JpegPath jpegPath = JpegPath::kVector;
};

// Levels beyond this are not looked for (a damaged setting cannot make start-up probe forever).
inline constexpr int kMaxPackLevels = 100;
// The shared read buffer starts at 3 MiB + 1078 bytes and grows (never beyond this) when a payload
// needs more.
inline constexpr size_t kInitialReadBufferBytes = (size_t{3} << 20) + 1078;
inline constexpr size_t kMaxReadBufferBytes = size_t{256} << 20;
// Bytes a mask read takes when the entry size is unknown.
inline constexpr uint64_t kDefaultBytesLeft = 3145728;

class PictureResources {
 public:
  // Loads every pack index of the levels and kinds (missing files are skipped; damaged ones are
  // reported and skipped).
  explicit PictureResources(const PictureResourceSettings& settings);
  PictureResources(const PictureResources&) = delete;
  PictureResources& operator=(const PictureResources&) = delete;

  // The shared read buffer, at least `bytes` long (grown when needed); null when it cannot grow
  // that far.
  uint8_t* ReadBuffer(size_t bytes);
  size_t readBufferSize() const { return readBuffer_.size(); }
  CJpegDecoder& jpeg() { return *jpeg_; }
  PngReader& png() { return *png_; }

  int packLevels() const { return packLevels_; }
  const PackIndex* packIndex(int level, int slot) const;
  // Replaces one loaded index (tests).
  void SetPackIndex(int level, int slot, std::optional<PackIndex> index);

  // Opens the stream of a picture: its pack entry when a pack of its kind holds it (the highest
  // level wins), else the loose file "<folder>\<name>.dwq" (folder "dwq" when null). `loosePath`
  // receives the loose data name. False when neither opens.
  bool OpenPicture(const char* name, const char* folder, PictureSource* source, std::string* loosePath);

 private:
  std::vector<uint8_t, ZeroedAllocator<uint8_t>> readBuffer_;  // mapped in as it is read into
  int packLevels_ = 0;
  std::vector<std::optional<PackIndex>> packs_;  // level * kPackSlotCount + slot
  std::unique_ptr<CJpegDecoder> jpeg_;
  std::unique_ptr<PngReader> png_;
};

bool CreatePictureResources(const PictureResourceSettings& settings);
void DestroyPictureResources();
// The process-wide resources, or null before CreatePictureResources.
PictureResources* GetPictureResources();
// The process-wide resources, or (for tools and tests that load pictures without a screen) a
// private set without packs, made on first use.
PictureResources& PictureResourcesForLoading();

// Debug reporting: when on, a picture that cannot be found is also shown in a warning box. The
// game object switches it on with debug mode.
void SetPictureDebugReporting(bool on);
bool IsPictureDebugReporting();

}  // namespace qvx
