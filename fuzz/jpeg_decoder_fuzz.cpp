// Feeds arbitrary bytes to the JPEG decoder.
//
// Input: one mode byte, then the stream. Mode bit 0 chooses the floating-point path (1) or the
// fixed-point paths (0), which are then run both, vector and plain, and must agree pixel for pixel.
// Whatever follows the first end-of-image marker is decoded as a second stream by the same decoder,
// so tables carried over from the first stream get used.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "graphics/jpeg_decoder.h"

namespace {

constexpr int64_t kMaxPixels = int64_t{1} << 20;

size_t SecondStreamStart(const uint8_t* data, size_t size) {
  for (size_t i = 0; i + 1 < size; ++i) {
    if (data[i] == 0xFF && data[i + 1] == 0xD9) return i + 2;
  }
  return size;
}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

struct Run {
  int first = -1;
  int second = -1;
  qvx::JpegPixelBuffer firstPicture{kMaxPixels};
  qvx::JpegPixelBuffer secondPicture{kMaxPixels};
};

void DecodeBoth(qvx::JpegPath path, const uint8_t* data, size_t size, size_t split, Run* run) {
  qvx::CJpegDecoder decoder(path);
  run->first = decoder.DecodeJpeg(data, split, run->firstPicture);
  run->second = decoder.DecodeJpeg(data + split, size - split, run->secondPicture);
  Check(run->first == 0 || run->first == 1);
  Check(run->second == 0 || run->second == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  ++data;
  --size;
  const size_t split = SecondStreamStart(data, size);

  const auto info = qvx::CJpegDecoder::ProbeJpeg(data, split);
  if (info) Check(info->width > 0 && info->height > 0);

  if (mode & 1) {
    Run run;
    DecodeBoth(qvx::JpegPath::kFloat, data, size, split, &run);
    return 0;
  }
  Run vector;
  Run plain;
  DecodeBoth(qvx::JpegPath::kVector, data, size, split, &vector);
  DecodeBoth(qvx::JpegPath::kPlainFixed, data, size, split, &plain);
  Check(vector.first == plain.first && vector.second == plain.second);
  Check(vector.firstPicture.pixels() == plain.firstPicture.pixels());
  Check(vector.secondPicture.pixels() == plain.secondPicture.pixels());
  if (vector.first == 1) {
    Check(info.has_value());
    Check(vector.firstPicture.width() == info->width && vector.firstPicture.height() == info->height);
  }
  return 0;
}
