/*
 * Test helpers that stage files in a per-process temporary game folder, run the built qvxpack tool
 * through the shell, read and write whole files, encode PNG bytes in memory with libpng, and
 * record log output. TempGameFolder and LogCapture each replace a global setting in their
 * constructor and put the earlier value back in their destructor, so nested instances restore
 * correctly only when destroyed in reverse order of creation. EncodeRawPng sends libpng's output
 * through a write callback into a vector rather than a file.
 */
#include "picture_support.h"

#include <png.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/path_resolver.h"

namespace qvx::picturetest {

namespace fs = std::filesystem;

TempGameFolder::TempGameFolder() {
  static std::atomic<int> counter{0};
  // The process id keeps concurrent test processes apart and the static counter keeps instances in
  // one process apart; the second folder made by pid 4242 is qvx-pictures-4242-1.
  path_ = fs::temp_directory_path() / ("qvx-pictures-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  // Removes any leftover folder of the same name so the folder starts empty.
  fs::remove_all(path_);
  fs::create_directories(path_);
  // The old folder is read before it is replaced so the destructor can put it back.
  previousGameFolder_ = GetGameFolder();
  SetGameFolder(path_.string());
}

TempGameFolder::~TempGameFolder() {
  SetGameFolder(previousGameFolder_);
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void TempGameFolder::Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
  fs::path target = path_ / relative;
  // Makes intermediate folders for relative paths such as "sub/pic.png".
  fs::create_directories(target.parent_path());
  WriteFileBytes(target, bytes);
}

int RunQvxpack(const std::vector<std::string>& args) {
  // Quoting the binary and each argument keeps spaces inside them from splitting words; stderr is
  // discarded.
  std::string command = std::string("'") + QVX_BINARY_DIR + "/qvxpack'";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " 2>/dev/null";
  int status = std::system(command.c_str());
  // -1 means the shell could not be run; otherwise the exit code is bits 8 to 15 of the wait
  // status.
  if (status == -1) return -1;
  return (status >> 8) & 0xFF;
}

std::vector<uint8_t> ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  // istreambuf_iterator reads every byte unformatted, whitespace included.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Checked after the write, so a failure to open or to write both throw.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

namespace {

// The io pointer is the output vector registered by png_set_write_fn; each block of encoded bytes
// is appended to it.
void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

}  // namespace

std::vector<uint8_t> EncodeRawPng(int colorType, int bitDepth, int width, int height,
                                  const std::vector<std::vector<uint8_t>>& rows, const std::vector<uint8_t>& plte,
                                  const std::vector<uint8_t>& trns) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by longjmp back here; the structs are freed before the exception is
  // thrown.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("PNG encoding failed");
  }
  png_set_write_fn(png, &out, Append, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bitDepth, colorType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // Only whole RGB triplets are used, so 7 bytes give 2 colours and the last byte is ignored.
  for (size_t i = 0; i + 2 < plte.size(); i += 3) palette.push_back(png_color{plte[i], plte[i + 1], plte[i + 2]});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!trns.empty()) {
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
      // For a palette image tRNS holds one alpha byte per palette entry.
      png_set_tRNS(png, info, trns.data(), static_cast<int>(trns.size()), nullptr);
    } else {
      png_color_16 color{};
      // tRNS stores each sample as a big-endian 16-bit value: two bytes for gray, six for RGB.
      auto word = [&](size_t at) { return static_cast<png_uint_16>(trns[at] << 8 | trns[at + 1]); };
      if (colorType == PNG_COLOR_TYPE_GRAY) {
        color.gray = word(0);
      } else {
        color.red = word(0);
        color.green = word(2);
        color.blue = word(4);
      }
      png_set_tRNS(png, info, nullptr, 0, &color);
    }
  }
  // The header chunks must be written before any row.
  png_write_info(png, info);
  // Each row must hold the full packed bytes for the width and bit depth.
  for (const std::vector<uint8_t>& row : rows) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

LogCapture::LogCapture() {
  // Levels and texts go into parallel vectors, so index i of each describes the same report.
  previous_ = SetLogSink([this](LogLevel level, const std::string& text) {
    levels_.push_back(level);
    messages_.push_back(text);
  });
}

LogCapture::~LogCapture() { SetLogSink(previous_); }

// Matches a substring of any recorded message.
bool LogCapture::Contains(const std::string& text) const {
  for (const std::string& m : messages_) {
    if (m.find(text) != std::string::npos) return true;
  }
  return false;
}

bool LogCapture::HasError() const {
  for (LogLevel l : levels_) {
    if (l == LogLevel::kError) return true;
  }
  return false;
}

}  // namespace qvx::picturetest
