// The result file "result.sav": 1024 rows of 32-bit values (little-endian) that scripts set with
// "setresult" and the results screen reads. Written atomically after every change.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qvx {

class ResultFile {
 public:
  static constexpr int kRows = 1024;
  static constexpr size_t kFileSize = kRows * 4;

  // Loads "<save folder>/result.sav". A missing file starts empty; a file of the wrong size is set
  // aside with a warning and the rows start empty.
  bool Load();
  bool Save() const;
  // Rows outside 0..1023 read 0 and are not written.
  int32_t Get(int row) const;
  bool Set(int row, int32_t value);
  std::string FilePath() const;

 private:
  std::array<int32_t, kRows> rows_{};
};

}  // namespace qvx
