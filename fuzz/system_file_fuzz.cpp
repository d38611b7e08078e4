// Fuzz target for the system file loader: any bytes either are refused, leaving the image as it
// was, or load into a full-size image whose block headers are the standard ones and whose names
// are terminated.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "persist/system_file.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qvx;
  static const std::vector<uint8_t> defaults = CCommonSystemFile().Image();

  CCommonSystemFile file;
  file.SetGameWideVariable(5, 0x5A5A5A5A);
  const std::vector<uint8_t> before = file.Image();
  bool loaded = file.LoadFromBytes(data, size);
  const std::vector<uint8_t>& image = file.Image();
  Check(image.size() == sysfile::kFileSize);
  if (!loaded) {
    Check(image == before);
    Check(!file.LastLoadError().empty());
    return 0;
  }
  const size_t blocks[] = {sysfile::kFileInfoOffset,  sysfile::kSystemDataOffset, sysfile::kMesFlagOffset,
                           sysfile::kSystemVarOffset, sysfile::kCgFlagOffset,     sysfile::kSceneFlagOffset,
                           sysfile::kFilmFlagOffset,  sysfile::kVoiceFlagOffset,  sysfile::kMovieFlagOffset,
                           sysfile::kMusicFlagOffset};
  for (size_t offset : blocks) {
    Check(std::memcmp(image.data() + offset, defaults.data() + offset, sysfile::kBlockHeaderSize) == 0);
  }
  Check(image[sysfile::kFamilyName + sysfile::kNameSize - 1] == 0);
  Check(image[sysfile::kGivenName + sysfile::kNameSize - 1] == 0);
  Check(image[sysfile::kFontName + sysfile::kFontNameSize - 1] == 0);
  Check(file.GetText(sysfile::kFontName, sysfile::kFontNameSize).size() < sysfile::kFontNameSize);

  // The flag operations stay in bounds whatever the file held.
  for (int group : {0, 1, 255}) {
    file.SetMessageRead(group, 1000);
    file.SetPictureFlag(group, 31);
    file.SetSceneReplayFlag(group, 511);
    file.SetMovieFlag(group, 31);
    file.CountMusic(group);
  }
  return 0;
}
