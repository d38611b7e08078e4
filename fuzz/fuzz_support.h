// What the fuzz targets share: a quiet log and quiet message boxes (a damaged input is reported
// there, which in a fuzzer is only noise and, at millions of inputs, gigabytes of it), and a
// throwaway game folder for the loaders that read their files through the data folder.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/path_resolver.h"

namespace qvx::fuzz {

class SilentMessageBoxes : public MessageBoxPresenter {
 public:
  MessageBoxAnswer Show(std::string_view, std::string_view, MessageBoxButtons, MessageBoxIcon,
                        MessageBoxAnswer defaultAnswer) override {
    return defaultAnswer;
  }
};

// Drops every log line and message box from now on.
inline void Quiet() {
  static const bool done = [] {
    SetLogSink([](LogLevel, const std::string&) {});
    static SilentMessageBoxes boxes;
    SetMessageBoxPresenter(&boxes);
    return true;
  }();
  (void)done;
}

// A game folder of its own below the system's temporary folder, made on first use and removed when
// the process ends normally; the data resolver points at it.
class ScratchGameFolder {
 public:
  static ScratchGameFolder& Get() {
    static ScratchGameFolder folder;
    return folder;
  }
  ScratchGameFolder(const ScratchGameFolder&) = delete;
  ScratchGameFolder& operator=(const ScratchGameFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path Path(const std::string& relative) const { return root_ / relative; }

  // Writes a file below the folder ('/' between folders), making its folders.
  void Write(const std::string& relative, std::span<const uint8_t> bytes) const {
    const std::filesystem::path path = Path(relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void Write(const std::string& relative, std::string_view text) const {
    Write(relative, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  }
  // Removes a file or a folder with everything in it; a missing one is fine.
  void Remove(const std::string& relative) const {
    std::error_code ignored;
    std::filesystem::remove_all(Path(relative), ignored);
  }

 private:
  ScratchGameFolder() {
    std::random_device random;
    const std::string name = "qvx-fuzz-" + std::to_string(random()) + "-" + std::to_string(random());
    root_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(root_);
    SetGameFolder(root_.string());
  }
  ~ScratchGameFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  std::filesystem::path root_;
};

// Gives every Ogg page found in the bytes its right checksum. A mutated page otherwise fails
// libogg's check and never reaches the Vorbis decoder; targets repair some inputs and leave others
// as they are, so that both paths are taken.
inline void RepairOggChecksums(std::span<uint8_t> bytes) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  constexpr size_t kHeaderBytes = 27, kChecksumAt = 22, kSegmentCountAt = 26;
  size_t at = 0;
  while (at + kHeaderBytes <= bytes.size()) {
    if (std::memcmp(bytes.data() + at, "OggS", 4) != 0) {
      ++at;
      continue;
    }
    const size_t segments = bytes[at + kSegmentCountAt];
    if (at + kHeaderBytes + segments > bytes.size()) break;
    size_t length = kHeaderBytes + segments;
    for (size_t i = 0; i < segments; ++i) length += bytes[at + kHeaderBytes + i];
    length = std::min(length, bytes.size() - at);
    std::memset(bytes.data() + at + kChecksumAt, 0, 4);
    uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ bytes[at + i]) & 0xFF];
    for (int b = 0; b < 4; ++b) bytes[at + kChecksumAt + b] = static_cast<uint8_t>(crc >> (8 * b));
    at += length;
  }
}

// Reads the input from the front: a byte or a little-endian word while there are any, zeros after.
class InputReader {
 public:
  InputReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint32_t Word() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(Byte()) << (8 * i);
    return value;
  }
  // Up to n bytes (fewer at the end of the input).
  std::span<const uint8_t> Bytes(size_t n) {
    const size_t take = std::min(n, size_ - at_);
    std::span<const uint8_t> out(data_ + at_, take);
    at_ += take;
    return out;
  }
  std::span<const uint8_t> Rest() { return Bytes(size_ - at_); }
  size_t Left() const { return size_ - at_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace qvx::fuzz
