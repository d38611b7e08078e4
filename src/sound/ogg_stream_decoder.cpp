/*
 * Connects the Ogg Vorbis reader to an open C file through fread, starting at the file's current
 * position, and decodes pieces into output_.
 */
#include "sound/ogg_stream_decoder.h"

#include "platform/log.h"

namespace qvx {

bool COggStreamDecoder::Open(std::FILE* file) {
  if (file == nullptr) return false;
  bool ok = reader_.Open([file](uint8_t* buffer, size_t capacity) { return std::fread(buffer, 1, capacity, file); });
  if (!ok) LogWarning("[error1inOggDecoder] music file holds no Ogg Vorbis stream");
  return ok;
}

size_t COggStreamDecoder::Read() { return reader_.Read(output_.data()); }

}  // namespace qvx
