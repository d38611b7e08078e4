// The wave container (.vaw): a 64-byte header whose byte 57 gives the kind, then a RIFF WAVE
// header whose sizes describe the decoded PCM, then the payload: the PCM itself (kind '0') or an
// Ogg Vorbis stream that decodes to it (any kind but '0' and '1'). Kind '1' has no decoder and is
// refused. All integers little-endian; the chunk tags are not compared.
//
//   offset     size  content
//   0          64    container header (only the kind byte is read)
//   64         4     "RIFF"
//   68         4     RIFF size: length of the decoded wave image − 8
//   72         4     "WAVE"
//   76         4     "fmt "
//   80         4     fmt size F (16..112)
//   84         F     wave format record (format tag 1 = PCM)
//   84+F       4     "data"
//   88+F       4     data size D: PCM bytes after decoding
//   92+F       rest  PCM bytes, or the Ogg Vorbis stream to the end of the entry
//
// The wave image a CWaveBuffer holds is the same from offset 64 on, with the PCM after the data
// header: the layout of a plain .wav file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qvx {

namespace vaw {
constexpr size_t kContainerHeaderSize = 64;
constexpr size_t kKindOffset = 57;
constexpr uint8_t kKindPcm = '0';
constexpr uint8_t kKindUnsupported = '1';
constexpr uint8_t kKindOgg = '2';  // what the writer uses; every kind but '0' and '1' reads as Ogg

// Offsets inside the wave image (add kContainerHeaderSize for the container).
constexpr size_t kRiffTag = 0;
constexpr size_t kRiffSize = 4;
constexpr size_t kWaveTag = 8;
constexpr size_t kFmtTag = 12;
constexpr size_t kFmtSize = 16;
constexpr size_t kFmtRecord = 20;
constexpr size_t kRiffHeaderSize = 20;  // RIFF tag .. fmt size
// After the format record of F bytes:
constexpr size_t DataTag(size_t fmtSize) { return kFmtRecord + fmtSize; }
constexpr size_t DataSize(size_t fmtSize) { return kFmtRecord + fmtSize + 4; }
constexpr size_t Samples(size_t fmtSize) { return kFmtRecord + fmtSize + 8; }

constexpr size_t kFormatRecordSize = 18;  // what the engine keeps of the format chunk
constexpr size_t kMinFmtSize = 16;        // a format chunk without the extra-size field
constexpr size_t kMaxFmtSize = 112;
constexpr uint16_t kFormatTagPcm = 1;
// The largest decoded sound the engine takes (the device's largest buffer).
constexpr uint32_t kMaxDataBytes = 256u << 20;
}  // namespace vaw

struct WaveFormatRecord {
  uint16_t formatTag = vaw::kFormatTagPcm;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;

  bool operator==(const WaveFormatRecord&) const = default;
};

// A PCM format record with the block align and byte rate that belong to it.
WaveFormatRecord MakePcmFormat(int channels, int sampleRate, int bitsPerSample);

enum class VawError {
  kNone,
  kTooShort,          // the entry ends inside its header
  kFormatTooShort,    // F below 16
  kFormatTooLarge,    // F above 112
  kNotPcm,            // format tag other than 1
  kUnplayableFormat,  // channels, bits or rate the device cannot play
  kDataTooLarge,      // D above kMaxDataBytes
  kUnsupportedKind,   // kind '1'
};
const char* DescribeVawError(VawError error);

struct VawHeader {
  uint8_t kind = 0;
  uint32_t riffSize = 0;
  uint32_t fmtSize = 0;
  WaveFormatRecord format;
  uint32_t dataSize = 0;
  size_t payloadOffset = 0;  // 92 + F, inside the entry

  bool IsPcm() const { return kind == vaw::kKindPcm; }
};

// Reads and checks the header of one container entry (a whole file or a pack entry).
VawError ParseVawHeader(std::span<const uint8_t> entry, VawHeader* header);

// Reads the format record from F bytes of a format chunk (F ≥ 16; a missing extra size reads 0).
WaveFormatRecord ReadFormatRecord(const uint8_t* bytes, size_t fmtSize);
// Writes the 18-byte record.
void WriteFormatRecord(const WaveFormatRecord& format, uint8_t* out);

// Builds a container: PCM (kind '0', payload = the PCM, D = its size) or Ogg (kind '2', payload =
// the stream, D = `decodedBytes`). The format chunk is written with F = 18.
std::vector<uint8_t> WriteVaw(uint8_t kind, const WaveFormatRecord& format, uint32_t decodedBytes,
                              std::span<const uint8_t> payload);

// The 28 + F bytes of a wave image header (RIFF, WAVE, fmt chunk with F = 18, data chunk header)
// for `dataBytes` of PCM.
std::vector<uint8_t> WriteWaveHeader(const WaveFormatRecord& format, uint32_t dataBytes);

uint16_t ReadU16(const uint8_t* p);
uint32_t ReadU32(const uint8_t* p);
void WriteU16(uint8_t* p, uint16_t value);
void WriteU32(uint8_t* p, uint32_t value);

}  // namespace qvx
