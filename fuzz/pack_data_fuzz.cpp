// Reads arbitrary bytes as a picture pack, index and data (the index of the "bg" pictures at pack
// level 0, the data "dwq\bg0.gpk" in a scratch game folder), and loads pictures through the index
// as the game does (CPicture::LoadDWQ with one pack level). A picture read from the pack must come
// out exactly as the same byte range loaded from memory: the pack's range, cut at the next entry or
// the end of the data.
//
// Input: a little-endian u16 index size, the index, then the pack data. The last input byte chooses
// 8-bit keeping.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "graphics/dwq_format.h"
#include "graphics/picture.h"
#include "graphics/picture_pack.h"
#include "graphics/picture_resources.h"

namespace {

using namespace qvx;

constexpr int kMaxLoads = 12;

bool SamePicture(CPicture& a, CPicture& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.Is8Bit() != b.Is8Bit() ||
      a.HasMask() != b.HasMask() || a.IsValid() != b.IsValid()) {
    return false;
  }
  const size_t count = static_cast<size_t>(a.GetWidth()) * static_cast<size_t>(a.GetHeight());
  if (a.Is8Bit()) {
    if (std::memcmp(a.GetIndexes(), b.GetIndexes(), count) != 0) return false;
  } else if (std::memcmp(a.GetPixels(), b.GetPixels(), count * 4) != 0) {
    return false;
  }
  if (a.HasMask() && std::memcmp(a.GetMask(), b.GetMask(), count) != 0) return false;
  const PictureRect ra = a.GetValidRect(), rb = b.GetValidRect();
  return ra.left == rb.left && ra.top == rb.top && ra.right == rb.right && ra.bottom == rb.bottom;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const fuzz::ScratchGameFolder& folder = fuzz::ScratchGameFolder::Get();
  fuzz::InputReader in(data, size);
  const size_t indexSize = in.Byte() | static_cast<size_t>(in.Byte()) << 8;
  const std::span<const uint8_t> indexBytes = in.Bytes(indexSize);
  const std::span<const uint8_t> pack = in.Rest();
  const bool keep8Bit = size > 0 && (data[size - 1] & 1) != 0;
  folder.Write("dwq/bg0.gpk", pack);
  // The resources are made once (they hold large buffers); each input's index replaces the one
  // they hold, parsed as they parse a .gtb.
  static const bool ready = [] {
    PictureResourceSettings settings;
    settings.packLevels = 1;
    return CreatePictureResources(settings);
  }();
  if (!ready) __builtin_trap();
  std::string error;
  std::optional<PackIndex> index = PackIndex::Parse(std::vector<uint8_t>(indexBytes.begin(), indexBytes.end()), &error);
  GetPictureResources()->SetPackIndex(0, SelectPackSlot("bg"), index);
  std::vector<std::string> names = {"bg\\not_in_the_pack"};
  for (int i = 0; index && i < index->count() && i < kMaxLoads; ++i) {
    names.push_back("bg\\" + std::string(index->entry(i).name));
  }
  for (const std::string& name : names) {
    CPicture fromPack;
    const bool loaded = fromPack.LoadDWQ(name.c_str(), keep8Bit) != 0;
    // What the pack holds for that name, read from memory.
    CPicture expected;
    bool expectedLoaded = false;
    const std::optional<std::string> base = PackBaseName(name);
    // Longer names are refused before any lookup.
    const bool nameFits = name.size() <= kMaxPictureNameBytes;
    const int found = nameFits && index && base ? index->Find(*base) : -1;
    if (found >= 0) {
      const PackEntry entry = index->entry(found);
      const size_t start = std::min<size_t>(entry.dataOffset, pack.size());
      const size_t length = std::min<size_t>(pack.size() - start, entry.size ? *entry.size : SIZE_MAX);
      expectedLoaded = expected.LoadFromMemory(pack.subspan(start, length), keep8Bit) != 0;
    }
    if (loaded != expectedLoaded) __builtin_trap();
    if (loaded) {
      if (!dwq::IsAcceptableSize(fromPack.GetWidth(), fromPack.GetHeight())) __builtin_trap();
      if (!SamePicture(fromPack, expected)) __builtin_trap();
    }
  }
  return 0;
}
