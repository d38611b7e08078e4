// COggStreamDecoder: a music file's Ogg Vorbis stream decoded piece by piece from an open file
// (read in pieces of 4,096 bytes from the file's current position), for the music stream's worker.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "sound/ogg_vorbis_decoder.h"

namespace qvx {

class COggStreamDecoder {
 public:
  // Reads the stream headers; false (with the reason in the log) when the file holds no Vorbis.
  // The file stays the caller's.
  bool Open(std::FILE* file);
  // The next piece of interleaved signed 16-bit samples in the decoder's own area; 0 bytes when the
  // stream has ended (or never opened).
  size_t Read();
  const uint8_t* GetOutput() const { return reinterpret_cast<const uint8_t*>(output_.data()); }
  void Close() { reader_.Close(); }
  int GetChannels() const { return reader_.GetChannels(); }
  int GetSampleRate() const { return reader_.GetSampleRate(); }

 private:
  OggVorbisReader reader_;
  std::vector<int16_t> output_ = std::vector<int16_t>(OggVorbisReader::kPieceSamples);
};

}  // namespace qvx
