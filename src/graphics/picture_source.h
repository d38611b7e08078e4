// Where a picture load reads from: a loose .dwq file, one entry of a pack data file, or bytes in
// memory (tools, tests). Every read is bounded by the bytes the source still holds, so a size taken
// from the file can be checked against what is really there before anything is allocated.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

namespace qvx {

class PictureSource {
 public:
  PictureSource() = default;
  ~PictureSource();
  PictureSource(PictureSource&& other) noexcept;
  PictureSource& operator=(PictureSource&& other) noexcept;
  PictureSource(const PictureSource&) = delete;
  PictureSource& operator=(const PictureSource&) = delete;

  // A whole file. False when it cannot be opened.
  bool OpenFile(const std::string& nativePath);
  // `size` bytes from `offset` of a file, or everything after `offset` when size is unknown. False
  // when the file cannot be opened or the offset lies past its end.
  bool OpenFileRange(const std::string& nativePath, uint64_t offset, const uint32_t* size);
  // Bytes owned by the caller, which must outlive the source.
  void OpenMemory(std::span<const uint8_t> bytes);

  bool IsOpen() const { return file_ != nullptr || memory_ != nullptr; }
  // Bytes not yet read.
  uint64_t Left() const { return left_; }
  bool fromPack() const { return fromPack_; }
  void SetFromPack(bool fromPack) { fromPack_ = fromPack; }

  // Reads up to n bytes; returns how many were read.
  size_t Read(void* out, size_t n);
  // Reads exactly n bytes or fails.
  bool ReadExact(void* out, size_t n) { return n <= left_ && Read(out, n) == n; }
  void Close();

 private:
  std::FILE* file_ = nullptr;
  const uint8_t* memory_ = nullptr;
  uint64_t left_ = 0;
  bool fromPack_ = false;
};

}  // namespace qvx
