// Fuzz target for the slot reader, the file-level checks, the game's checks and the summary: any bytes
// are either refused with a reason, leaving the image as it was, or give an image that passes the
// checks and writes back into a file that reads into the same image.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "persist/slot_checks.h"
#include "persist/slot_codec.h"
#include "persist/slot_thumbnail.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// A game of ten scripts with records every 4 bytes and a music list of 3.
class SmallGame : public qvx::SlotGameChecker {
 public:
  bool HasModeObject(int mode) const override { return mode % 2 == 0; }
  bool ScriptLoads(int script) const override { return script >= 0 && script < 10; }
  bool IsRecordBoundary(int, int32_t position) const override { return position >= 0 && position % 4 == 0; }
  int CallSiteCount(int) const override { return 16; }
  int MusicCount() const override { return 3; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qvx;
  static const std::vector<uint8_t> untouched = WriteSlotBytes(SlotImage());

  SlotImage image;
  std::string why;
  if (!ReadSlotBytes(std::span(data, size), &image, &why)) {
    Check(!why.empty());
    Check(WriteSlotBytes(image) == untouched);
    return 0;
  }
  why.clear();
  if (!CheckSlotImage(image, &why)) {
    Check(!why.empty());
    return 0;
  }
  SmallGame game;
  why.clear();
  if (!CheckSlotAgainstGame(image, game, &why)) Check(!why.empty());

  // A checked image writes a file that reads back into the same image.
  const std::vector<uint8_t> written = WriteSlotBytes(image);
  SlotImage again;
  Check(ReadSlotBytes(written, &again, &why));
  Check(CheckSlotImage(again, &why));
  Check(WriteSlotBytes(again) == written);

  // The summary's thumbnail at a few sizes stays in bounds.
  for (int side : {1, 7, 132}) {
    const SlotThumbnail scaled = ScaleThumbnail(image.thumbnail, side, side / 2 + 1);
    Check(scaled.pixels.size() == static_cast<size_t>(side) * static_cast<size_t>(side / 2 + 1));
  }
  return 0;
}
