/*
 * Keeps the result rows in memory and mirrors them to one file in the save folder: Load fills the
 * rows from the file, and each Set changes one row and rewrites the whole file through Save.
 */
#include "persist/result_file.h"

#include <vector>

#include "persist/save_folder.h"
#include "platform/file_io.h"
#include "platform/log.h"

namespace qvx {

std::string ResultFile::FilePath() const { return SaveFolder().GetSaveFolder() + "/result.sav"; }

bool ResultFile::Load() {
  // Cleared first, so a missing or damaged file leaves every row at 0.
  rows_.fill(0);
  std::vector<uint8_t> bytes;
  std::string path = FilePath();
  // Reading up to one byte beyond the expected size means a longer file cannot pass as the right
  // size.
  ReadStatus status = ReadWholeFile(path, &bytes, kFileSize + 1);
  if (status == ReadStatus::kNotFound) return true;
  if (status != ReadStatus::kOk || bytes.size() != kFileSize) {
    LogWarning("the result file %s is damaged; it is set aside and the results start empty", NativeText(path).c_str());
    MoveFileAside(path);
    return false;
  }
  for (int row = 0; row < kRows; ++row) {
    // Row r starts at byte r * 4, least significant byte first; for example, bytes 01 02 00 00
    // give 513.
    const uint8_t* p = &bytes[static_cast<size_t>(row) * 4];
    rows_[row] = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                      static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
  }
  return true;
}

bool ResultFile::Save() const {
  std::vector<uint8_t> bytes(kFileSize);
  for (int row = 0; row < kRows; ++row) {
    uint32_t v = static_cast<uint32_t>(rows_[row]);
    for (int b = 0; b < 4; ++b) bytes[static_cast<size_t>(row) * 4 + b] = static_cast<uint8_t>(v >> (8 * b));
  }
  if (!WriteFileAtomically(FilePath(), bytes)) {
    LogError("the result file %s could not be saved", NativeText(FilePath()).c_str());
    return false;
  }
  return true;
}

int32_t ResultFile::Get(int row) const { return row >= 0 && row < kRows ? rows_[row] : 0; }

bool ResultFile::Set(int row, int32_t value) {
  if (row < 0 || row >= kRows) {
    LogError("result row %d is outside 0..%d", row, kRows - 1);
    return false;
  }
  rows_[row] = value;
  // On a failed write the new value stays in memory and false is returned.
  return Save();
}

}  // namespace qvx
