/*
 * Reads and writes the wave container's little-endian header. ParseVawHeader checks an entry in a
 * fixed order (length, format size, length again, kind, format tag, playability, data size) and
 * fills the header only when every check passes. WriteVaw builds a container from a zeroed
 * container header, the wave header WriteWaveHeader makes, and the payload. Format records are
 * read from F bytes but always written as 18.
 */
#include "sound/vaw_format.h"

#include <algorithm>
#include <cstring>

#include "platform/audio_device.h"

namespace qvx {

// The caller must supply at least 2 or 4 bytes at p. These helpers check nothing.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
void WriteU16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}
void WriteU32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

WaveFormatRecord MakePcmFormat(int channels, int sampleRate, int bitsPerSample) {
  WaveFormatRecord format;
  format.formatTag = vaw::kFormatTagPcm;
  format.channels = static_cast<uint16_t>(channels);
  format.samplesPerSec = static_cast<uint32_t>(sampleRate);
  format.bitsPerSample = static_cast<uint16_t>(bitsPerSample);
  // Bytes per sample frame: stereo 16-bit gives 2 × 2 = 4, and at 44100 Hz the byte rate is
  // 176400.
  format.blockAlign = static_cast<uint16_t>(channels * (bitsPerSample / 8));
  format.avgBytesPerSec = format.blockAlign * format.samplesPerSec;
  format.extraSize = 0;
  return format;
}

const char* DescribeVawError(VawError error) {
  switch (error) {
    case VawError::kNone:
      return "no error";
    case VawError::kTooShort:
      return "the entry ends inside its header";
    case VawError::kFormatTooShort:
      return "format chunk shorter than 16 bytes";
    case VawError::kFormatTooLarge:
      return "format chunk larger than 112 bytes";
    case VawError::kNotPcm:
      return "format is not PCM";
    case VawError::kUnplayableFormat:
      return "channels, bits or rate cannot be played";
    case VawError::kDataTooLarge:
      return "declared data size too large";
    case VawError::kUnsupportedKind:
      return "container kind '1' has no decoder";
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer.
  return "unknown error";
}

WaveFormatRecord ReadFormatRecord(const uint8_t* bytes, size_t fmtSize) {
  WaveFormatRecord format;
  format.formatTag = ReadU16(bytes);
  format.channels = ReadU16(bytes + 2);
  format.samplesPerSec = ReadU32(bytes + 4);
  format.avgBytesPerSec = ReadU32(bytes + 8);
  format.blockAlign = ReadU16(bytes + 12);
  format.bitsPerSample = ReadU16(bytes + 14);
  // The extra-size field is read only when the chunk holds it; a 16-byte chunk leaves it 0.
  format.extraSize = fmtSize >= vaw::kFormatRecordSize ? ReadU16(bytes + 16) : 0;
  return format;
}

void WriteFormatRecord(const WaveFormatRecord& format, uint8_t* out) {
  WriteU16(out, format.formatTag);
  WriteU16(out + 2, format.channels);
  WriteU32(out + 4, format.samplesPerSec);
  WriteU32(out + 8, format.avgBytesPerSec);
  WriteU16(out + 12, format.blockAlign);
  WriteU16(out + 14, format.bitsPerSample);
  WriteU16(out + 16, format.extraSize);
}

VawError ParseVawHeader(std::span<const uint8_t> entry, VawHeader* header) {
  using namespace vaw;
  const size_t base = kContainerHeaderSize;
  // 84 bytes are needed before the fmt size at image offset 16..19 can be read.
  if (entry.size() < base + kFmtRecord) return VawError::kTooShort;
  const uint8_t* p = entry.data();
  VawHeader h;
  h.kind = p[kKindOffset];
  h.riffSize = ReadU32(p + base + kRiffSize);
  h.fmtSize = ReadU32(p + base + kFmtSize);
  if (h.fmtSize < kMinFmtSize) return VawError::kFormatTooShort;
  if (h.fmtSize > kMaxFmtSize) return VawError::kFormatTooLarge;
  // Now that F is known, the entry must reach past the data size field: 92 + F bytes, so 110 for F
  // = 18.
  if (entry.size() < base + Samples(h.fmtSize)) return VawError::kTooShort;
  h.format = ReadFormatRecord(p + base + kFmtRecord, h.fmtSize);
  h.dataSize = ReadU32(p + base + DataSize(h.fmtSize));
  h.payloadOffset = base + Samples(h.fmtSize);
  // h is copied to header only when every check passes, so header is left untouched on any error.
  if (h.kind == kKindUnsupported) return VawError::kUnsupportedKind;
  if (h.format.formatTag != kFormatTagPcm) return VawError::kNotPcm;
  // The rate is capped at 2^30 so that a huge u32 rate cannot turn into a negative int before the
  // playability test.
  AudioFormat playable{h.format.channels, static_cast<int>(std::min<uint32_t>(h.format.samplesPerSec, 1u << 30)),
                       h.format.bitsPerSample};
  if (!IsPlayableAudioFormat(playable)) return VawError::kUnplayableFormat;
  if (h.dataSize > kMaxDataBytes) return VawError::kDataTooLarge;
  *header = h;
  return VawError::kNone;
}

std::vector<uint8_t> WriteWaveHeader(const WaveFormatRecord& format, uint32_t dataBytes) {
  using namespace vaw;
  const size_t fmtSize = kFormatRecordSize;
  // Samples(18) = 46 zeroed bytes; every field is then written at its image offset.
  std::vector<uint8_t> out(Samples(fmtSize), 0);
  std::memcpy(out.data() + kRiffTag, "RIFF", 4);
  // The RIFF size counts everything after the first 8 bytes: 38 + dataBytes for F = 18.
  WriteU32(out.data() + kRiffSize, static_cast<uint32_t>(Samples(fmtSize) - 8 + dataBytes));
  std::memcpy(out.data() + kWaveTag, "WAVE", 4);
  std::memcpy(out.data() + kFmtTag, "fmt ", 4);
  WriteU32(out.data() + kFmtSize, static_cast<uint32_t>(fmtSize));
  WriteFormatRecord(format, out.data() + kFmtRecord);
  std::memcpy(out.data() + DataTag(fmtSize), "data", 4);
  WriteU32(out.data() + DataSize(fmtSize), dataBytes);
  return out;
}

std::vector<uint8_t> WriteVaw(uint8_t kind, const WaveFormatRecord& format, uint32_t decodedBytes,
                              std::span<const uint8_t> payload) {
  // The 64-byte container header stays zero apart from the kind byte, which is the only byte
  // ParseVawHeader reads from it.
  std::vector<uint8_t> out(vaw::kContainerHeaderSize, 0);
  out[vaw::kKindOffset] = kind;
  // For Ogg, the header's data size is the decoded size, not the payload's length.
  std::vector<uint8_t> image = WriteWaveHeader(format, decodedBytes);
  out.insert(out.end(), image.begin(), image.end());
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

}  // namespace qvx
