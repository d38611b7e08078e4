/*
 * Reads a picture's bytes either from a FILE positioned at an offset or from a span of memory the
 * caller owns. left_ counts the bytes that may still be read, and every Read is clamped to it.
 * Close resets all state, which is why each Open call begins with it. A move hands the handle over
 * and leaves the other object closed.
 */
#include "graphics/picture_source.h"

#include <cstring>
#include <utility>

#include "platform/file_io.h"

namespace qvx {

PictureSource::~PictureSource() { Close(); }

PictureSource::PictureSource(PictureSource&& other) noexcept { *this = std::move(other); }

PictureSource& PictureSource::operator=(PictureSource&& other) noexcept {
  if (this != &other) {
    Close();
    file_ = std::exchange(other.file_, nullptr);
    memory_ = std::exchange(other.memory_, nullptr);
    left_ = std::exchange(other.left_, 0);
    fromPack_ = std::exchange(other.fromPack_, false);
  }
  return *this;
}

bool PictureSource::OpenFile(const std::string& nativePath) { return OpenFileRange(nativePath, 0, nullptr); }

bool PictureSource::OpenFileRange(const std::string& nativePath, uint64_t offset, const uint32_t* size) {
  Close();
  std::FILE* file = qvx::OpenFile(nativePath, "rb");
  if (file == nullptr) return false;
  // Seeking to the end and calling ftell gives the file's length. An offset equal to that length
  // is accepted and yields an empty source.
  if (std::fseek(file, 0, SEEK_END) != 0) {
    std::fclose(file);
    return false;
  }
  long end = std::ftell(file);
  if (end < 0 || offset > static_cast<uint64_t>(end) || std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) {
    std::fclose(file);
    return false;
  }
  uint64_t available = static_cast<uint64_t>(end) - offset;
  file_ = file;
  // Example: for a 1000-byte file, offset 900 and size 500, left_ becomes 100.
  left_ = size != nullptr && *size < available ? *size : available;
  return true;
}

void PictureSource::OpenMemory(std::span<const uint8_t> bytes) {
  Close();
  static const uint8_t kEmpty = 0;
  // An empty span still gets a non-null pointer, so IsOpen reports the source as open.
  memory_ = bytes.empty() ? &kEmpty : bytes.data();
  left_ = bytes.size();
}

size_t PictureSource::Read(void* out, size_t n) {
  // Reading at the end of the source, or asking for 0 bytes, returns 0 without touching the file
  // or memory.
  if (n > left_) n = static_cast<size_t>(left_);
  if (n == 0) return 0;
  size_t got = 0;
  if (file_ != nullptr) {
    got = std::fread(out, 1, n, file_);
  } else if (memory_ != nullptr) {
    std::memcpy(out, memory_, n);
    memory_ += n;
    got = n;
  }
  left_ -= got;
  if (got < n) left_ = 0;  // the file ended early: nothing more can be had
  return got;
}

void PictureSource::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  memory_ = nullptr;
  left_ = 0;
  fromPack_ = false;
}

}  // namespace qvx
