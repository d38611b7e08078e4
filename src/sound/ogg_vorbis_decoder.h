// Ogg Vorbis decoding through libogg and libvorbis. OggVorbisReader pulls its input from a source
// (memory for sounds and voices, a file for music) in pieces of 4,096 bytes and hands out the
// decoded audio piece by piece: at most 4,096 / channels frames of interleaved signed 16-bit
// samples each (a float sample becomes sample × 32767 truncated toward zero, clamped). Only the
// first logical stream is read; decoding stops after the page that ends it. Problems go to the log
// with the classic decoder texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace qvx {

class OggVorbisReader {
 public:
  // Fills up to `capacity` bytes at `buffer`; returns how many, 0 at the end of the input.
  using Source = std::function<size_t(uint8_t* buffer, size_t capacity)>;

  static constexpr size_t kReadBytes = 4096;
  static constexpr size_t kPieceSamples = 4096;  // samples of all channels in one piece

  OggVorbisReader();
  ~OggVorbisReader();
  OggVorbisReader(const OggVorbisReader&) = delete;
  OggVorbisReader& operator=(const OggVorbisReader&) = delete;

  // Reads the three Vorbis header packets. False, with the reason in the log, when the input holds
  // no Vorbis stream; the reader is then closed.
  bool Open(Source source);
  // The next piece into `out` (room for kPieceSamples samples); returns the bytes written, 0 when
  // the stream has ended (or was never opened).
  size_t Read(int16_t* out);
  void Close();

  bool IsOpen() const;
  int GetChannels() const;
  int GetSampleRate() const;

 private:
  struct State;
  bool FeedInput();
  std::unique_ptr<State> state_;
};

// Decodes a whole Ogg Vorbis stream held in memory (COggMemoryDecoder of the sound layer).
class COggMemoryDecoder {
 public:
  struct Result {
    bool ok = false;   // headers read; the bytes below may still be 0
    size_t bytes = 0;  // PCM bytes written at the offset
    bool cut = false;  // the stream held more than maxBytes
    int channels = 0;
    int sampleRate = 0;
  };

  // Appends the decoded PCM to `output` from `offset` on, growing it as needed (never shrinking it),
  // writing at most `maxBytes`.
  Result Decode(std::span<const uint8_t> input, std::vector<uint8_t>* output, size_t offset, size_t maxBytes);

 private:
  OggVorbisReader reader_;
  std::vector<int16_t> piece_ = std::vector<int16_t>(OggVorbisReader::kPieceSamples);
};

}  // namespace qvx
