// Helpers for the picture tests: a temporary game folder that the resolver points at, qvxpack runs,
// PNG sources of any colour type, and a log sink that keeps what was reported.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/log.h"

namespace qvx::picturetest {

// A fresh folder under the system temp folder; the game folder points at it while it lives.
class TempGameFolder {
 public:
  TempGameFolder();
  ~TempGameFolder();
  const std::filesystem::path& path() const { return path_; }
  // Writes a file below the folder (folders made as needed).
  void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const;

 private:
  std::filesystem::path path_;
  std::string previousGameFolder_;
};

// Runs the built qvxpack with the arguments; returns its exit code.
int RunQvxpack(const std::vector<std::string>& args);

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// A PNG of any colour type and depth. Samples are given per row as raw bytes in PNG order
// (16-bit samples big-endian). plte: RGB triplets; trns: the raw tRNS chunk body.
std::vector<uint8_t> EncodeRawPng(int colorType, int bitDepth, int width, int height,
                                  const std::vector<std::vector<uint8_t>>& rows, const std::vector<uint8_t>& plte = {},
                                  const std::vector<uint8_t>& trns = {});

// Keeps every message while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  bool Contains(const std::string& text) const;
  bool HasError() const;
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  std::vector<std::string> messages_;
  std::vector<LogLevel> levels_;
  LogSink previous_;
};

}  // namespace qvx::picturetest
