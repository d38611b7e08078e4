// Reads arbitrary bytes as the result file "sav\result.sav" of a scratch game folder. A file of the
// right size gives its rows; any other is set aside and the rows start empty. A row set afterwards
// is saved and read back.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "fuzz_support.h"
#include "persist/result_file.h"
#include "persist/save_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qvx;
  fuzz::Quiet();
  const fuzz::ScratchGameFolder& folder = fuzz::ScratchGameFolder::Get();
  static const bool ready = (SaveFolder().SetFolderType(0), true);
  (void)ready;
  folder.Remove("sav");
  folder.Write("sav/result.sav", std::span<const uint8_t>(data, size));

  ResultFile results;
  const bool loaded = results.Load();
  if (loaded != (size == ResultFile::kFileSize)) __builtin_trap();
  const bool present = std::filesystem::exists(folder.Path("sav/result.sav"));
  if (present != loaded) __builtin_trap();
  for (int row = 0; row < ResultFile::kRows; ++row) {
    int32_t expected = 0;
    if (loaded) {
      const uint8_t* p = data + static_cast<size_t>(row) * 4;
      expected = static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
    }
    if (results.Get(row) != expected) __builtin_trap();
  }
  if (results.Get(-1) != 0 || results.Get(ResultFile::kRows) != 0) __builtin_trap();

  const int row = size > 0 ? data[0] * 4 : 0;
  if (!results.Set(row, static_cast<int32_t>(size)) || results.Set(ResultFile::kRows, 1)) __builtin_trap();
  ResultFile again;
  if (!again.Load() || again.Get(row) != static_cast<int32_t>(size)) __builtin_trap();
  return 0;
}
